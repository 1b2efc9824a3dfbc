// Lists the store keeps beside its items. Each getter hands out a fresh list that belongs to
// the caller, who gives it back through the matching release.
// Implemented by host/lists/ (one file per list kind), on host/record_list.h. A new kind's node
// is declared here beside its getter (the nodes a public record header names are in
// platform/store_records.h). Every function declared under platform/ is a service the library
// may leave undefined (scripts/platform-references): no list of names to keep.
#ifndef PLATFORM_STORE_LISTS_H
#define PLATFORM_STORE_LISTS_H

#include "platform/store_records.h"

#ifdef __cplusplus
extern "C" {
#endif

// Relay schedules of one source: -1 the local relays A, B, C; 0 the cloud relays.
SCHEDULE_LIST_NODE_T* cfg_get_schedule_list_by_source(int source);
void cfg_destroy_schedule_list(SCHEDULE_LIST_NODE_T* head);

// The card schedules (the release keeps the host's spelling).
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
// Fresh lists of the languages of a section (49: the model's) and of the time zones, null when
// there are none; the caller frees every node with rl_free.
LANGUAGE_LIST_T* cfg_get_lang_list(int section);
TIMEZONE_LIST_T* cfg_get_timezone_list(void);

#ifdef __cplusplus
}
#endif

#endif
