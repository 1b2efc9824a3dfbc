// When a schedule's answer changes over the coming days: the engine's own check asked at
// fixed times of the host clock, at every minute where an answer can turn.
#ifndef TOOLS_PHONESETTING_SCHEDULES_SCHEDULETIMES_H
#define TOOLS_PHONESETTING_SCHEDULES_SCHEDULETIMES_H

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "tools/phonesetting/command/Command.h"

namespace cli {

struct Moment {
  int year = 0, month = 1, day = 1;  // month 1..12
  int minute = 0;                    // of the day
  bool operator<(const Moment& other) const;
};

struct Change {
  Moment at;
  bool inside;   // the answer from `at` on
  bool holiday;  // `at` falls on a day of the holiday calendar
};

// The clock time in force (the --at time or the clock), to the minute.
Moment Now();
Moment NextDay(const Moment& moment);  // 00:00 of the following day
std::string MomentText(const Moment& moment);  // "YYYY-MM-DD HH:MM"
const char* WeekdayName(const Moment& moment);
bool IsHoliday(const Moment& moment);

// Minutes of the day at which an answer can turn: midnight, and each minute a rule names
// together with the one after it (a window may hold its last minute or not).
class TurningMinutes {
 public:
  TurningMinutes() { minutes_.insert(0); }
  void Add(int minute_of_day);
  const std::set<int>& minutes() const { return minutes_; }

 private:
  std::set<int> minutes_;
};

// Asks `inside` at `from`, then at each turning minute of the `days` days that begin with
// from's day, and returns its answer at `from` and each time it changes after it (at most
// `limit` changes). The host clock is fixed for each question; afterwards it is put back to
// the line's --at time, or to the running clock.
struct Answers {
  bool inside_at_start;
  bool holiday_at_start;
  std::vector<Change> changes;
  std::vector<bool> holidays;  // per day walked, from from's day on

};
Answers FindChanges(const Context& context, const Moment& from, int days,
                    const TurningMinutes& turning, size_t limit,
                    const std::function<bool()>& inside);

// A chart of `changes` (from FindChanges from 00:00 of the first day), one line a day, one
// character an hour: # inside the whole hour, + part of it, . outside.
std::string Chart(const Moment& first_day, int days, const Answers& answers);

// "--count N" (1..1000, default `fallback`) and "--days N" (1..31): false with *result set
// on bad input.
bool TakeCount(Context& context, Args* args, const char* name, int fallback, int most,
               int* value, int* result);

// The answers as text lines or as one JSON document, for `relay next` and `card next`.
void PrintChanges(Context& context, const std::string& subject_text,
                  const std::string& subject_json, const Moment& from, const Answers& answers,
                  int days);

}  // namespace cli

#endif
