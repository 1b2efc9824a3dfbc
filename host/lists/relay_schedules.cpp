// The relay schedule list: the columns kept of SCHEDULE_LIST_NODE_T, and the store's getter
// that hands one source's schedules to the library.
#include <string>

#include "host/journal.h"
#include "host/record_list.h"
#include "host/schedules.h"
#include "platform/store_lists.h"

namespace phonehost {
namespace {

enum Column { kSource, kType, kDates, kDays, kTime };

// In the order of the stored row's cells. The source has no field in the node: the getter
// selects by it.
const ListColumn kColumns[] = {
    PS_LIST_INT_CELL("source", "-1"),
    PS_LIST_COLUMN(SCHEDULE_LIST_NODE_T, schedule_type, "type", "2"),
    PS_LIST_COLUMN(SCHEDULE_LIST_NODE_T, date_range, "dates", ""),
    PS_LIST_COLUMN(SCHEDULE_LIST_NODE_T, week_days, "days", ""),
    PS_LIST_COLUMN(SCHEDULE_LIST_NODE_T, time_range, "time", ""),
};

// The store's lists are read by source, so a row of any other source would be lost.
std::string CheckSource(const ListRow& row) {
  const int source = row.Int(kSource);
  return source == -1 || source == 0 ? "" : "source is -1 (relays A, B, C) or 0 (cloud relays)";
}

PS_LIST_KIND(kRelaySchedules, SCHEDULE_LIST_NODE_T, schedule_id, "relay_schedule", "schedule",
             kColumns, CheckSource);

}  // namespace

const ListKind& RelayScheduleList() { return kRelaySchedules; }

ListRow ToListRow(const RelayScheduleRow& row) {
  return {row.id,
          {std::to_string(row.source), std::to_string(row.type), row.date_range, row.week_days,
           row.time_range}};
}

RelayScheduleRow RelayScheduleFrom(const ListRow& row) {
  RelayScheduleRow typed;
  typed.id = row.key;
  typed.source = row.Int(kSource);
  typed.type = row.Int(kType);
  typed.date_range = row.cells.at(kDates);
  typed.week_days = row.cells.at(kDays);
  typed.time_range = row.cells.at(kTime);
  return typed;
}

int AddRelaySchedule(const RelayScheduleRow& row, std::string* error) {
  return AddRow(kRelaySchedules, ToListRow(row), error);
}

std::vector<RelayScheduleRow> ListRelaySchedules() {
  std::vector<RelayScheduleRow> rows;
  for (const ListRow& row : ListRows(kRelaySchedules)) rows.push_back(RelayScheduleFrom(row));
  return rows;
}

}  // namespace phonehost

extern "C" {

// Null when the source has no schedules (or a node could not be allocated).
SCHEDULE_LIST_NODE_T* cfg_get_schedule_list_by_source(int source) {
  if (phonehost::JournalOn())
    phonehost::JournalRecord("cfg_get_schedule_list_by_source", {std::to_string(source)});
  return phonehost::BuildList<SCHEDULE_LIST_NODE_T>(
      phonehost::RelayScheduleList(),
      [source](const phonehost::ListRow& row) { return row.Int(phonehost::kSource) == source; });
}

// Frees every node; each is a malloc'd block, so rl_free may free them one by one instead.
void cfg_destroy_schedule_list(SCHEDULE_LIST_NODE_T* head) {
  if (phonehost::JournalOn()) phonehost::JournalRecord("cfg_destroy_schedule_list", {});
  phonehost::FreeList(phonehost::RelayScheduleList(), head);
}

}  // extern "C"
