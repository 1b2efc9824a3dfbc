// Layout checks of the phone preference records and the store's language and time-zone
// nodes: a field that drifts fails the build.
#ifndef SETTINGS_PHONEPREFERENCESLAYOUT_H
#define SETTINGS_PHONEPREFERENCESLAYOUT_H

#include <stddef.h>
#include <stdint.h>

#include "settings/PhonePreferences.h"

// Pins the byte layout of the preference records at compile time and adds nothing at run time.
// PS_PREF_FIELD checks where a field starts and how wide it is, PS_PREF_SIZE checks the whole
// record, and a mismatch stops the build with a message that names the record. Both macros end
// without a semicolon, because the line that uses them supplies it.
#define PS_PREF_FIELD(record, field, offset, width)                                       \
  static_assert(offsetof(record, field) == (offset), #record "." #field " at " #offset); \
  static_assert(sizeof(record::field) == (width), #record "." #field " is " #width " bytes")
#define PS_PREF_SIZE(record, size) static_assert(sizeof(record) == (size), #record " is " #size " bytes")

PS_PREF_SIZE(SETTING_SNTP_STR, 316);
PS_PREF_FIELD(SETTING_SNTP_STR, enable, 0, 12);
PS_PREF_FIELD(SETTING_SNTP_STR, text_64, 24, 64);
PS_PREF_FIELD(SETTING_SNTP_STR, text_65, 88, 64);
PS_PREF_FIELD(SETTING_SNTP_STR, text_66, 152, 64);
PS_PREF_FIELD(SETTING_SNTP_STR, text_67, 216, 64);
PS_PREF_FIELD(SETTING_SNTP_STR, spare2, 280, 24);
PS_PREF_FIELD(SETTING_SNTP_STR, text_68, 304, 12);

PS_PREF_SIZE(SETTING_DATETIME_STR, 36);
PS_PREF_FIELD(SETTING_DATETIME_STR, text_33, 12, 12);
PS_PREF_FIELD(SETTING_DATETIME_STR, text_34, 24, 12);

PS_PREF_SIZE(SETTING_BKLIGHT_STR, 24);
PS_PREF_FIELD(SETTING_BKLIGHT_STR, text_81, 12, 12);

PS_PREF_SIZE(SETTING_LOGIN_STR, 128);
PS_PREF_FIELD(SETTING_LOGIN_STR, password, 64, 64);

PS_PREF_SIZE(SETTING_RINGTONE_STR, 64);

// The parts are all char arrays, so they add up without padding: 984 + 12 + 12 + 12 + 128 + 12 =
// 1160.
PS_PREF_SIZE(LDAP_STR, 1160);
PS_PREF_FIELD(LDAP_STR, text_12, 984, 12);
PS_PREF_FIELD(LDAP_STR, text_13, 996, 12);
PS_PREF_FIELD(LDAP_STR, text_15, 1008, 12);
PS_PREF_FIELD(LDAP_STR, text_16, 1020, 128);
PS_PREF_FIELD(LDAP_STR, reserved_1148, 1148, 12);

PS_PREF_SIZE(GREET_MSG, 68);
PS_PREF_FIELD(GREET_MSG, enable, 0, 4);
PS_PREF_FIELD(GREET_MSG, message, 4, 64);

PS_PREF_SIZE(OPENDOOR_LCD_MSG, 128);
PS_PREF_FIELD(OPENDOOR_LCD_MSG, unauthorized_text, 64, 64);

PS_PREF_FIELD(LANGUAGE_LIST_T, id, 0, 4);
PS_PREF_FIELD(LANGUAGE_LIST_T, name, 4, 64);
PS_PREF_FIELD(TIMEZONE_LIST_T, id, 0, 4);
PS_PREF_FIELD(TIMEZONE_LIST_T, name, 4, 64);
#if UINTPTR_MAX == 0xffffffffu
// The link after the name is a pointer, so these numbers hold only where pointers take 4 bytes: 4
// + 64 + 4 = 72. An 8-byte pointer would be aligned to offset 72 instead of 68.
PS_PREF_SIZE(LANGUAGE_LIST_T, 72);
PS_PREF_FIELD(LANGUAGE_LIST_T, next, 68, 4);
PS_PREF_SIZE(TIMEZONE_LIST_T, 72);
PS_PREF_FIELD(TIMEZONE_LIST_T, next, 68, 4);
#endif

#undef PS_PREF_FIELD
#undef PS_PREF_SIZE

#endif
