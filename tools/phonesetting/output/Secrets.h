// How the tool shows a secret (a password, a PIN) when --reveal is not given.
#ifndef TOOLS_PHONESETTING_OUTPUT_SECRETS_H
#define TOOLS_PHONESETTING_OUTPUT_SECRETS_H

#include <string>

namespace cli {

// "" stays "" (there is none); any other text becomes "********", whatever its length. The one
// masking of every verb.
std::string MaskSecret(const std::string& secret);

// The value of store item (section, item) as the raw views (get, show, changes) show it: an
// item the records mark as a secret masked, a URL's credentials ("user:password@") hidden;
// as stored when `reveal`.
std::string ShownItemValue(int section, int item, const std::string& value, bool reveal);

}  // namespace cli

#endif
