// CCardSchedule: card admission by status and card schedules.
#include "schedule/CardSchedule.h"

#include <string.h>

#include "common/LocalTime.h"
#include "common/ScheduleText.h"
#include "common/Text.h"
#include "frame/LayoutChecks.h"
#include "frame/Singleton.h"
#include "platform/runtime.h"
#include "platform/store_lists.h"
#include "schedule/CardDecision.h"

// The layouts of the records this module shares with the store and its callers. The store
// and the callers may append to a door key; what the library reads is fixed.
PS_LAYOUT_FIELD(DOOR_KEY_T, key_id, 0, 4);
PS_LAYOUT_FIELD(DOOR_KEY_T, card_status, 260, 4);
PS_LAYOUT_FIELD(DOOR_KEY_T, schedule_ids, 268, 128);
// The ids start at 268 and take 128 bytes, which ends them at 396; 32 ids of 4 bytes each fill
// that space.
static_assert(sizeof(DOOR_KEY_T) >= 396, "DOOR_KEY_T holds at least its 32 schedule ids");
PS_LAYOUT_FIELD(CARD_SCHEDULE_T, schedule_id, 0, 4);
PS_LAYOUT_FIELD(CARD_SCHEDULE_T, schedule_mode, 4, 4);
PS_LAYOUT_FIELD(CARD_SCHEDULE_T, week_mask, 8, 4);
PS_LAYOUT_FIELD(CARD_SCHEDULE_T, start_date, 12, 12);
PS_LAYOUT_FIELD(CARD_SCHEDULE_T, end_date, 24, 12);
PS_LAYOUT_FIELD(CARD_SCHEDULE_T, start_time, 36, 12);
PS_LAYOUT_FIELD(CARD_SCHEDULE_T, end_time, 48, 12);
#if PS_LAYOUT_32BIT
PS_LAYOUT_SIZE(CARD_SCHEDULE_T, 76);
PS_LAYOUT_FIELD(CARD_SCHEDULE_T, next, 72, 4);
#endif

namespace {

namespace decision = ps::card_decision;

// A status other than these two leaves the decision to the card's schedules.
const int kAlwaysAllowed = 0;
const int kNeverAllowed = 2;
// Bounds the scan of schedule_ids, which need not contain a closing 0 when all 32 places are used.
const int kMaxKeySchedules = 32;

}  // namespace

CCardSchedule* CCardSchedule::instance = nullptr;

CCardSchedule* CCardSchedule::GetInstance() { return ps::SingletonGet(instance); }
void CCardSchedule::ReleaseInstance() { ps::SingletonRelease(instance); }

CCardSchedule::~CCardSchedule() = default;

// Returns 0 to admit and -1 to refuse. The two fixed statuses are settled here without loading the
// schedule list.
int CCardSchedule::CheckCardStatus(DOOR_KEY_T* key) {
  if (key == nullptr) {
    rl_log_err("%s-%d::Bad parameters", "CheckCardStatus", __LINE__);
    return -1;
  }
  if (key->card_status == kNeverAllowed) {
    rl_log_info("%s-%d::Card is not allowed to pass", "CheckCardStatus", __LINE__);
    return -1;
  }
  if (key->card_status == kAlwaysAllowed) {
    rl_log_info("%s-%d::Card is always allowed to pass", "CheckCardStatus", __LINE__);
    return 0;
  }
  return CheckCardSchedule(key);
}

namespace {

// The three schedule tests against one reading of the clock, taken when first needed, so
// that a search reads it once and judges every schedule at the same minute.
class Clock {
 public:
  const PARSED_TIME_T& Now() {
    // Nothing is read until a test asks, so a schedule without a daily window in mode 0 costs no
    // clock reading.
    if (!read_) {
      now_ = ps::LocalNow();
      read_ = true;
    }
    return now_;
  }

 private:
  bool read_ = false;
  // Holds no value until Now() has run, so the tests must go through Now().
  PARSED_TIME_T now_;
};

int TimeAt(const CARD_SCHEDULE_T& schedule, Clock* clock) {
  const decision::Window window = decision::ReadWindow(schedule);
  // An empty start or end time admits at once, before the clock is needed.
  if (window.whole_day) {
    rl_log_debug("%s-%d: timestamp is empty", "CheckCardScheduleTime", __LINE__);
    return 0;
  }
  const PARSED_TIME_T& now = clock->Now();
  rl_log_debug("%s-%d:parsedtime hour %d min %d", "CheckCardScheduleTime", __LINE__, now.hour,
               now.minute);
  // A time that does not read as hours:minutes logs zeros and never matches.
  rl_log_err("%s-%d:: start hour %d", "CheckCardScheduleTime", __LINE__, window.start_hour);
  rl_log_err("%s-%d:: start min %d", "CheckCardScheduleTime", __LINE__, window.start_minute);
  rl_log_err("%s-%d:: end hour %d", "CheckCardScheduleTime", __LINE__, window.end_hour);
  rl_log_err("%s-%d:: end min %d", "CheckCardScheduleTime", __LINE__, window.end_minute);
  // Both ends count. With 08:00 to 17:30 the bounds are minutes 480 and 1050, so 17:30 is admitted
  // and 17:31, minute 1051, is not.
  if (!decision::WindowAdmits(window, now)) return -1;
  rl_log_debug("%s-%d: schedule time valid", "CheckCardScheduleTime", __LINE__);
  return 0;
}

int WeekAt(const CARD_SCHEDULE_T& schedule, Clock* clock) {
  if (schedule.week_mask == 0) return 0;
  const PARSED_TIME_T& now = clock->Now();
  rl_log_debug("%s-%d:parsedtime week %d", "CheckCardScheduleWeek", __LINE__, now.week_day);
  // The weekday is tested before the window, so on a day that is not named the times are neither
  // read nor logged.
  if (!decision::WeekdayAdmits(schedule, now)) return -1;
  return TimeAt(schedule, clock);
}

// Dates, weekday and window must all admit. From 20231220 to 20240110, the day 20240101 lies
// between the two numbers although its month and day are smaller than those of the start. A date
// that cannot be read refuses the card.
int DateAt(const CARD_SCHEDULE_T& schedule, Clock* clock) {
  // Whole dates as YYYYMMDD numbers: a range may span months and year ends.
  if (!decision::DatesAdmit(schedule, clock->Now())) return -1;
  if (WeekAt(schedule, clock) != 0) return -1;
  // WeekAt returns before the window test when no weekday is named, so without this call such a
  // schedule would ignore its times. With weekdays named, the window is tested a second time
  // against the same clock reading and gives the same answer.
  if (TimeAt(schedule, clock) != 0) return -1;
  return 0;
}

}  // namespace

int CCardSchedule::CheckCardSchedule(DOOR_KEY_T* key) {
  if (key == nullptr) return -1;
  // The list belongs to this call from here on and must be given back below, so the loops leave by
  // break and not by return.
  CARD_SCHEDULE_T* head = cfg_get_cardschedule_list();
  if (head == nullptr) {
    rl_log_err("%s-%d scheduel_header is null", "CheckCardSchedule", __LINE__);
    return -1;
  }
  Clock clock;
  // Refusal is the starting point: a card whose ids match no schedule in the list keeps -1.
  int result = -1;
  // Schedules are tried in the order of the store's list, not of the key's ids, and the first one
  // that admits ends the search. A refusal by one schedule does not stop a later one from
  // admitting.
  for (CARD_SCHEDULE_T* schedule = head; schedule != nullptr && result != 0;
       schedule = schedule->next) {
    // The first 0 ends the ids: with 5, 9, 0, 12 only 5 and 9 are compared.
    for (int i = 0; i < kMaxKeySchedules && key->schedule_ids[i] != 0; ++i) {
      if (key->schedule_ids[i] != schedule->schedule_id) continue;
      // For kNone no branch below runs and `result` keeps its -1, so an unknown mode cannot admit.
      const decision::Test test = decision::TestOf(schedule->schedule_mode);
      if (test == decision::Test::kTime) {
        result = TimeAt(*schedule, &clock);
        rl_log_debug("%s-%d:: Only Time ret %d", "CheckCardSchedule", __LINE__, result);
      } else if (test == decision::Test::kWeek) {
        result = WeekAt(*schedule, &clock);
        rl_log_debug("%s-%d:: Only Days ret %d", "CheckCardSchedule", __LINE__, result);
      } else if (test == decision::Test::kDate) {
        result = DateAt(*schedule, &clock);
        rl_log_debug("%s-%d:: Normal %d", "CheckCardSchedule", __LINE__, result);
      }
      // Leaves only the loop over the ids; the condition of the outer loop then ends the search.
      if (result == 0) break;
    }
  }
  cfg_destory_cardschedule_list(head);
  return result;
}

int CCardSchedule::CheckCardScheduleTime(CARD_SCHEDULE_T* schedule) {
  if (schedule == nullptr) {
    rl_log_err("%s-%d::bad parameters", "CheckCardScheduleTime", __LINE__);
    return -1;
  }
  // Each of the three single checks takes its own clock reading, while CheckCardSchedule shares
  // one across its whole search.
  Clock clock;
  return TimeAt(*schedule, &clock);
}

int CCardSchedule::CheckCardScheduleWeek(CARD_SCHEDULE_T* schedule) {
  if (schedule == nullptr) return -1;
  Clock clock;
  // Named weekdays bring the daily window with them, so a matching day can still give -1 because
  // of the hour.
  return WeekAt(*schedule, &clock);
}

int CCardSchedule::CheckCardScheduleDate(CARD_SCHEDULE_T* schedule) {
  if (schedule == nullptr) return -1;
  Clock clock;
  return DateAt(*schedule, &clock);
}
