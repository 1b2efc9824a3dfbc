// The local time as the schedule checks read it; the tool reads it so too, to decide as they do.
#ifndef COMMON_LOCALTIME_H
#define COMMON_LOCALTIME_H

#include <string.h>

#include "platform/runtime.h"

namespace ps {

// Zero-filled first, so that a failed read gives a time no rule matches by chance.
inline PARSED_TIME_T LocalNow() {
  PARSED_TIME_T now;
  memset(&now, 0, sizeof(now));
  rl_get_parsedtime(&now);
  return now;
}

}  // namespace ps

#endif
