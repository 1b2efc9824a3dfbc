// When a schedule's answer changes: a pure decision asked at the rules' boundaries.
#include "tools/phonesetting/schedules/ScheduleTimes.h"

#include <cstdio>
#include <cstring>
#include <tuple>

#include "common/Calendar.h"
#include "common/ScheduleText.h"
#include "common/Text.h"
#include "schedule/CardDecision.h"

namespace cli {

bool Moment::operator<(const Moment& other) const {
  return std::tie(year, month, day, minute) <
         std::tie(other.year, other.month, other.day, other.minute);
}

Moment MomentOf(const PARSED_TIME_T& time) {
  Moment moment;
  moment.year = time.year;
  moment.month = time.month + 1;
  moment.day = time.day;
  moment.minute = time.hour * 60 + time.minute;
  return moment;
}

PARSED_TIME_T TimeOf(const Moment& moment) {
  PARSED_TIME_T time;
  std::memset(&time, 0, sizeof(time));
  time.year = moment.year;
  time.month = moment.month - 1;
  time.day = moment.day;
  time.hour = moment.minute / 60;
  time.minute = moment.minute % 60;
  time.week_day = ps::calendar::WeekDay(moment.year, moment.month, moment.day);
  return time;
}

Moment NextDay(const Moment& moment) {
  Moment next = moment;
  next.minute = 0;
  if (++next.day > ps::calendar::DaysInMonth(next.year, next.month)) {
    next.day = 1;
    if (++next.month > 12) {
      next.month = 1;
      ++next.year;
    }
  }
  return next;
}

std::string MomentText(const Moment& moment) {
  char text[32];
  std::snprintf(text, sizeof(text), "%04d-%02d-%02d %02d:%02d", moment.year, moment.month,
                moment.day, moment.minute / 60, moment.minute % 60);
  return text;
}

const char* WeekdayName(const Moment& moment) {
  static const char* const kNames[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                       "Thursday", "Friday", "Saturday"};
  return kNames[ps::calendar::WeekDay(moment.year, moment.month, moment.day)];
}

bool Holidays::On(const Moment& moment) const {
  return days_.count(ps::text::YearMonthDay(moment.year, moment.month, moment.day)) != 0;
}

void Boundaries::AddWindow(int start, int end) {
  for (int minute : {start, end + 1})
    if (minute >= 0 && minute < 24 * 60) minutes_.insert(minute);
}

void Boundaries::AddWindows(const std::vector<RELAY_SCHEDULE_T>& rules) {
  for (const RELAY_SCHEDULE_T& rule : rules) {
    const ps::schedule_text::Window window =
        ps::schedule_text::ParseTimeWindow(rule.time_range, sizeof(rule.time_range));
    if (window.kind == ps::schedule_text::WindowKind::kWindow) AddWindow(window.start, window.end);
  }
}

void Boundaries::AddWindows(const CARD_SCHEDULE_T* head) {
  for (const CARD_SCHEDULE_T* schedule = head; schedule != nullptr; schedule = schedule->next) {
    const ps::card_decision::Window window = ps::card_decision::ReadWindow(*schedule);
    if (!window.whole_day && window.readable)
      AddWindow(window.start_hour * 60 + window.start_minute,
                window.end_hour * 60 + window.end_minute);
  }
}

Answers FindChanges(const Moment& from, int days, const Boundaries& boundaries, size_t limit,
                    const Holidays& holidays, const Decision& inside) {
  Answers answers;
  answers.holiday_at_start = holidays.On(from);
  answers.inside_at_start = inside(TimeOf(from), answers.holiday_at_start);
  bool current = answers.inside_at_start;
  Moment day = from;
  day.minute = 0;
  for (int d = 0; d < days && answers.changes.size() < limit; ++d, day = NextDay(day)) {
    const bool holiday = holidays.On(day);
    answers.holidays.push_back(holiday);
    for (int minute : boundaries.minutes()) {
      Moment at = day;
      at.minute = minute;
      if (!(from < at)) continue;
      const bool now = inside(TimeOf(at), holiday);
      if (now == current) continue;
      current = now;
      answers.changes.push_back({at, now, holiday});
      if (answers.changes.size() >= limit) break;
    }
  }
  return answers;
}

std::string Chart(const Moment& first_day, int days, const Answers& answers) {
  std::string chart = "                 00    06    12    18\n";
  bool inside = answers.inside_at_start;
  size_t next = 0;
  Moment day = first_day;
  for (int d = 0; d < days; ++d, day = NextDay(day)) {
    char head[32];
    std::snprintf(head, sizeof(head), "%04d-%02d-%02d %.3s   ", day.year, day.month, day.day,
                  WeekdayName(day));
    std::string line = head;
    for (int hour = 0; hour < 24; ++hour) {
      int inside_minutes = 0;
      for (int minute = hour * 60; minute < hour * 60 + 60; ++minute) {
        Moment at = day;
        at.minute = minute;
        while (next < answers.changes.size() && !(at < answers.changes[next].at)) {
          inside = answers.changes[next].inside;
          ++next;
        }
        if (inside) ++inside_minutes;
      }
      line += inside_minutes == 60 ? '#' : inside_minutes == 0 ? '.' : '+';
    }
    const bool holiday = static_cast<size_t>(d) < answers.holidays.size() && answers.holidays[d];
    chart += line + (holiday ? "  holiday" : "") + "\n";
  }
  return chart;
}

}  // namespace cli
