// pjlib_init: the host's one entry that prepares pjlib for the process, whichever pjlib is in use.
#include "host/journal.h"
#include "platform/pjlib.h"

extern "C" int pjlib_init(void) {
  if (phonehost::JournalOn()) phonehost::JournalRecord("pjlib_init", {});
  // pj_init counts its callers, so calling it for every new pool is harmless.
  return pj_init() == PJ_SUCCESS ? 0 : -1;
}
