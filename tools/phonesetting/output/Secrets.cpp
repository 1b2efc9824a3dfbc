// Masking of secrets in what the tool prints.
#include "tools/phonesetting/output/Secrets.h"

#include "common/UrlText.h"
#include "tools/phonesetting/records/Records.h"

namespace cli {

std::string MaskSecret(const std::string& secret) { return secret.empty() ? "" : "********"; }

std::string ShownItemValue(int section, int item, const std::string& value, bool reveal) {
  if (reveal) return value;
  if (IsSecretItem(section, item)) return MaskSecret(value);
  // Only a value with a scheme is a URL: "user@host" of a SIP account is no credential.
  return value.find("://") == std::string::npos ? value : ps::text::UrlWithoutUser(value);
}

}  // namespace cli
