// CAccountSetting: SIP account bindings (section = account index).
#include "settings/AccountSetting.h"

#include <string.h>

#include "frame/Singleton.h"
#include "platform/runtime.h"
#include "settings/tables/Binding.h"

#include "settings/tables/AccountTables.h"

using namespace ps::tables::account;

namespace {

// The index is used both as a store section and as a subscript of hoteling_status, which has two
// elements. Accepting a further account here means enlarging that array as well.
bool ValidAccount(int index) { return index == 0 || index == 1; }

// The two logged checks of the account record operations, record first.
bool CheckAccountArgs(const char* operation, int index, const void* data) {
  // A null record is reported before the index is looked at, so a call with both wrong logs only
  // the buffer line.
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

// Starts null; GetInstance and ReleaseInstance both hand this same pointer to the singleton
// helpers.
CAccountSetting* CAccountSetting::instance = nullptr;

CAccountSetting* CAccountSetting::GetInstance() { return ps::SingletonGet(instance); }
void CAccountSetting::ReleaseInstance() { ps::SingletonRelease(instance); }

// The status lives only in this object and is never loaded from the store, so without the clearing
// a GetHotelingStatus before the first SetHotelingStatus would copy out indeterminate bytes.
CAccountSetting::CAccountSetting() { memset(hoteling_status, 0, sizeof(hoteling_status)); }
CAccountSetting::~CAccountSetting() = default;

// Ignores its arguments and answers 0 for every message.
int CAccountSetting::OnCtrlMessage(unsigned int, unsigned int, unsigned int, void*) { return 0; }

int CAccountSetting::GetAccountData(int index, ACCOUNT_DATA* data) {
  // Returning here leaves the caller's record untouched, account_index included.
  if (!CheckAccountArgs("GetAccountData", index, data)) return -1;
  // No row of the table fills this field, so it is set by hand.
  data->account_index = index;
  // The index replaces kPassedSection in each row. For index 1 the server_1_port row becomes
  // cfg_get_int(1, 18, 5060), so an unset port reads as 5060.
  ps::Run<kGetAccountData>(data, index);
  return 0;
}

// The index argument alone picks the section; data->account_index is not consulted. A record read
// from account 0 can therefore be written to account 1 by passing 1.
int CAccountSetting::SetAccountData(int index, ACCOUNT_DATA* data) {
  if (!CheckAccountArgs("SetAccountData", index, data)) return -1;
  // Rows run in table order, so the save and then the broadcast come after all the field writes.
  // The broadcast's result, which Run returns, is dropped: 0 means the arguments were accepted,
  // not that the store or bus succeeded.
  ps::Run<kSetAccountData>(data, index);
  return 0;
}

int CAccountSetting::GetAocEnable(int index) {
  // The 0 given here looks the same as a stored 0, so callers cannot tell a bad index from a
  // cleared flag.
  if (!ValidAccount(index)) return 0;
  int32_t enable = 0;
  ps::Run<kGetAocEnable>(&enable, index);
  return enable;
}

// Fetches the flag alone, sparing the caller a whole HOTELING_DATA_T; for accounts 0 and 1 it is
// the value GetHotelingData puts in enable.
int CAccountSetting::GetHotelingEnable(int index) {
  int32_t enable = 0;
  ps::Run<kGetHotelingEnable>(&enable, index);
  return enable;
}

int CAccountSetting::GetHotelingData(int index, HOTELING_DATA_T* data) {
  if (!ValidAccount(index) || data == nullptr) return -1;
  ps::Run<kGetHotelingData>(data, index);
  return 0;
}

int CAccountSetting::SetHotelingData(int index, HOTELING_DATA_T* data) {
  if (!ValidAccount(index) || data == nullptr) return -1;
  // The whole record is written, so a caller changing one field should fill the rest first, for
  // instance with GetHotelingData.
  ps::Run<kSetHotelingData>(data, index);
  return 0;
}

int CAccountSetting::GetHotelingStatus(int index, HOTELING_STATUS_T* status) {
  if (!ValidAccount(index) || status == nullptr) return -1;
  // Copies the 68 bytes out, so the caller's record stays independent of later SetHotelingStatus
  // calls.
  memcpy(status, &hoteling_status[index], sizeof(*status));
  return 0;
}

int CAccountSetting::SetHotelingStatus(int index, HOTELING_STATUS_T* status) {
  if (!ValidAccount(index) || status == nullptr) return -1;
  // Replaces the account's status in memory only: nothing is saved or broadcast, and the value
  // goes when the object does.
  memcpy(&hoteling_status[index], status, sizeof(*status));
  return 0;
}

int CAccountSetting::GetConferenceData(int index, CONFERENCE_DATA_T* data) {
  if (!ValidAccount(index) || data == nullptr) return -1;
  // Both values come from the account's own section; for index 0 the rows read items 240 and 241
  // of section 0.
  ps::Run<kGetConferenceData>(data, index);
  return 0;
}
