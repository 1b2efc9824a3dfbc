// Relay schedules and card schedules kept in the store's records: validated adding,
// listing and removing for the phonesetting tool and tests, and why a rule can never match.
#ifndef HOST_SCHEDULES_H
#define HOST_SCHEDULES_H

#include <string>
#include <vector>

namespace phonehost {

// One relay schedule rule. source -1: relays A, B, C; 0: the cloud relays.
struct RelayScheduleRow {
  int id = 0;
  int source = -1;
  int type = 2;            // 0 date range, 1 weekly, 2 daily time window
  std::string date_range;  // "YYYYMMDD-YYYYMMDD"
  std::string week_days;   // digits 0 (Sunday) .. 6 (Saturday)
  std::string time_range;  // "HH:MM-HH:MM", "" the whole day, "-" never
};

// One card schedule.
struct CardScheduleRow {
  int id = 0;
  int mode = 2;           // 0 only time, 1 only days, 2 normal
  int week_mask = 0;      // a 4-bit group per day, Monday (bits 24-27) .. Sunday (bits 0-3)
  std::string start_date; // "YYYY-MM-DD"
  std::string end_date;
  std::string start_time; // "HH:MM"
  std::string end_time;
};

// Adding checks the row (id a positive number, source, type or mode, every text in its form
// and width) and refuses an id that is taken. 0 on success; -1 for bad input, -2 when the id
// is taken or the store failed; *error then holds one line.
int AddRelaySchedule(const RelayScheduleRow& row, std::string* error);
int AddCardSchedule(const CardScheduleRow& row, std::string* error);
// -1 when there is no schedule with that id.
int RemoveRelaySchedule(int id);
int RemoveCardSchedule(int id);
// Every schedule the store holds, by id. Records that do not read as a row are left out
// with one log line.
std::vector<RelayScheduleRow> ListRelaySchedules();
std::vector<CardScheduleRow> ListCardSchedules();

// Why the rule can never match now or later ("" when it can): a window ending before it
// starts, a text that does not read, a type that is never tested.
std::string RelayRuleProblem(int type, const std::string& date_range,
                             const std::string& week_days, const std::string& time_range);
std::string CardScheduleProblem(const CardScheduleRow& row);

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

}  // namespace phonehost

#endif
