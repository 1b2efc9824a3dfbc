// Relay schedules and card schedules kept in the store's records, as typed rows: adding,
// listing and removing them. They are two list kinds of host/record_list.h
// ("relay_schedule", "card_schedule"); what a rule's texts mean is the business of the library
// and its tools.
#ifndef HOST_SCHEDULES_H
#define HOST_SCHEDULES_H

#include <string>
#include <vector>

#include "host/record_list.h"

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

// The two list kinds, and the typed rows as their generic rows and back.
const ListKind& RelayScheduleList();
const ListKind& CardScheduleList();
ListRow ToListRow(const RelayScheduleRow& row);
ListRow ToListRow(const CardScheduleRow& row);
RelayScheduleRow RelayScheduleFrom(const ListRow& row);
CardScheduleRow CardScheduleFrom(const ListRow& row);

// Adding stores the row as it is, checking only what storing needs: a relay source -1 or 0,
// no text holding a tab, line break or NUL, none wider than its field in the store's list
// nodes, an id not taken. 0 on success; -1 for such bad input, -2 when the id is taken or
// the store failed; *error then holds one line.
int AddRelaySchedule(const RelayScheduleRow& row, std::string* error);
int AddCardSchedule(const CardScheduleRow& row, std::string* error);
// -1 when there is no schedule with that id (relay schedules go through their list kind).
int RemoveCardSchedule(int id);
// Every schedule the store holds, by id. Records that do not read as a row are left out
// with one log line.
std::vector<RelayScheduleRow> ListRelaySchedules();
std::vector<CardScheduleRow> ListCardSchedules();

}  // namespace phonehost

#endif
