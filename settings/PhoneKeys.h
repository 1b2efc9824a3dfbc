// Records of CPhoneSetting's programmable keys and their defaults, owned by the caller.
#ifndef SETTINGS_PHONEKEYS_H
#define SETTINGS_PHONEKEYS_H

#include <stdint.h>

#include "platform/key_records.h"

// One key's fields. param1 is wide, yet the store gives at most 511 characters of it.
typedef struct GENERAL_PROGRAMABLE_KEY_STR_T {
  char type[12];  // key type code, decimal text
  char label[64];
  char param1[2560];
  char param2[64];
  char param3[64];
  char spare[64];  // bound to no item
} GENERAL_PROGRAMABLE_KEY_STR_T;

// A key named by its key number, with the caller's record of its fields; for the dial menu
// key_data is the first of DIAL_MENU_ITEM_COUNT DIAL_MENU_ITEM_T.
typedef struct SETTING_DATA_T {
  int32_t key_num;
  void* key_data;
} SETTING_DATA_T;

// A key's factory default type and account, looked up by its key number.
typedef struct DEFAULT_DATA_T {
  int32_t key_num;
  char type[12];
  char account[64];
} DEFAULT_DATA_T;

#endif
