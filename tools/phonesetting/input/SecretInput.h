// Secrets typed where nobody else can read them: FIELD=- takes a secret field's value from
// standard input instead of the command line, which other users see in /proc.
#ifndef TOOLS_PHONESETTING_INPUT_SECRETINPUT_H
#define TOOLS_PHONESETTING_INPUT_SECRETINPUT_H

#include <string>

#include "tools/phonesetting/command/Command.h"
#include "tools/phonesetting/records/Records.h"

namespace cli {

// Replaces each FIELD=- of args[first..] whose field `record` marks as a secret with the
// next line of standard input (asked for on stderr, not echoed, on a terminal). False, with
// *error saying which field, when standard input has no line for it.
bool ReadSecretValues(const RecordDescription& record, Args* args, size_t first,
                      std::string* error);

}  // namespace cli

#endif
