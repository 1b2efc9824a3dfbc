// `relay next` and `relay timeline`: when a relay's schedule answer changes.
#ifndef TOOLS_PHONESETTING_SCHEDULES_RELAYTIMES_H
#define TOOLS_PHONESETTING_SCHEDULES_RELAYTIMES_H

#include "tools/phonesetting/command/Command.h"

namespace cli {

// args[0] is "next" / "timeline".
int RunRelayNext(Context& context, const Args& args);
int RunRelayTimeline(Context& context, const Args& args);

}  // namespace cli

#endif
