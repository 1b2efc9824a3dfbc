// Records of CSetting's general settings: hot desking, an account's BLF list, the area code,
// the provisioning reboot schedule and the input idle settings. The key-info list node is a
// store record (platform/store_records.h).
#ifndef SETTINGS_GENERALSETTING_H
#define SETTINGS_GENERALSETTING_H

#include <stdint.h>

#include "platform/store_records.h"

// Nine switches of section 26, each 1 when its item holds exactly 1, else 0; the number is
// the item.
typedef struct HOT_DESKING_CONFIGS {
  int32_t flag_512;
  int32_t flag_513;
  int32_t flag_515;
  int32_t flag_516;
  int32_t flag_514;
  int32_t flag_517;
  int32_t flag_518;
  int32_t flag_519;
  int32_t flag_520;
} HOT_DESKING_CONFIGS;

// The BLF list of one account: `account` is the section, 0 or 1.
typedef struct BLF_LIST_DATA {
  int32_t account;
  char text_320[12];
  char text_322[64];
  char spare_80[12];  // bound to no item
  char text_323[64];
  char text_324[64];
} BLF_LIST_DATA;

// Section 23.
typedef struct AREA_CODE_DATA {
  char code_text[128];
  int32_t code_value_2;
  int32_t code_value_1;
  int32_t code_value_3;
} AREA_CODE_DATA;

// Section 16; the number is the item.
typedef struct AUTOP_REBOOT_SCHEDULE_DATA_T {
  int32_t value_22;
  int32_t value_25;
  int32_t value_23;
  int32_t value_24;
} AUTOP_REBOOT_SCHEDULE_DATA_T;

// Section 26; the number is the item.
typedef struct SETTING_INPUTIDLE {
  int32_t value_2576;
  char text_2577[64];
  char text_2578[64];
} SETTING_INPUTIDLE;

#endif
