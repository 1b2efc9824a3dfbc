// Lists the store keeps beside its items. Each getter hands out a fresh list that belongs to
// the caller, who gives it back through the matching release.
// Implemented by host/lists/ (one file per list kind), on host/record_list.h.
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

// Key-info lists of the DSS keys and of the line keys; null when empty. Each node is one
// allocation, released with rl_free.
KEY_INFO_LIST_T* cfg_get_dsskeyinfo_list(void);
KEY_INFO_LIST_T* cfg_get_linekeyinfo_list(void);
// Door keys: private PIN keys and IC cards, addressed by key_id (host/lists/door_keys.cpp).
// Add refuses an id already held, set one not held, both a null key or one the store cannot
// keep; delete refuses an id not held. 0 on success, else -1.
int cfg_add_private_doorkey(DOOR_KEY_T* key);
int cfg_set_private_doorkey(DOOR_KEY_T* key);
int cfg_del_private_doorkey(int key_id);
int cfg_add_ic_doorkey(DOOR_KEY_T* key);
int cfg_set_ic_doorkey(DOOR_KEY_T* key);
int cfg_del_ic_doorkey(int key_id);

#ifdef __cplusplus
}
#endif

#endif
