// Records of the phone preferences of CPhoneSetting (section 26, the model from 29, the
// directory from 21). Fields marked spare or reserved are the callers' own.
#ifndef SETTINGS_PHONEPREFERENCES_H
#define SETTINGS_PHONEPREFERENCES_H

#include <stdint.h>

#include "platform/store_records.h"

// Time server settings: the enable (26/72) and servers (26/64..68, stored only when enabled).
typedef struct SETTING_SNTP_STR {
  char enable[12];
  char spare1[12];
  char text_64[64];
  char text_65[64];
  char text_66[64];
  char text_67[64];
  char spare2[24];
  char text_68[12];
} SETTING_SNTP_STR;

// Date and time format, section 26 items 33 and 34.
typedef struct SETTING_DATETIME_STR {
  char spare1[12];
  char text_33[12];
  char text_34[12];
} SETTING_DATETIME_STR;

// Display backlight, section 26 items 80 and 81.
typedef struct SETTING_BKLIGHT_STR {
  char text_80[12];
  char text_81[12];
} SETTING_BKLIGHT_STR;

// The web login (user_name, password) or, through GetPinInfo, the PIN in `password`.
typedef struct SETTING_LOGIN_STR {
  char user_name[64];
  char password[64];  // a credential: never logged
} SETTING_LOGIN_STR;

// The ring tone, section 26 item 224.
typedef struct SETTING_RINGTONE_STR {
  char ring_tone[64];
} SETTING_RINGTONE_STR;

// Directory settings (section 21); GetLDAPSetting clears the reserved bytes.
typedef struct LDAP_STR {
  char reserved_0[984];
  char text_12[12];
  char text_13[12];
  char text_15[12];
  char text_16[128];
  char reserved_1148[12];
} LDAP_STR;

// The greeting message, section 26 items 1039 and 1040 (read-only).
typedef struct GREET_MSG {
  int32_t enable;
  char message[64];
} GREET_MSG;

// The texts shown when a door opens, section 26 items 1045 and 1046 (read-only).
typedef struct OPENDOOR_LCD_MSG {
  char opened_text[64];
  char unauthorized_text[64];
} OPENDOOR_LCD_MSG;

// LANGUAGE_LIST_T and TIMEZONE_LIST_T are the store's list nodes (platform/store_records.h).

#endif
