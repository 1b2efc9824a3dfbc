// CAccountSetting: the two SIP accounts, their hoteling and conference settings, the AOC flag,
// and the in-memory hoteling status of each account.
#ifndef SETTINGS_ACCOUNTSETTING_H
#define SETTINGS_ACCOUNTSETTING_H

#include <stdint.h>

#include "frame/Export.h"

// One SIP account; the section is the account index (0 or 1).
typedef struct ACCOUNT_DATA {
  int32_t account_index;  // the index GetAccountData was asked for; not stored
  int32_t value_1;
  char text_2[64];
  char text_3[64];
  char text_5[64];  // item 5 comes before item 4
  char text_4[64];
  char text_6[64];
  char server_1_address[64];
  int32_t server_1_port;
  char server_2_address[64];
  int32_t server_2_port;
  int32_t value_32;
  char server_3_address[64];
  int32_t server_3_port;
  char server_4_address[64];
  int32_t server_4_port;
  int32_t value_64;
} ACCOUNT_DATA;

// An account's hoteling settings, in the account's section.
typedef struct HOTELING_DATA_T {
  int32_t enable;
  int32_t value_1091;
  char text_1089[64];
  char text_1090[64];
} HOTELING_DATA_T;

// An account's conference settings, in the account's section (read-only).
typedef struct CONFERENCE_DATA_T {
  int32_t value_240;
  char text_241[64];
} CONFERENCE_DATA_T;

// The callers' own 68 bytes; the library only copies them whole.
typedef struct HOTELING_STATUS_T {
  unsigned char bytes[68];
} HOTELING_STATUS_T;

// The two SIP accounts (sections 0 and 1), on the caller's thread without a lock; the
// hoteling status records live in this object only.
class PS_EXPORT CAccountSetting {
 public:
  // The process-wide object, made while the library loads; GetInstance answers it (a fresh
  // one after ReleaseInstance destroyed it). Neither locks: callers do not race them.
  static CAccountSetting* instance;
  static CAccountSetting* GetInstance();
  static void ReleaseInstance();

  // Clears both hoteling status records.
  CAccountSetting();
  // Nothing to give back.
  virtual ~CAccountSetting();

  // The host's control messages need nothing from this class: always 0.
  int OnCtrlMessage(unsigned int message, unsigned int param1, unsigned int param2, void* data);

  // 0, or -1 (logged) for a null record or an index other than 0 and 1.
  int GetAccountData(int index, ACCOUNT_DATA* data);
  // Writes every field but account_index, saves the section and broadcasts the change.
  int SetAccountData(int index, ACCOUNT_DATA* data);
  // 0 for an index other than 0 and 1, without reading the store.
  int GetAocEnable(int index);
  // Reads section `index` whatever its value.
  int GetHotelingEnable(int index);
  // The hoteling, status and conference operations answer -1 silently for bad arguments.
  int GetHotelingData(int index, HOTELING_DATA_T* data);
  int SetHotelingData(int index, HOTELING_DATA_T* data);
  int GetHotelingStatus(int index, HOTELING_STATUS_T* status);
  int SetHotelingStatus(int index, HOTELING_STATUS_T* status);
  int GetConferenceData(int index, CONFERENCE_DATA_T* data);

  // Per account, the record SetHotelingStatus copied in (zero at first).
  HOTELING_STATUS_T hoteling_status[2];
};

#endif
