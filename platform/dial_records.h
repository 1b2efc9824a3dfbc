// The dial rule records that the library exchanges with the store: each is also a node of
// the store's list of its kind. Offsets are fixed for the device (32-bit ARM);
// settings/KeyLayout.cpp asserts them.
#ifndef PLATFORM_DIAL_RECORDS_H
#define PLATFORM_DIAL_RECORDS_H

#include "platform/types.h"

#ifdef __cplusplus
extern "C" {
#endif

// A dial-now rule and a node of the dial-now list. Only index, slot_number and next are the
// library's; the rest belongs to the store.
typedef struct DIALNOW_DATA_T {
  int32_t index;
  char reserved_4[12];
  int32_t slot_number;
  char rule[128];
  char line[24];
  struct DIALNOW_DATA_T* next;
} DIALNOW_DATA_T;

// A dial-replace rule and a node of the dial-replace list.
typedef struct DIALREPLACE_DATA_T {
  int32_t index;
  int32_t slot_number;
  char prefix[192];
  char replace[192];
  char line[64];
  struct DIALREPLACE_DATA_T* next;
} DIALREPLACE_DATA_T;

#ifdef __cplusplus
}
#endif

#endif
