// Apply with confirm from the command line: `save SECTION --confirm SECONDS`, `confirm`,
// `rollback`.
#ifndef TOOLS_PHONESETTING_VERBS_APPLY_H
#define TOOLS_PHONESETTING_VERBS_APPLY_H

#include <string>

#include "tools/phonesetting/command/Command.h"

namespace cli {

// Saves `section` so that it goes back unless confirmed within `seconds` (text as typed);
// starts the process that rolls it back at the deadline.
int SaveWithConfirm(Context& context, int section, const std::string& seconds);

// Starts `phonesetting rollback --when-due` on its own, detached from this process, so that
// the deadline holds when nothing else runs; false when it could not be started (a store
// opened after the deadline still rolls back). The watcher holds a shared flock on
// DATA_DIR/apply.watcher while it runs.
bool StartDeadlineWatcher();

}  // namespace cli

#endif
