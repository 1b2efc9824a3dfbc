// How the card schedule engine decides, in one place: the engine runs these, and tools that
// explain its answers (phonesetting's `card check`, `card next`) run the very same code.
#ifndef SCHEDULE_CARDDECISION_H
#define SCHEDULE_CARDDECISION_H

#include <stddef.h>
#include <stdint.h>

#include "common/ScheduleText.h"
#include "common/Text.h"
#include "platform/runtime.h"
#include "platform/store_records.h"

namespace ps {
namespace card_decision {

// Which test a schedule's mode runs: 0 only its window, 1 its weekdays (then its window),
// 2 its dates, weekdays and window; another mode runs none and never admits.
enum class Test { kTime, kWeek, kDate, kNone };
constexpr Test TestOf(int32_t mode) {
  return mode == 0 ? Test::kTime : mode == 1 ? Test::kWeek : mode == 2 ? Test::kDate : Test::kNone;
}

// Both dates read and today lies within them, both days included.
inline bool DatesAdmit(const CARD_SCHEDULE_T& schedule, const PARSED_TIME_T& now) {
  const int32_t first =
      schedule_text::ParseCardDate(schedule.start_date, sizeof(schedule.start_date));
  const int32_t last = schedule_text::ParseCardDate(schedule.end_date, sizeof(schedule.end_date));
  if (first < 0 || last < 0) return false;
  const int32_t today = text::YearMonthDayOf(now);
  return today >= first && today <= last;
}

// No weekday named means every day.
inline bool WeekdayAdmits(const CARD_SCHEDULE_T& schedule, const PARSED_TIME_T& now) {
  return schedule.week_mask == 0 || schedule_text::MaskNamesWeekday(schedule.week_mask, now.week_day);
}

// A schedule's daily window: the whole day when its start or end is empty; a time that does
// not read as hours:minutes never admits (its parts read as zero).
struct Window {
  bool whole_day;
  bool readable;
  int start_hour, start_minute, end_hour, end_minute;
};

inline Window ReadWindow(const CARD_SCHEDULE_T& schedule) {
  Window window = {false, false, 0, 0, 0, 0};
  if (rl_str_isempty(schedule.start_time) || rl_str_isempty(schedule.end_time)) {
    window.whole_day = true;
    return window;
  }
  const bool start_ok = schedule_text::ParseCardClock(
      schedule.start_time, sizeof(schedule.start_time), &window.start_hour, &window.start_minute);
  const bool end_ok = schedule_text::ParseCardClock(schedule.end_time, sizeof(schedule.end_time),
                                                    &window.end_hour, &window.end_minute);
  window.readable = start_ok && end_ok;
  return window;
}

inline bool WindowAdmits(const Window& window, const PARSED_TIME_T& now) {
  if (window.whole_day) return true;
  if (!window.readable) return false;
  const int minute = now.hour * 60 + now.minute;
  return minute >= window.start_hour * 60 + window.start_minute &&
         minute <= window.end_hour * 60 + window.end_minute;
}

// One schedule's answer at `now` by the test its mode runs: the dates, then the weekday mask,
// then the window. A weekdays-only schedule without a mask passes at once, window unseen.
inline bool ScheduleAdmits(const CARD_SCHEDULE_T& schedule, const PARSED_TIME_T& now) {
  const Test test = TestOf(schedule.schedule_mode);
  if (test == Test::kNone) return false;
  if (test == Test::kDate && !DatesAdmit(schedule, now)) return false;
  if (test == Test::kWeek && schedule.week_mask == 0) return true;
  if (test != Test::kTime && !WeekdayAdmits(schedule, now)) return false;
  return WindowAdmits(ReadWindow(schedule), now);
}

// A key's status: always allowed, never allowed; any other value is allowed by schedule.
constexpr int32_t kAlwaysAllowed = 0;
constexpr int32_t kNeverAllowed = 2;
constexpr size_t kKeySchedules = 32;

// A presented key's answer at `now` over the card schedules of the list from `head` (null
// when the store has none): its status, else whether a schedule it names (up to its first
// 0, at most 32) admits `now`.
inline bool KeyAdmits(const DOOR_KEY_T& key, const CARD_SCHEDULE_T* head,
                      const PARSED_TIME_T& now) {
  if (key.card_status == kNeverAllowed) return false;
  if (key.card_status == kAlwaysAllowed) return true;
  for (const CARD_SCHEDULE_T* schedule = head; schedule != nullptr; schedule = schedule->next)
    for (size_t i = 0; i < kKeySchedules && key.schedule_ids[i] != 0; ++i)
      if (key.schedule_ids[i] == schedule->schedule_id && ScheduleAdmits(*schedule, now))
        return true;
  return false;
}

}  // namespace card_decision
}  // namespace ps

#endif
