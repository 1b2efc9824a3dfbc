// CAutopSetting: auto-provisioning settings and the redirect service.
#ifndef REMOTE_AUTOPSETTING_H
#define REMOTE_AUTOPSETTING_H

#include "frame/Export.h"
#include "platform/types.h"

// The provisioning record of section 16 as GetAutopData fills it and SetAutopData stores it.
// The reserved spans belong to the record but are neither read nor written here.
typedef struct AUTOP_STR {
  char server_url[256];   // item 1
  char user_name[64];     // item 2
  char password[64];      // item 3
  char reserved_384[25];
  char item16_text[64];   // item 16
  char item17_text[76];   // item 17; only its first 12 bytes are read or written here
  char item18_text[12];   // item 18
} AUTOP_STR;
// The bytes of AUTOP_STR::item17_text that GetAutopData fills and SetAutopData stores.
inline constexpr int kAutopItem17Used = 12;

// Custom provisioning parameters as a client stages them before committing.
typedef struct AUTOP_CUSTOMED_PARAMS_LIST_T {
  char reserved_0[128];
  char server_url[256];   // committed to item 1
  char user_name[64];     // item 2
  char password[64];      // item 3
  char item32_text[64];   // item 32
  char item33_text[64];   // item 33
  char reserved_640[68];
} AUTOP_CUSTOMED_PARAMS_LIST_T;

// Auto-provisioning settings (section 16), the staged custom parameters and the redirect
// service. Runs on the caller's thread without a lock; the redirect calls block on the transfer.
class PS_EXPORT CAutopSetting {
 public:
  // The process-wide object, made while the library loads; GetInstance answers it (a fresh
  // one after ReleaseInstance destroyed it). Neither locks: callers do not race them.
  static CAutopSetting* instance;
  static CAutopSetting* GetInstance();
  static void ReleaseInstance();

  CAutopSetting();
  virtual ~CAutopSetting();

  // The host's control messages need nothing from this class: always 0.
  int OnCtrlMessage(unsigned int message, unsigned int param1, unsigned int param2, void* data);

  // Items 1, 2, 3, 16, 17, 18 of section 16; 0, or -1 for a null record.
  int GetAutopData(AUTOP_STR* data);
  // Items 1, 2, 3, 17, 18, 16, then saved and announced; 0, or -1 for a null record.
  int SetAutopData(AUTOP_STR* data);
  // Stages a whole parameter record; 0, or -1 for a null record.
  int SetAutopCustomData(AUTOP_CUSTOMED_PARAMS_LIST_T* params);
  // Stages a user name and password (63 characters each at most); -1 when either is null.
  int SetAutopCustomData(const char* user_name, const char* password);
  // Commits the staged parameters, keeping the previous ones in items 1280 to 1284. Always 0.
  int SaveAutopCustomData();

  // The run type and running state the provisioning client keeps here; never stored.
  void SetAutopRunType(int type);
  int GetAutopRunType();
  void SetAutopRunningState(int state);
  int GetAutopRunningState();

  // Asks the redirect service for this device's provisioning server. 0 answer stored as the
  // server URL; 1 stored and that server asks for authentication; -1 no usable answer. Blocks.
  int SendRedirectRequest();
  // 1 when the provisioning server asks for authentication, else 0. Blocks.
  int CheckIfNeedAuth();
  // As the exported StrReplace: 1 done, 0 for a null argument.
  int StrReplace(char* text, int size, const char* search, const char* replacement);
  // Cuts `text` at its first carriage return or line feed; null for a null text.
  char* StrTrimCRLF(char* text);

  // The parameters staged by SetAutopCustomData until SaveAutopCustomData commits them.
  AUTOP_CUSTOMED_PARAMS_LIST_T custom_params;
  // Kept for the provisioning client in memory only; nothing here interprets them.
  int32_t run_type;
  int32_t running_state;
};

#endif
