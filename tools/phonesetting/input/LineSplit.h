// The shell's line splitting: blanks separate words, '...' and "..." quote, \ escapes.
#ifndef TOOLS_PHONESETTING_INPUT_LINESPLIT_H
#define TOOLS_PHONESETTING_INPUT_LINESPLIT_H

#include <string>

#include "tools/phonesetting/command/Command.h"

namespace cli {

// Appends the words of `line` to `words`. Blanks (space, tab, CR) separate words; '...' keeps
// everything inside as it is; "..." keeps everything but \, which takes the next character
// as it is; outside quotes \ takes the next character as it is; '#' before a word starts a
// comment to the end of the line. False for an unterminated quote.
bool SplitLine(const std::string& line, Args* words);

}  // namespace cli

#endif
