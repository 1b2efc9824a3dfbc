// Lists the store keeps beside its items. Each getter hands out a fresh list that belongs to
// the caller, who gives it back through the matching release.
// Implemented by host/lists/ (relay_schedules.cpp, card_schedules.cpp), on host/record_list.h.
#ifndef PLATFORM_STORE_LISTS_H
#define PLATFORM_STORE_LISTS_H

#include "platform/store_records.h"

#ifdef __cplusplus
extern "C" {
#endif

// Relay schedules of one source: -1 the local relays A, B, C; 0 the cloud relays.
SCHEDULE_LIST_NODE_T* cfg_get_schedule_list_by_source(int source);
void cfg_destroy_schedule_list(SCHEDULE_LIST_NODE_T* head);

CARD_SCHEDULE_T* cfg_get_cardschedule_list(void);
void cfg_destory_cardschedule_list(CARD_SCHEDULE_T* head);

#ifdef __cplusplus
}
#endif

#endif
