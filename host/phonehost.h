// The embedded host's own API: what tests, benchmarks and the phonesetting tool use to set up
// and look into the platform services that the library calls. One header per service; this
// one gathers them for callers that use several.
#ifndef HOST_PHONEHOST_H
#define HOST_PHONEHOST_H

#include "host/bus.h"
#include "host/call_journal.h"
#include "host/devctrl.h"
#include "host/reset.h"
#include "host/runtime.h"
#include "host/store.h"

#endif
