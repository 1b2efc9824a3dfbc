// When a schedule's answer changes: the engine's check at fixed times of the host clock.
#include "tools/phonesetting/schedules/ScheduleTimes.h"

#include <cstdio>
#include <tuple>

#include "host/phonehost.h"
#include "host/runtime/calendar.h"
#include "platform/holiday.h"
#include "platform/runtime.h"
#include "tools/phonesetting/output/Json.h"

namespace cli {

bool Moment::operator<(const Moment& other) const {
  return std::tie(year, month, day, minute) <
         std::tie(other.year, other.month, other.day, other.minute);
}

Moment Now() {
  PARSED_TIME_T now{};
  rl_get_parsedtime(&now);
  Moment moment;
  moment.year = now.year;
  moment.month = now.month + 1;
  moment.day = now.day;
  moment.minute = now.hour * 60 + now.minute;
  return moment;
}

Moment NextDay(const Moment& moment) {
  Moment next = moment;
  next.minute = 0;
  if (++next.day > phonehost::calendar::DaysInMonth(next.year, next.month)) {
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
  return kNames[phonehost::calendar::WeekDay(moment.year, moment.month, moment.day)];
}

namespace {

// Fixes the host clock at `moment`.
void FixClock(const Moment& moment) { phonehost::SetFixedTime(MomentText(moment)); }

// Puts the clock back as the command line left it.
void RestoreClock(const Context& context) {
  if (context.at.empty()) {
    phonehost::ClearFixedTime();
  } else {
    phonehost::SetFixedTime(context.at);
  }
}

}  // namespace

bool IsHoliday(const Moment& moment) {
  Moment noon = moment;
  noon.minute = 12 * 60;
  FixClock(noon);
  return GetUserControl()->CheckInHoliday(nullptr, false) != 0;
}

void TurningMinutes::Add(int minute_of_day) {
  for (int minute : {minute_of_day, minute_of_day + 1})
    if (minute >= 0 && minute < 24 * 60) minutes_.insert(minute);
}

Answers FindChanges(const Context& context, const Moment& from, int days,
                    const TurningMinutes& turning, size_t limit,
                    const std::function<bool()>& inside) {
  Answers answers;
  FixClock(from);
  answers.inside_at_start = inside();
  answers.holiday_at_start = IsHoliday(from);
  bool current = answers.inside_at_start;
  Moment day = from;
  day.minute = 0;
  for (int d = 0; d < days && answers.changes.size() < limit; ++d, day = NextDay(day)) {
    const bool holiday = IsHoliday(day);
    answers.holidays.push_back(holiday);
    for (int minute : turning.minutes()) {
      Moment at = day;
      at.minute = minute;
      if (!(from < at)) continue;
      FixClock(at);
      const bool now = inside();
      if (now == current) continue;
      current = now;
      answers.changes.push_back({at, now, holiday});
      if (answers.changes.size() >= limit) break;
    }
  }
  RestoreClock(context);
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

bool TakeCount(Context& context, Args* args, const char* name, int fallback, int most,
               int* value, int* result) {
  std::string text;
  bool missing = false;
  *value = fallback;
  if (!TakeOption(args, name, &text, &missing)) {
    if (!missing) return true;
    *result = BadUsage(context, std::string(name) + " needs a number");
    return false;
  }
  if (!ParseInt(text, value) || *value < 1 || *value > most) {
    *result = BadUsage(context, std::string(name) + " is a number from 1 to " +
                                    std::to_string(most) + ", not \"" + text + "\"");
    return false;
  }
  return true;
}

void PrintChanges(Context& context, const std::string& subject_text,
                  const std::string& subject_json, const Moment& from, const Answers& answers,
                  int days) {
  if (context.json) {
    std::string list;
    for (const Change& change : answers.changes)
      list += std::string(list.empty() ? "" : ",") + "{\"at\":" +
              JsonString(MomentText(change.at)) + ",\"inside\":" +
              (change.inside ? "true" : "false") + ",\"holiday\":" +
              (change.holiday ? "true" : "false") + "}";
    std::fprintf(context.out, "{%s,\"at\":%s,\"inside\":%s,\"holiday\":%s,\"changes\":[%s]}\n",
                 subject_json.c_str(), JsonString(MomentText(from)).c_str(),
                 answers.inside_at_start ? "true" : "false",
                 answers.holiday_at_start ? "true" : "false", list.c_str());
    return;
  }
  std::fprintf(context.out, "%s at %s %s: %s%s\n", subject_text.c_str(), MomentText(from).c_str(),
               WeekdayName(from), answers.inside_at_start ? "inside" : "outside",
               answers.holiday_at_start ? "  (a holiday)" : "");
  for (const Change& change : answers.changes)
    std::fprintf(context.out, "  %s %-9s  %s%s\n", MomentText(change.at).c_str(),
                 WeekdayName(change.at), change.inside ? "inside" : "outside",
                 change.holiday ? "  (a holiday)" : "");
  if (answers.changes.empty())
    std::fprintf(context.out, "  no change in the coming %d day%s\n", days, days == 1 ? "" : "s");
}

}  // namespace cli
