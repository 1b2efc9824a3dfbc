// When a schedule's answer changes over the coming days: a pure decision asked at the points
// where the rules' own boundaries lie (midnight, where dates, weekdays and holidays turn, and
// each window's start and the minute after its end). No clock is set and no engine asked.
#ifndef TOOLS_PHONESETTING_SCHEDULES_SCHEDULETIMES_H
#define TOOLS_PHONESETTING_SCHEDULES_SCHEDULETIMES_H

#include <cstddef>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/runtime.h"
#include "platform/store_records.h"
#include "schedule/RelaySchedule.h"

namespace cli {

struct Moment {
  int year = 0, month = 1, day = 1;  // month 1..12
  int minute = 0;                    // of the day
  bool operator<(const Moment& other) const;
};

Moment MomentOf(const PARSED_TIME_T& time);  // to the minute
PARSED_TIME_T TimeOf(const Moment& moment);  // with its weekday
Moment NextDay(const Moment& moment);        // 00:00 of the following day
std::string MomentText(const Moment& moment);  // "YYYY-MM-DD HH:MM"
const char* WeekdayName(const Moment& moment);

// The holiday calendar's dates, as YYYYMMDD numbers.
class Holidays {
 public:
  explicit Holidays(std::set<int32_t> days = {}) : days_(std::move(days)) {}
  bool On(const Moment& moment) const;

 private:
  std::set<int32_t> days_;
};

// Minutes of the day at which an answer can turn: midnight (dates, weekdays and holidays
// turn there), and per window its first minute and the one after its last.
class Boundaries {
 public:
  Boundaries() { minutes_.insert(0); }
  void AddWindow(int start, int end);
  // The windows that read as one, of relay rules / of the card schedules from `head`.
  void AddWindows(const std::vector<RELAY_SCHEDULE_T>& rules);
  void AddWindows(const CARD_SCHEDULE_T* head);
  const std::set<int>& minutes() const { return minutes_; }

 private:
  std::set<int> minutes_;
};

struct Change {
  Moment at;
  bool inside;   // the answer from `at` on
  bool holiday;  // `at` falls on a day of the holiday calendar
};

struct Answers {
  bool inside_at_start;
  bool holiday_at_start;
  std::vector<Change> changes;
  std::vector<bool> holidays;  // per day walked, from from's day on
};

// The decision at a time, told whether that day is a holiday: true when inside.
using Decision = std::function<bool(const PARSED_TIME_T& time, bool holiday)>;

// Asks `inside` at `from`, then at each boundary of the `days` days that begin with from's
// day, and returns its answer at `from` and each time it changes after it (at most `limit`
// changes). Between two boundaries nothing a rule reads changes, so neither does the answer.
Answers FindChanges(const Moment& from, int days, const Boundaries& boundaries, size_t limit,
                    const Holidays& holidays, const Decision& inside);

// A chart of `changes` (from FindChanges from 00:00 of the first day), one line a day, one
// character an hour: # inside the whole hour, + part of it, . outside.
std::string Chart(const Moment& first_day, int days, const Answers& answers);

}  // namespace cli

#endif
