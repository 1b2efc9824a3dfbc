// CAccountSetting: SIP account bindings (section = account index).
#include "settings/AccountSetting.h"

#include <string.h>

#include "frame/Singleton.h"
#include "platform/bus.h"
#include "platform/runtime.h"
#include "platform/store.h"
#include "settings/Binding.h"

namespace {

// Fields in record order, which is also the order the getter reads them in.
const ps::ItemTable<16> kAccountItems = {{
    PS_INT(ACCOUNT_DATA, value_1, 1, 0),
    PS_TEXT(ACCOUNT_DATA, text_2, 2, 64, ""),
    PS_TEXT(ACCOUNT_DATA, text_3, 3, 64, ""),
    PS_TEXT(ACCOUNT_DATA, text_5, 5, 64, ""),
    PS_TEXT(ACCOUNT_DATA, text_4, 4, 64, ""),
    PS_TEXT(ACCOUNT_DATA, text_6, 6, 64, ""),
    PS_TEXT(ACCOUNT_DATA, server_1_address, 16, 64, ""),
    PS_INT(ACCOUNT_DATA, server_1_port, 18, 5060),
    PS_TEXT(ACCOUNT_DATA, server_2_address, 17, 64, ""),
    PS_INT(ACCOUNT_DATA, server_2_port, 19, 5060),
    PS_INT(ACCOUNT_DATA, value_32, 32, 0),
    PS_TEXT(ACCOUNT_DATA, server_3_address, 33, 64, ""),
    PS_INT(ACCOUNT_DATA, server_3_port, 34, 5060),
    PS_TEXT(ACCOUNT_DATA, server_4_address, 35, 64, ""),
    PS_INT(ACCOUNT_DATA, server_4_port, 36, 5060),
    PS_INT(ACCOUNT_DATA, value_64, 64, 0),
}};
// The setter writes both server addresses before their ports.
const int kAccountWriteOrder[] = {1, 2, 3, 5, 4, 6, 16, 17, 18, 19, 32, 33, 34, 35, 36, 64};

const ps::ItemTable<4> kHotelingItems = {{
    PS_INT(HOTELING_DATA_T, enable, 1088, 0),
    PS_INT(HOTELING_DATA_T, value_1091, 1091, 0),
    PS_TEXT(HOTELING_DATA_T, text_1089, 1089, 64, ""),
    PS_TEXT(HOTELING_DATA_T, text_1090, 1090, 64, ""),
}};
const int kHotelingWriteOrder[] = {1088, 1091, 1089, 1090};

const ps::ItemTable<2> kConferenceItems = {{
    PS_INT(CONFERENCE_DATA_T, value_240, 240, 0),
    PS_TEXT(CONFERENCE_DATA_T, text_241, 241, 64, ""),
}};

const int kAocEnableItem = 1024;
const int kHotelingEnableItem = 1088;
const unsigned int kConfigChanged = 1;

bool ValidAccount(int index) { return index == 0 || index == 1; }

// The two logged checks of the account record operations, record first.
bool CheckAccountArgs(const char* operation, int index, const void* data) {
  if (data == nullptr) {
    rl_log_err("%s failed, the buffer is NULL.", operation);
    return false;
  }
  if (!ValidAccount(index)) {
    rl_log_err("%s failed, invalid account %d.", operation, index);
    return false;
  }
  return true;
}

}  // namespace

CAccountSetting* CAccountSetting::instance = nullptr;

CAccountSetting* CAccountSetting::GetInstance() { return ps::SingletonGet(instance); }
void CAccountSetting::ReleaseInstance() { ps::SingletonRelease(instance); }

CAccountSetting::CAccountSetting() { memset(hoteling_status, 0, sizeof(hoteling_status)); }
CAccountSetting::~CAccountSetting() = default;

int CAccountSetting::OnCtrlMessage(unsigned int, unsigned int, unsigned int, void*) { return 0; }

int CAccountSetting::GetAccountData(int index, ACCOUNT_DATA* data) {
  if (!CheckAccountArgs("GetAccountData", index, data)) return -1;
  data->account_index = index;
  ps::ReadItems(index, data, kAccountItems);
  return 0;
}

int CAccountSetting::SetAccountData(int index, ACCOUNT_DATA* data) {
  if (!CheckAccountArgs("SetAccountData", index, data)) return -1;
  ps::WriteItems(index, data, kAccountItems, kAccountWriteOrder);
  cfg_save(index);
  ipc_broadcast(kConfigChanged, static_cast<unsigned int>(index), 0, nullptr, 0);
  return 0;
}

int CAccountSetting::GetAocEnable(int index) {
  if (!ValidAccount(index)) return 0;
  return cfg_get_int(index, kAocEnableItem, 0);
}

int CAccountSetting::GetHotelingEnable(int index) {
  return cfg_get_int(index, kHotelingEnableItem, 0);
}

int CAccountSetting::GetHotelingData(int index, HOTELING_DATA_T* data) {
  if (!ValidAccount(index) || data == nullptr) return -1;
  ps::ReadItems(index, data, kHotelingItems);
  return 0;
}

int CAccountSetting::SetHotelingData(int index, HOTELING_DATA_T* data) {
  if (!ValidAccount(index) || data == nullptr) return -1;
  ps::WriteItems(index, data, kHotelingItems, kHotelingWriteOrder);
  cfg_save(index);
  return 0;
}

int CAccountSetting::GetHotelingStatus(int index, HOTELING_STATUS_T* status) {
  if (!ValidAccount(index) || status == nullptr) return -1;
  memcpy(status, &hoteling_status[index], sizeof(*status));
  return 0;
}

int CAccountSetting::SetHotelingStatus(int index, HOTELING_STATUS_T* status) {
  if (!ValidAccount(index) || status == nullptr) return -1;
  memcpy(&hoteling_status[index], status, sizeof(*status));
  return 0;
}

int CAccountSetting::GetConferenceData(int index, CONFERENCE_DATA_T* data) {
  if (!ValidAccount(index) || data == nullptr) return -1;
  ps::ReadItems(index, data, kConferenceItems);
  return 0;
}
