// Records of the programmable keys that the library exchanges with the store. Offsets are
// fixed for the device (32-bit ARM); settings/KeyLayout.cpp asserts them.
#ifndef PLATFORM_KEY_RECORDS_H
#define PLATFORM_KEY_RECORDS_H

#include "platform/types.h"

#ifdef __cplusplus
extern "C" {
#endif

// One node of a key type list (softkeys, line keys, function keys, DSS keys): a key type
// code and the store's name for it.
typedef struct SOFTKEY_LIST_T {
  int32_t code;
  char name[64];
  struct SOFTKEY_LIST_T* next;
} SOFTKEY_LIST_T;

// One entry of the dial menu; the menu is eight of them in a row.
typedef struct DIAL_MENU_ITEM_T {
  char index[12];  // decimal text, -1 to 7
  char text[192];  // the store's own
} DIAL_MENU_ITEM_T;

// Entries of the whole dial menu and its size in bytes.
#define DIAL_MENU_ITEM_COUNT 8
#define DIAL_MENU_SIZE 1632

#ifdef __cplusplus
}
#endif

#endif
