// CRelaySchedule: whether relays A, B, C and the two cloud relays are inside a schedule now,
// and door actions by schedule.
#ifndef SCHEDULE_RELAYSCHEDULE_H
#define SCHEDULE_RELAYSCHEDULE_H

#include <pthread.h>
#include <stdint.h>

#include <vector>

#include "frame/Export.h"

// One schedule rule, as loaded from the store's schedule list.
typedef struct RELAY_SCHEDULE_T {
  int32_t schedule_type;  // 0 date range, 1 weekly, 2 daily time window
  char spare_text[64];
  char date_range[64];    // YYYYMMDD-YYYYMMDD, both days included
  char week_days[64];     // digits 0 (Sunday) .. 6 (Saturday)
  char time_range[64];    // HH:MM-HH:MM; "" the whole day, "-" never
} RELAY_SCHEDULE_T;

class PS_EXPORT CRelaySchedule {
 public:
  static CRelaySchedule* instance;
  static CRelaySchedule* GetInstance();
  static void ReleaseInstance();

  // Reads the relays' enables and id lists (section 51, items 541..546); loads no rules.
  CRelaySchedule();
  virtual ~CRelaySchedule();

  CRelaySchedule(const CRelaySchedule&) = delete;
  CRelaySchedule& operator=(const CRelaySchedule&) = delete;

  int32_t relay_enable[3];
  int32_t cloud_relay_enable[2];
  int32_t opened_by_schedule[3];
  char relay_schedule_ids[3][64];
  char cloud_relay_schedule_ids[2][64];
  std::vector<RELAY_SCHEDULE_T> relay_schedules[3];
  std::vector<RELAY_SCHEDULE_T> cloud_relay_schedules[2];
  pthread_mutex_t cloud_mutex;
};

// Same object as CRelaySchedule::GetInstance().
PS_EXPORT CRelaySchedule* GetRelayScheduleInstance();

#endif
