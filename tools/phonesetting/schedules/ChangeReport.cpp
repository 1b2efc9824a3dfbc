// The start time, the holiday calendar, the count options and the output of the change verbs.
#include "tools/phonesetting/schedules/ChangeReport.h"

#include <cstdio>
#include <set>

#include "common/Calendar.h"
#include "common/LocalTime.h"
#include "common/Text.h"
#include "host/holidays.h"
#include "tools/phonesetting/output/Json.h"

namespace cli {

Moment Now() { return MomentOf(ps::LocalNow()); }

Holidays ReadHolidays() {
  std::set<int32_t> days;
  for (const std::string& date : phonehost::ListHolidays()) {
    int year = 0, month = 0, day = 0;
    if (ps::calendar::ParseDate(date, &year, &month, &day))
      days.insert(ps::text::YearMonthDay(year, month, day));
  }
  return Holidays(std::move(days));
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
