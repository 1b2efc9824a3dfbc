// The time-zone list the host ships (data/timezones.txt, from the zone database): one
// TIMEZONE_LIST_T node per zone, listed by id.
#include "host/journal.h"
#include "host/record_list.h"
#include "platform/store_lists.h"

namespace phonehost {
namespace {

const ListColumn kColumns[] = {
    PS_LIST_COLUMN(TIMEZONE_LIST_T, name, "name", ""),
};

PS_SHIPPED_LIST_KIND(kTimeZones, TIMEZONE_LIST_T, id, "timezone", "time zone", kColumns,
                     "timezones.txt");

}  // namespace
}  // namespace phonehost

extern "C" {

// A fresh list of every zone the device offers.
TIMEZONE_LIST_T* cfg_get_timezone_list(void) {
  if (phonehost::JournalOn()) phonehost::JournalRecord("cfg_get_timezone_list", {});
  return phonehost::BuildList<TIMEZONE_LIST_T>(phonehost::kTimeZones);
}

}  // extern "C"
