// Records whose layout the library shares with the store. Offsets are fixed for the device
// (32-bit ARM); layout checks assert them.
// Built by the host's list getters in host/lists/.
#ifndef PLATFORM_STORE_RECORDS_H
#define PLATFORM_STORE_RECORDS_H

#include "platform/types.h"

#ifdef __cplusplus
extern "C" {
#endif

// One node of the relay schedule list.
typedef struct SCHEDULE_LIST_NODE_T {
  int32_t reserved_0;
  int32_t schedule_id;
  char reserved_8[68];
  int32_t schedule_type;
  char date_range[64];
  char week_days[64];
  char time_range[64];
  struct SCHEDULE_LIST_NODE_T* next;
} SCHEDULE_LIST_NODE_T;

// One card schedule, and one node of the card schedule list.
typedef struct CARD_SCHEDULE_T {
  int32_t schedule_id;
  int32_t schedule_mode;
  int32_t week_mask;
  char start_date[12];
  char end_date[12];
  char start_time[12];
  char end_time[12];
  char reserved_60[12];
  struct CARD_SCHEDULE_T* next;
} CARD_SCHEDULE_T;

// A door key: a private PIN key or an IC card.
typedef struct DOOR_KEY_T {
  int32_t key_id;
  char reserved_4[256];
  int32_t card_status;
  int32_t reserved_264;
  int32_t schedule_ids[32];
} DOOR_KEY_T;

#ifdef __cplusplus
}
#endif

#endif
