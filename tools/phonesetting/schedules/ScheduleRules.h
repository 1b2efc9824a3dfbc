// What the tool knows about schedule rules: which rows it accepts, why a rule can never
// match, and how rules, sources, modes and weekday masks read to a person.
#ifndef TOOLS_PHONESETTING_SCHEDULES_SCHEDULERULES_H
#define TOOLS_PHONESETTING_SCHEDULES_SCHEDULERULES_H

#include <string>

#include "host/schedules.h"

namespace cli {

// Why the row is not one to add ("" when it is): the id a positive number, source, type or
// mode in range, every text in its form (a date rule needs its dates, a normal card schedule
// its from and to). One line, meant for a person.
std::string RelayRowError(const phonehost::RelayScheduleRow& row);
std::string CardRowError(const phonehost::CardScheduleRow& row);

// Why the rule can never match now or later ("" when it can): a window ending before it
// starts, a text that does not read, a type that is never tested.
std::string RelayRuleProblem(int type, const std::string& date_range,
                             const std::string& week_days, const std::string& time_range);
std::string CardScheduleProblem(const phonehost::CardScheduleRow& row);

// Names as the tool shows them: "date", "weekly", "daily" (else the number); "local" for
// source -1 and "cloud" for 0; "time", "days", "normal" for card modes.
std::string RelayTypeName(int type);
std::string SourceName(int source);
std::string CardModeName(int mode);
// A rule as the key=value words that `schedule add` takes, empty ones left out, e.g.
// "type=weekly days=135 time=09:00-18:00"; the empty window reads `time="" (all day)`.
std::string FormatRelayRule(int type, const std::string& date_range, const std::string& week_days,
                            const std::string& time_range);

// The week_mask that selects the days named by weekday digits ("135": Monday, Wednesday,
// Friday; 0 Sunday .. 6 Saturday), and back. -1 for a text with anything but digits 0..6.
int WeekMaskFromDays(const std::string& days);
std::string DaysFromWeekMask(int week_mask);

}  // namespace cli

#endif
