// CPhoneSetting: phone preferences, programmable keys and their defaults, balance query.
#ifndef SETTINGS_PHONESETTING_H
#define SETTINGS_PHONESETTING_H

#include "frame/Export.h"
#include "settings/PhoneKeys.h"
#include "settings/PhonePreferences.h"
#include "settings/BalanceRecord.h"

// Phone preferences (section 26 mostly), programmable keys, their defaults and the balance
// query, on the caller's thread without a lock unless said otherwise.
class PS_EXPORT CPhoneSetting {
 public:
  // The process-wide object, made while the library loads; GetInstance answers it (a fresh
  // one after ReleaseInstance destroyed it). Neither locks: callers do not race them.
  static CPhoneSetting* instance;
  static CPhoneSetting* GetInstance();
  static void ReleaseInstance();

  CPhoneSetting() = default;
  virtual ~CPhoneSetting();

  // The host's control messages need nothing from this class: always 0.
  int OnCtrlMessage(unsigned int message, unsigned int param1, unsigned int param2, void* data);

  // --- Preferences -------------------------------------------------------------------------
  // A null record or buffer gives -1 with one error line unless said otherwise; else 0.

  // Stores the head of a fresh time-zone list into the caller's head pointer, whose address
  // `head` is (declared with the node type); the caller frees the nodes with rl_free.
  int GetTimeZoneList(TIMEZONE_LIST_T* head);
  // The time server settings, section 26 items 72 and 64..68.
  int GetSntpData(SETTING_SNTP_STR* data);
  // Writes the servers only when enable is exactly "1"; always saves and broadcasts the
  // change and the SNTP status.
  int SetSntpData(SETTING_SNTP_STR* data);
  // Date and time format, items 33 and 34; the setter saves 26 without a broadcast.
  int GetDatetimeFormat(SETTING_DATETIME_STR* data);
  int SetDatetimeFormat(SETTING_DATETIME_STR* data);
  // Volumes: each non-null argument (12 bytes) is read or written, a null one skipped; the
  // setters always force-save section 26 and broadcast it. Always 0.
  int GetHandsetVolume(char* first, char* second, char* third);
  int GetHeadsetVolume(char* first, char* second, char* third);
  int GetHandfreeVolume(char* first, char* second, char* third);
  int SetHandsetVolume(char* first, char* second, char* third);
  int SetHeadsetVolume(char* first, char* second, char* third);
  int SetHandfreeVolume(char* first, char* second, char* third);
  // Backlight (items 80, 81) and web login (321, 322); the setters save 26 without a broadcast.
  int GetBacklight(SETTING_BKLIGHT_STR* data);
  int SetBacklight(SETTING_BKLIGHT_STR* data);
  int GetLoginInfo(SETTING_LOGIN_STR* data);
  int SetLoginInfo(SETTING_LOGIN_STR* data);
  // Fills `password` with the PIN; `user_name` is left as it was.
  int GetPinInfo(SETTING_LOGIN_STR* data);
  // As GetTimeZoneList, for the model's languages.
  int GetLanguageList(LANGUAGE_LIST_T* head);
  // The language chosen, the store's language setting of section 26; the setter saves 26.
  int GetLanguageType(char* buffer);  // 12 bytes
  int SetLanguageType(char* language);
  // Moves the first node named `language` to the head of *pLangList; -1 when there is none.
  int SetFirstLanguage(LANGUAGE_LIST_T** pLangList, char* language);
  // The ring tone, item 224; the setter saves 26 without a broadcast.
  int GetRingToneType(SETTING_RINGTONE_STR* data);
  int SetRingToneType(SETTING_RINGTONE_STR* data);
  // The store's result, unchanged.
  int ResetToFactory();
  // Asks the provisioning service to run, in mode 3 or in `mode`.
  void RunAutop();
  void RunAutop(int mode);
  // The model as the device status reports it (64 bytes).
  int GetPhoneModel(char* buffer);
  // Writes the model preference, which GetPhoneModel does not read.
  int SetPhoneModel(char* model);
  // Null gives -1 silently.
  int GetLDAPSetting(LDAP_STR* data);
  // Single values of section 26: quick reset mode (1031, default 1), reset permission (1035,
  // default 0), log level (160, default 6).
  int GetQuickResetMode();
  int GetOKToReset();
  int GetLogLevel();
  // Always 0.
  int SetLogLevel(int level);
  // Null gives -1 silently.
  int GetGreetMsg(GREET_MSG* data);
  // Null gives -1 silently.
  int GetOpenDoorLCDMsg(OPENDOOR_LCD_MSG* data);

  // --- Programmable keys -------------------------------------------------------------------

  // Fresh key type lists from the store, null when empty; the caller rl_frees every node.
  // 0, or -1 for a null argument. The DSS keys' list is the set of allowed DSS key types.
  int GetSoftkeyList(SOFTKEY_LIST_T** list);
  int GetLinekeyList(SOFTKEY_LIST_T** list);
  int GetFunckeyList(SOFTKEY_LIST_T** list);
  int GetDsskeyList(SOFTKEY_LIST_T** list);

  // One key named by data->key_num into or from the GENERAL_PROGRAMABLE_KEY_STR_T at
  // data->key_data. A key number the operation does not bind is no failure: a getter leaves
  // the record as it was, a setter writes nothing yet saves section 30 and broadcasts.
  // 0, or -1 (one log line) for a null record or key_data.
  // DSS keys 48..57 and expansion-module keys (m * 256 + 64 + k): a type off the DSS type
  // list is repaired, to the key's default type or, on a module, by blanking the record.
  int GetDsskey(SETTING_DATA_T* data);
  // Writes DSS keys 48..57 only; a type off the list is replaced in the caller's record.
  int SetDsskey(SETTING_DATA_T* data);
  // Line keys, function keys and softkeys: the key numbers each binds stand beside it.
  int GetLinekey(SETTING_DATA_T* data);  // keys 40..47
  int SetLinekey(SETTING_DATA_T* data);
  int GetFunckey(SETTING_DATA_T* data);  // 17, 18, 19, 22, 24, 27, 31, 39
  int SetFunckey(SETTING_DATA_T* data);  // those and 30
  int GetSoftkey(SETTING_DATA_T* data);  // 32..35 and 124
  int SetSoftkey(SETTING_DATA_T* data);  // 32..35: type, label, param1, param2
  // Key 8: the whole dial menu into the DIAL_MENU_ITEM_COUNT entries at data->key_data, an
  // index outside -1..7 (or empty) made "-1". -1 for a null record or another key number.
  int GetDialMenuItem(SETTING_DATA_T* data);
  // 0 when key->type is on the DSS type list, else -1. The record is never changed.
  int CheckDsskeyType(GENERAL_PROGRAMABLE_KEY_STR_T* key);

  // --- Key defaults ------------------------------------------------------------------------

  // A key's factory default type (at most 11 characters) or account from section 39, by
  // data->key_num; a key without a default leaves the record as it was. 0, or -1 for null.
  int GetDefaultType(DEFAULT_DATA_T* data);
  int GetDefaultAccount(DEFAULT_DATA_T* data);

  // --- Balance query -----------------------------------------------------------------------

  // Starts a query of the record's server and PIN unless one is running, and answers at once
  // with the balance the last finished query left (0 before any). -1 for a null record, an
  // empty or malformed server, an empty PIN, or a query that cannot start.
  int GetBalance(BALANCE_STR* data);
};

#endif
