// The store's card schedule list: a fresh malloc'd copy of every card schedule, by id.
#include <stdlib.h>
#include <string.h>

#include <string>

#include "host/journal.h"
#include "host/store/list_nodes.h"
#include "host/schedules.h"
#include "platform/store_lists.h"

extern "C" {

// Null when there are no card schedules (or a node could not be allocated).
CARD_SCHEDULE_T* cfg_get_cardschedule_list(void) {
  if (phonehost::JournalOn()) phonehost::JournalRecord("cfg_get_cardschedule_list", {});
  CARD_SCHEDULE_T* head = nullptr;
  CARD_SCHEDULE_T** tail = &head;
  for (const phonehost::CardScheduleRow& row : phonehost::ListCardSchedules()) {
    auto* node = static_cast<CARD_SCHEDULE_T*>(calloc(1, sizeof(CARD_SCHEDULE_T)));
    if (node == nullptr) {
      cfg_destory_cardschedule_list(head);
      return nullptr;
    }
    node->schedule_id = row.id;
    node->schedule_mode = row.mode;
    node->week_mask = row.week_mask;
    phonehost::CopyText(node->start_date, row.start_date);
    phonehost::CopyText(node->end_date, row.end_date);
    phonehost::CopyText(node->start_time, row.start_time);
    phonehost::CopyText(node->end_time, row.end_time);
    *tail = node;
    tail = &node->next;
  }
  return head;
}

void cfg_destory_cardschedule_list(CARD_SCHEDULE_T* head) {
  if (phonehost::JournalOn()) phonehost::JournalRecord("cfg_destory_cardschedule_list", {});
  phonehost::FreeNodes(head);
}

}  // extern "C"
