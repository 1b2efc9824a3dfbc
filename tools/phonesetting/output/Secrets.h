// How the tool shows a secret (a password, a PIN) when --reveal is not given.
#ifndef TOOLS_PHONESETTING_OUTPUT_SECRETS_H
#define TOOLS_PHONESETTING_OUTPUT_SECRETS_H

#include <string>

namespace cli {

// "" stays "" (there is none); any other text becomes "********", whatever its length. The one
// masking of every verb.
std::string MaskSecret(const std::string& secret);

}  // namespace cli

#endif
