// JSON text for the tool's --json output.
#ifndef TOOLS_PHONESETTING_JSON_H
#define TOOLS_PHONESETTING_JSON_H

#include <string>

namespace cli {

// A quoted JSON string; control characters escaped, other bytes as they are.
std::string JsonString(const std::string& text);

}  // namespace cli

#endif
