// What --json gives for each command line: one document, a list, a stream, or a refusal.
#ifndef TOOLS_PHONESETTING_OUTPUT_JSONFORMS_H
#define TOOLS_PHONESETTING_OUTPUT_JSONFORMS_H

#include "tools/phonesetting/command/Command.h"

namespace cli {

enum class JsonForm {
  kNone,      // no JSON form: --json is refused before anything runs
  kDocument,  // the verb prints one JSON value
  kList,      // the verb prints one JSON value a line; they are gathered into one array
  kStream,    // one JSON object a line as things happen (watch), passed through at once
};

// The form of `words` (verb first), looked up in the table of forms.
JsonForm JsonFormOf(const Args& words);

// Runs words under --json in their form: refuses (exit 2, nothing run) when there is none;
// gathers a list's lines into one array ("[]" when it printed none).
int RunJson(Context& context, const Args& words, int (*run)(Context&, const Args&));

}  // namespace cli

#endif
