// Masking of secrets in what the tool prints.
#include "tools/phonesetting/output/Secrets.h"

namespace cli {

std::string MaskSecret(const std::string& secret) { return secret.empty() ? "" : "********"; }

}  // namespace cli
