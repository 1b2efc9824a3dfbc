// The card schedule list: the columns kept of CARD_SCHEDULE_T, and the store's getter that
// hands every card schedule to the library.
#include <string>

#include "host/journal.h"
#include "host/record_list.h"
#include "host/schedules.h"
#include "platform/store_lists.h"

namespace phonehost {
namespace {

// Moves card schedules between typed rows, the text cells of the store and CARD_SCHEDULE_T nodes.
// Adding turns a typed row into cells for AddRow, listing reads the cells back by the positions of
// this enum, and the C getter lets BuildList make nodes from the column table. The enum, the table
// and the cells written by ToListRow must therefore keep one order, and a new column goes into all
// three.
enum Column { kMode, kMask, kFrom, kTo, kStart, kEnd };

const ListColumn kColumns[] = {
    PS_LIST_COLUMN(CARD_SCHEDULE_T, schedule_mode, "mode", "2"),
    PS_LIST_COLUMN(CARD_SCHEDULE_T, week_mask, "week_mask", "0"),
    PS_LIST_COLUMN(CARD_SCHEDULE_T, start_date, "from", ""),
    PS_LIST_COLUMN(CARD_SCHEDULE_T, end_date, "to", ""),
    PS_LIST_COLUMN(CARD_SCHEDULE_T, start_time, "start", ""),
    PS_LIST_COLUMN(CARD_SCHEDULE_T, end_time, "end", ""),
};

PS_LIST_KIND(kCardSchedules, CARD_SCHEDULE_T, schedule_id, "card_schedule", "card schedule",
             kColumns, nullptr);

}  // namespace

const ListKind& CardScheduleList() { return kCardSchedules; }

ListRow ToListRow(const CardScheduleRow& row) {
  return {row.id, {std::to_string(row.mode), std::to_string(row.week_mask), row.start_date,
                   row.end_date, row.start_time, row.end_time}};
}

// The cells are read with at(), which throws on a row of fewer than six. Rows from ListRows have
// exactly six, since a record with another count is dropped when it is decoded.
CardScheduleRow CardScheduleFrom(const ListRow& row) {
  CardScheduleRow typed;
  typed.id = row.key;
  typed.mode = row.Int(kMode);
  typed.week_mask = row.Int(kMask);
  typed.start_date = row.cells.at(kFrom);
  typed.end_date = row.cells.at(kTo);
  typed.start_time = row.cells.at(kStart);
  typed.end_time = row.cells.at(kEnd);
  return typed;
}

// Passes on AddRow's result: -1 for a row that is refused, -2 for an id already held or a write
// that failed.
int AddCardSchedule(const CardScheduleRow& row, std::string* error) {
  return AddRow(kCardSchedules, ToListRow(row), error);
}

int RemoveCardSchedule(int id) { return RemoveRow(kCardSchedules, id); }

std::vector<CardScheduleRow> ListCardSchedules() {
  std::vector<CardScheduleRow> rows;
  for (const ListRow& row : ListRows(kCardSchedules)) rows.push_back(CardScheduleFrom(row));
  return rows;
}

}  // namespace phonehost

extern "C" {

// Null when there are no card schedules (or a node could not be allocated).
CARD_SCHEDULE_T* cfg_get_cardschedule_list(void) {
  if (phonehost::JournalOn()) phonehost::JournalRecord("cfg_get_cardschedule_list", {});
  return phonehost::BuildList<CARD_SCHEDULE_T>(phonehost::CardScheduleList());
}

void cfg_destory_cardschedule_list(CARD_SCHEDULE_T* head) {
  if (phonehost::JournalOn()) phonehost::JournalRecord("cfg_destory_cardschedule_list", {});
  phonehost::FreeList(phonehost::CardScheduleList(), head);
}

}  // extern "C"
