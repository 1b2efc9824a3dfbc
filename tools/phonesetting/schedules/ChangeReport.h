// What `relay next`, `relay timeline` and `card next` share around the walk over the coming
// changes: the start time and the holiday calendar read once, the count options, the output.
#ifndef TOOLS_PHONESETTING_SCHEDULES_CHANGEREPORT_H
#define TOOLS_PHONESETTING_SCHEDULES_CHANGEREPORT_H

#include <string>

#include "tools/phonesetting/command/Command.h"
#include "tools/phonesetting/schedules/ScheduleTimes.h"

namespace cli {

// How far `relay next` and `card next` look: a date range may begin months ahead.
const int kNextHorizonDays = 366;

// The clock time in force (the --at time or the clock), to the minute.
Moment Now();
// Every date of the holiday calendar.
Holidays ReadHolidays();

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
