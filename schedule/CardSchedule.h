// CCardSchedule: whether a presented door key may pass now.
#ifndef SCHEDULE_CARDSCHEDULE_H
#define SCHEDULE_CARDSCHEDULE_H

#include "frame/Export.h"
#include "platform/store_records.h"

// Every check answers 0 (may pass, or the schedule matches now) or -1. Holds no state: each
// search fetches a fresh copy of the card schedules and gives it back before answering.
class PS_EXPORT CCardSchedule {
 public:
  // The process-wide object, made while the library loads; GetInstance answers it (a fresh
  // one after ReleaseInstance destroyed it). Neither locks: callers do not race them.
  static CCardSchedule* instance;
  static CCardSchedule* GetInstance();
  static void ReleaseInstance();

  CCardSchedule() = default;
  virtual ~CCardSchedule();

  // Status 0 always passes, 2 never; any other status passes when a schedule it names
  // matches now.
  int CheckCardStatus(DOOR_KEY_T* key);
  // Whether any schedule named in key->schedule_ids (up to the first 0, at most 32) matches.
  int CheckCardSchedule(DOOR_KEY_T* key);

  // One schedule against the local time: its daily window (an empty end: the whole day);
  // its weekday mask, then its window; its dates (whole dates, both ends included), then its
  // mask, then its window. A text that does not read as a date or time never matches.
  int CheckCardScheduleTime(CARD_SCHEDULE_T* schedule);
  int CheckCardScheduleWeek(CARD_SCHEDULE_T* schedule);
  int CheckCardScheduleDate(CARD_SCHEDULE_T* schedule);
};

#endif
