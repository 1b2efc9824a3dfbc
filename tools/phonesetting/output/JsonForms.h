// What --json gives for each command line: one document, a list, a stream, or a refusal.
#ifndef TOOLS_PHONESETTING_OUTPUT_JSONFORMS_H
#define TOOLS_PHONESETTING_OUTPUT_JSONFORMS_H

#include "tools/phonesetting/command/Command.h"

namespace cli {


// The form of `words` (verb first): as its verb declares it, else by the verbs' common
// forms (`RECORD show`, `KIND list`).
JsonForm JsonFormOf(const Args& words);

// Runs words under --json in their form: refuses (exit 2, nothing run) when there is none;
// gathers a list's lines into one array ("[]" when it printed none).
int RunJson(Context& context, const Args& words, int (*run)(Context&, const Args&));

}  // namespace cli

#endif
