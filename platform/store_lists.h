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

// --- Programmable keys and dial rules ---------------------------------------------------------
#include "platform/dial_records.h"
#include "platform/key_records.h"

#ifdef __cplusplus
extern "C" {
#endif

// Key type lists, fresh on every call; null when empty. Nodes go back through rl_free.
SOFTKEY_LIST_T* cfg_get_softkey_list(void);
SOFTKEY_LIST_T* cfg_get_linekey_list(void);
SOFTKEY_LIST_T* cfg_get_funckey_list(void);
SOFTKEY_LIST_T* cfg_get_dsskey_list(void);
// Fills `buffer` (`size` bytes, DIAL_MENU_SIZE for the whole menu) with the dial menu's eight
// entries. 0 on success, -1 for a null or short buffer.
int cfg_get_whole_dial_menu_item(void* buffer, int size);

// The dial-now list kept in the file `path`, and the dial-replace list. A list comes out
// fresh, its nodes malloc'd (rl_free each). Add numbers the new rule after the last one;
// set stores the rule as entry `index`; remove drops entry `index`. 0 on success, -1 on a
// failure (a bad path or rule, no such entry, the store failed).
DIALNOW_DATA_T* cfg_get_dialnow_list(const char* path);
int cfg_add_dialnow_data(const char* path, DIALNOW_DATA_T* rule);
int cfg_set_dialnow_data(const char* path, int index, DIALNOW_DATA_T* rule);
int cfg_remove_dialnow_data(const char* path, int index);
DIALREPLACE_DATA_T* cfg_get_dialreplace_list(void);
int cfg_add_dialreplace_data(DIALREPLACE_DATA_T* rule);
int cfg_set_dialreplace_data(int index, DIALREPLACE_DATA_T* rule);
int cfg_remove_dialreplace_data(int index);

#ifdef __cplusplus
}
#endif

#endif
