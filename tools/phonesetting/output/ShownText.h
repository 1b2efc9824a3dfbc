// Values as the text views show them: a control character in a stored value (an ESC that
// would drive the terminal, a line break that would forge a line) is shown escaped.
#ifndef TOOLS_PHONESETTING_OUTPUT_SHOWNTEXT_H
#define TOOLS_PHONESETTING_OUTPUT_SHOWNTEXT_H

#include <string>

namespace cli {

// `text` with \n, \r, \t and every other control character or DEL as \xHH.
std::string ShownText(const std::string& text);

}  // namespace cli

#endif
