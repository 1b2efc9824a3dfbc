// The runtime's entry points for the rest of the host (not part of the platform interface).
#ifndef HOST_RUNTIME_INTERNAL_H
#define HOST_RUNTIME_INTERNAL_H

#include <stdint.h>

#include "platform/runtime.h"

namespace phonehost {

// The local time as rl_get_parsedtime reports it (fixed clock included), without a journal
// entry: for host services that read the clock on the caller's behalf.
void LocalNow(PARSED_TIME_T* now);
// The local date as YYYYMMDD, as LocalNow reads it, for callers that need the day alone:
// read from the coarse clock while it stays the same day, so at most a timer tick late.
int32_t LocalToday();

// One log line of the host's own (a failure of a host service, a record that does not read):
// shown as rl_log_err shows it, but journaled as "host_log_err", so that the journal's
// rl_log_err entries are the lines the library itself logged.
void HostLogError(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Back to the level named by PHONESETTING_LOG and to stderr.
void ResetLogging();

}  // namespace phonehost

#endif
