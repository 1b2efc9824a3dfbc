// Item tables shared by the library, which runs them, and the tool, which builds its views
// of the records from them (not installed).
#ifndef SETTINGS_TABLES_PREFERENCES_TABLES_H
#define SETTINGS_TABLES_PREFERENCES_TABLES_H

#include "settings/tables/ArgumentRows.h"
#include "settings/tables/Binding.h"
#include "settings/PhoneSetting.h"

namespace ps::tables::preferences {

// Only the LDAP getter reads this section, and no table here writes it.
constexpr int kDirectory = 21;
// Items of this section are shared with the network tables: the login record uses 321 and 322, and
// 323 belongs to the web server record there.
constexpr int kPreferences = 26;
constexpr int kStatus = 29;
constexpr int kModelOptions = 49;  // the section whose languages the device offers

// The provisioning request: ipc_send to the provisioning service, run mode 3 unless given.
constexpr unsigned int kProvisioningService = 3;
constexpr unsigned int kRunProvisioning = 5;
// Equal to the service number by coincidence of value only: a default request goes to service 3 as
// message 5 with run mode 3.
constexpr int kDefaultRunMode = 3;

// Tells listeners of ps::kStatusChanged which status moved; the network tables send the same
// message with kind 0.
constexpr int kSntpStatusKind = 3;

// The servers are read whatever the enable says, so a disabled record still shows the values
// stored earlier.
constexpr ps::Row kGetSntpData[] = {
    PS_GET_TEXT(cfg, SETTING_SNTP_STR, enable, kPreferences, 72, 12, ""),
    PS_GET_TEXT(cfg, SETTING_SNTP_STR, text_64, kPreferences, 64, 64, ""),
    PS_GET_TEXT(cfg, SETTING_SNTP_STR, text_65, kPreferences, 65, 64, ""),
    PS_GET_TEXT(cfg, SETTING_SNTP_STR, text_66, kPreferences, 66, 64, ""),
    PS_GET_TEXT(cfg, SETTING_SNTP_STR, text_67, kPreferences, 67, 64, ""),
    PS_GET_TEXT(cfg, SETTING_SNTP_STR, text_68, kPreferences, 68, 12, ""),
};
// The setter in three steps: the enable, the servers (only when enabled), the tail.
constexpr ps::Row kSetSntpEnable[] = {
    PS_SET_TEXT(setting, SETTING_SNTP_STR, enable, kPreferences, 72),
};
// Skipped when SNTP is disabled, which leaves items 64 to 68 with their former values, ready for
// when it is enabled again.
constexpr ps::Row kSetSntpServers[] = {
    PS_SET_TEXT(cfg, SETTING_SNTP_STR, text_64, kPreferences, 64),
    PS_SET_TEXT(cfg, SETTING_SNTP_STR, text_65, kPreferences, 65),
    PS_SET_TEXT(cfg, SETTING_SNTP_STR, text_66, kPreferences, 66),
    PS_SET_TEXT(cfg, SETTING_SNTP_STR, text_67, kPreferences, 67),
    PS_SET_TEXT(cfg, SETTING_SNTP_STR, text_68, kPreferences, 68),
};
// Needed in both cases, enabled or not, because neither earlier step saves. The save precedes both
// notices, so a listener that reads again gets stored values.
constexpr ps::Row kSetSntpTail[] = {
    PS_SAVE(kPreferences),
    PS_CHANGED(kPreferences),
    PS_BROADCAST(ps::kStatusChanged, kSntpStatusKind),
};

// These are 26/33 and 26/34; the router record has fields of the same names bound to section 17.
constexpr ps::Row kGetDatetimeFormat[] = {
    PS_GET_TEXT(cfg, SETTING_DATETIME_STR, text_33, kPreferences, 33, 12, ""),
    PS_GET_TEXT(cfg, SETTING_DATETIME_STR, text_34, kPreferences, 34, 12, ""),
};
// Saves without a change notice, so this table alone does not prompt a running service to pick up
// the new format.
constexpr ps::Row kSetDatetimeFormat[] = {
    PS_SET_TEXT(cfg, SETTING_DATETIME_STR, text_33, kPreferences, 33),
    PS_SET_TEXT(cfg, SETTING_DATETIME_STR, text_34, kPreferences, 34),
    PS_SAVE(kPreferences),
};

// Volumes: one row per argument, in argument order (the second argument's item lies beyond
// the third's).
constexpr int kVolumeLimit = 12;
// The items sit at a base, base + 4 and base + 1: here 304, 308 and 305. Sorting the rows by item
// would swap the second and third arguments.
constexpr ps::Row kGetHandsetVolume[] = {
    PS_GET_ONE_TEXT(cfg, kPreferences, 304, kVolumeLimit, ""),
    PS_GET_ONE_TEXT(cfg, kPreferences, 308, kVolumeLimit, ""),
    PS_GET_ONE_TEXT(cfg, kPreferences, 305, kVolumeLimit, ""),
};
// The same pattern from base 291: 295 is base + 4 and 292 is base + 1.
constexpr ps::Row kGetHeadsetVolume[] = {
    PS_GET_ONE_TEXT(cfg, kPreferences, 291, kVolumeLimit, ""),
    PS_GET_ONE_TEXT(cfg, kPreferences, 295, kVolumeLimit, ""),
    PS_GET_ONE_TEXT(cfg, kPreferences, 292, kVolumeLimit, ""),
};
// The same pattern from base 272, giving 276 and 273.
constexpr ps::Row kGetHandfreeVolume[] = {
    PS_GET_ONE_TEXT(cfg, kPreferences, 272, kVolumeLimit, ""),
    PS_GET_ONE_TEXT(cfg, kPreferences, 276, kVolumeLimit, ""),
    PS_GET_ONE_TEXT(cfg, kPreferences, 273, kVolumeLimit, ""),
};
// The audio service reloads at once, so the setters force the save.
constexpr ps::Row kSetHandsetVolume[] = {
    PS_SET_ARG_TEXT(cfg, kPreferences, 304),
    PS_SET_ARG_TEXT(cfg, kPreferences, 308),
    PS_SET_ARG_TEXT(cfg, kPreferences, 305),
    PS_FORCE_SAVE(kPreferences),
    PS_CHANGED(kPreferences),
};
// The row order must match kGetHeadsetVolume, or the second and third volumes would trade places
// between a set and a get.
constexpr ps::Row kSetHeadsetVolume[] = {
    PS_SET_ARG_TEXT(cfg, kPreferences, 291),
    PS_SET_ARG_TEXT(cfg, kPreferences, 295),
    PS_SET_ARG_TEXT(cfg, kPreferences, 292),
    PS_FORCE_SAVE(kPreferences),
    PS_CHANGED(kPreferences),
};
// All three volumes are written before the one save and notice, so the reload does not see a
// half-changed set.
constexpr ps::Row kSetHandfreeVolume[] = {
    PS_SET_ARG_TEXT(cfg, kPreferences, 272),
    PS_SET_ARG_TEXT(cfg, kPreferences, 276),
    PS_SET_ARG_TEXT(cfg, kPreferences, 273),
    PS_FORCE_SAVE(kPreferences),
    PS_CHANGED(kPreferences),
};

// Both values are kept as text, so a caller that needs numbers converts them itself.
constexpr ps::Row kGetBacklight[] = {
    PS_GET_TEXT(cfg, SETTING_BKLIGHT_STR, text_80, kPreferences, 80, 12, ""),
    PS_GET_TEXT(cfg, SETTING_BKLIGHT_STR, text_81, kPreferences, 81, 12, ""),
};
constexpr ps::Row kSetBacklight[] = {
    PS_SET_TEXT(cfg, SETTING_BKLIGHT_STR, text_80, kPreferences, 80),
    PS_SET_TEXT(cfg, SETTING_BKLIGHT_STR, text_81, kPreferences, 81),
    PS_SAVE(kPreferences),
};

constexpr ps::Row kGetLoginInfo[] = {
    PS_GET_TEXT(cfg, SETTING_LOGIN_STR, user_name, kPreferences, 321, 64, ""),
    PS_GET_TEXT(cfg, SETTING_LOGIN_STR, password, kPreferences, 322, 64, ""),
};
// Writes both fields, so a caller changing only the password must fill in the current user name
// first.
constexpr ps::Row kSetLoginInfo[] = {
    PS_SET_TEXT(cfg, SETTING_LOGIN_STR, user_name, kPreferences, 321),
    PS_SET_TEXT(cfg, SETTING_LOGIN_STR, password, kPreferences, 322),
    PS_SAVE(kPreferences),
};
// Borrows the login record but fills only password, from 26/1282 rather than 26/322. No row
// touches user_name, so it holds whatever the caller left there.
constexpr ps::Row kGetPinInfo[] = {
    PS_GET_TEXT(cfg, SETTING_LOGIN_STR, password, kPreferences, 1282, 64, ""),
};

constexpr ps::Row kGetLanguageType[] = {PS_GET_ONE_TEXT(setting, kPreferences, 0, 12, "")};
// Item 0 is a real item here, not a marker for none. The value comes from the operation's
// argument, so there is no record to fill.
constexpr ps::Row kSetLanguageType[] = {
    PS_SET_ARG_TEXT(setting, kPreferences, 0),
    PS_SAVE(kPreferences),
};

constexpr ps::Row kGetRingToneType[] = {
    PS_GET_TEXT(cfg, SETTING_RINGTONE_STR, ring_tone, kPreferences, 224, 64, ""),
};
constexpr ps::Row kSetRingToneType[] = {
    PS_SET_TEXT(setting, SETTING_RINGTONE_STR, ring_tone, kPreferences, 224),
    PS_SAVE(kPreferences),
};

// The model as reported (device status) and as preferred (26/145) are two items.
constexpr ps::Row kGetPhoneModel[] = {PS_GET_ONE_TEXT(cfg, kStatus, 1, 64, "")};
// Writes 26/145 while kGetPhoneModel reads 29/1, so a get after a set does not return the value
// just set.
constexpr ps::Row kSetPhoneModel[] = {
    PS_SET_ARG_TEXT(cfg, kPreferences, 145),
    PS_SAVE(kPreferences),
};

// Item 14 is not part of the record. Unset items give "500", "0", "0" and an empty text in row
// order.
constexpr ps::Row kGetLDAPSetting[] = {
    PS_GET_TEXT(cfg, LDAP_STR, text_12, kDirectory, 12, 12, "500"),
    PS_GET_TEXT(cfg, LDAP_STR, text_13, kDirectory, 13, 12, "0"),
    PS_GET_TEXT(cfg, LDAP_STR, text_15, kDirectory, 15, 12, "0"),
    PS_GET_TEXT(cfg, LDAP_STR, text_16, kDirectory, 16, 128, ""),
};

constexpr ps::Row kGetQuickResetMode[] = {PS_GET_ONE_INT(kPreferences, 1031, 1)};
// Falls back to 0, while the quick reset mode above falls back to 1.
constexpr ps::Row kGetOKToReset[] = {PS_GET_ONE_INT(kPreferences, 1035, 0)};
constexpr ps::Row kGetLogLevel[] = {PS_GET_ONE_INT(kPreferences, 160, 6)};
// PS_SET_INT binds a field of a record, so the plain level is wrapped in a struct of one field for
// the setter's row to name.
struct LogLevelValue {
  int32_t level;
};
// The row stores the level as given, so any range check belongs to the caller. Item 160 is the one
// kGetLogLevel reads, with 6 when unset.
constexpr ps::Row kSetLogLevel[] = {
    PS_SET_INT(LogLevelValue, level, kPreferences, 160),
    PS_SAVE(kPreferences),
};

// The message is read before its enable.
constexpr ps::Row kGetGreetMsg[] = {
    PS_GET_TEXT(cfg, GREET_MSG, message, kPreferences, 1039, 64, ""),
    PS_GET_INT(GREET_MSG, enable, kPreferences, 1040, 0),
};

// Unset items give these English texts rather than an empty one, so a caller cannot tell a missing
// text from a stored one that is the same.
constexpr ps::Row kGetOpenDoorLCDMsg[] = {
    PS_GET_TEXT(cfg, OPENDOOR_LCD_MSG, opened_text, kPreferences, 1045, 64, "Door Opened"),
    PS_GET_TEXT(cfg, OPENDOOR_LCD_MSG, unauthorized_text, kPreferences, 1046, 64,
                "Unauthorized"),
};

}  // namespace ps::tables::preferences

#endif
