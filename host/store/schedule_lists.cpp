// The store's relay schedule list: a fresh malloc'd copy of one source's schedules, by id.
#include <stdlib.h>
#include <string.h>

#include <string>

#include "host/journal.h"
#include "host/store/list_nodes.h"
#include "host/schedules.h"
#include "platform/store_lists.h"

extern "C" {

// Null when the source has no schedules (or a node could not be allocated).
SCHEDULE_LIST_NODE_T* cfg_get_schedule_list_by_source(int source) {
  if (phonehost::JournalOn())
    phonehost::JournalRecord("cfg_get_schedule_list_by_source", {std::to_string(source)});
  SCHEDULE_LIST_NODE_T* head = nullptr;
  SCHEDULE_LIST_NODE_T** tail = &head;
  for (const phonehost::RelayScheduleRow& row : phonehost::ListRelaySchedules()) {
    if (row.source != source) continue;
    auto* node = static_cast<SCHEDULE_LIST_NODE_T*>(calloc(1, sizeof(SCHEDULE_LIST_NODE_T)));
    if (node == nullptr) {
      cfg_destroy_schedule_list(head);
      return nullptr;
    }
    node->schedule_id = row.id;
    node->schedule_type = row.type;
    phonehost::CopyText(node->date_range, row.date_range);
    phonehost::CopyText(node->week_days, row.week_days);
    phonehost::CopyText(node->time_range, row.time_range);
    *tail = node;
    tail = &node->next;
  }
  return head;
}

// Frees every node; each is a malloc'd block, so rl_free may free them one by one instead.
void cfg_destroy_schedule_list(SCHEDULE_LIST_NODE_T* head) {
  if (phonehost::JournalOn()) phonehost::JournalRecord("cfg_destroy_schedule_list", {});
  phonehost::FreeNodes(head);
}

}  // extern "C"
