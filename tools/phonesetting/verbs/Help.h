// The tool's help, man page and shell completion, all drawn from the command table.
#ifndef TOOLS_PHONESETTING_VERBS_HELP_H
#define TOOLS_PHONESETTING_VERBS_HELP_H

#include <cstdio>
#include <string>
#include <vector>

#include "tools/phonesetting/command/Command.h"

namespace cli {

// The usage text: the options and one line per verb.
void PrintUsage(FILE* out);

// The help of one verb: its usage, what it does, its exit status and examples. False when
// there is no such verb.
bool PrintVerbHelp(FILE* out, const std::string& verb);

// Answers -h, --help, --version wherever they stand on a line (removing them from `words`):
// the help of the line's verb, the usage text, or the version banner. -1 when none is there.
int AnswerHelpOptions(Context& context, Args* words);

// Takes -v (library errors), -vv (and info), -vvv (and debug) from `words` and sets the
// library's log level. Without them the library's log lines are shown only as
// PHONESETTING_LOG asks: the verbs' own output is the answer.
void ApplyVerbosity(Args* words);

// The words that may follow `words` (verb first) on a command line, as the bash completion
// offers them: verbs, a verb's sub-verbs, a record's or list's field names ("name="), relays.
std::vector<std::string> NextWords(const Args& words);

// The manual page in roff, and a bash completion script.
void PrintManPage(FILE* out);
void PrintBashCompletion(FILE* out);

}  // namespace cli

#endif
