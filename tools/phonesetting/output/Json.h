// JSON text for the tool's --json output.
#ifndef TOOLS_PHONESETTING_OUTPUT_JSON_H
#define TOOLS_PHONESETTING_OUTPUT_JSON_H

#include <string>

namespace cli {

// A quoted JSON string, always valid UTF-8: well-formed UTF-8 sequences are kept as they are,
// control characters escaped, and each byte that is not part of well-formed UTF-8 is written
// as \u00XX with the byte's value (0x80 to 0xff). Those escapes stand for nothing else, since
// the characters U+0080 to U+00FF themselves are written as UTF-8, so the bytes can be told
// back.
std::string JsonString(const std::string& text);

}  // namespace cli

#endif
