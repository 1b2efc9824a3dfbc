// CRelaySchedule: whether relays A, B, C and the two cloud relays are inside a schedule now,
// and door actions by schedule.
#ifndef SCHEDULE_RELAYSCHEDULE_H
#define SCHEDULE_RELAYSCHEDULE_H

#include <pthread.h>
#include <stdint.h>

#include <vector>

#include "frame/Export.h"

namespace ps {
struct RelayRuleCache;
}

// One schedule rule, as loaded from the store's schedule list.
typedef struct RELAY_SCHEDULE_T {
  int32_t schedule_type;  // 0 date range, 1 weekly, 2 daily time window
  char spare_text[64];
  char date_range[64];    // YYYYMMDD-YYYYMMDD, both days included
  char week_days[64];     // digits 0 (Sunday) .. 6 (Saturday)
  char time_range[64];    // HH:MM-HH:MM; "" the whole day, "-" never
} RELAY_SCHEDULE_T;

// Every test answers 0 when inside a schedule now and -1 when not. Relays: 0 A, 1 B, 2 C;
// cloud relays 0 and 1. Tests read the local clock themselves; only reloads read the store.
class PS_EXPORT CRelaySchedule {
 public:
  // The process-wide object, made while the library loads; GetInstance answers it (a fresh
  // one after ReleaseInstance destroyed it). Neither locks: callers do not race them.
  static CRelaySchedule* instance;
  static CRelaySchedule* GetInstance();
  static void ReleaseInstance();

  // Reads the relays' enables and id lists (section 51, items 541..546); loads no rules.
  CRelaySchedule();
  // Gives back the rule caches and the mutexes.
  virtual ~CRelaySchedule();

  CRelaySchedule(const CRelaySchedule&) = delete;
  CRelaySchedule& operator=(const CRelaySchedule&) = delete;

  // The schedule enable of relay 0..2 (-1 for another number) / cloud relay 0..1 (-1 too).
  int GetRelayScheduleEnable(int relay);
  int GetCloudRelayScheduleEnable(int id);

  // One rule against the local time: its daily window; its weekdays, then its window; its
  // dates, then its weekdays, then its window. A null rule, or a text that does not read as
  // a window or a date range, gives -1.
  int CheckRelayScheduleTime(RELAY_SCHEDULE_T* rule);
  int CheckRelayScheduleWeek(RELAY_SCHEDULE_T* rule);
  int CheckRelayScheduleDate(RELAY_SCHEDULE_T* rule);

  // Whether a relay's loaded rules match now (first match wins). A and B answer -1 on a
  // holiday; C and the cloud relays never ask the holiday calendar.
  int CheckRelayASchedule();
  int CheckRelayBSchedule();
  int CheckRelayCSchedule();
  int CheckCloudRelaySchedule(int id);

  // Re-reads the enables and rebuilds each relay whose id list changed in the store.
  void ReloadCfg();
  // Rebuilds all five arrays from the id lists held here.
  void ReloadSchedule();
  // Rebuilds one local relay's array; writes its rebuilt id list back to its item.
  void ReloadRelayASchedule();
  void ReloadRelayBSchedule();
  void ReloadRelayCSchedule();
  void ReloadCloudRelaySchedule(int id);

  // Drives relay 0..2 open or shut by its polarity item (51, 315 + relay). Close answers -1
  // and drives nothing when the relay was not opened by schedule; both answer -1 for another
  // relay number.
  int OpenDoorBySchedule(int relay);
  int CloseDoorBySchedule(int relay);

  // The schedule enables of relays A, B, C (items 541, 543, 545) and of the two cloud relays
  // (547, 549), as the constructor and ReloadCfg read them.
  int32_t relay_enable[3];
  int32_t cloud_relay_enable[2];
  // Per relay, 1 at first and after OpenDoorBySchedule, 0 after CloseDoorBySchedule, which
  // drives the relay only from 1.
  int32_t opened_by_schedule[3];
  // Per relay, its schedule-id list as read ("3/7/12/"); the reloads rebuild from it.
  char relay_schedule_ids[3][64];
  char cloud_relay_schedule_ids[2][64];
  // Per relay, the rules its id list names, in list order; written by the reloads.
  std::vector<RELAY_SCHEDULE_T> relay_schedules[3];
  std::vector<RELAY_SCHEDULE_T> cloud_relay_schedules[2];
  // Guards the replacement of cloud_relay_schedules.
  pthread_mutex_t cloud_mutex;
  // Per local relay: guards relay_schedules and relay_schedule_ids, so that a test never walks
  // an array that a rebuild is replacing. Held only for the walk or the swap.
  pthread_mutex_t relay_mutex[3];

 private:
  // A loaded rule read once, with the record texts it was read from: a check compares them
  // with relay_schedules (which callers may write directly) and reads again only what differs.
  ps::RelayRuleCache* parsed_rules_[3];

  int CheckLocalRelay(int relay);
  void ReloadLocalRelay(int relay, const char* function);
};

// Same object as CRelaySchedule::GetInstance().
PS_EXPORT CRelaySchedule* GetRelayScheduleInstance();

#endif
