// CPhoneSetting: the programmable keys' factory default types and accounts (section 39).
#include "platform/runtime.h"
#include "settings/tables/Binding.h"
#include "settings/tables/KeyMap.h"
#include "settings/PhoneSetting.h"

#include "settings/tables/KeyDefaultsTables.h"

using namespace ps::tables::key_defaults;


int CPhoneSetting::GetDefaultType(DEFAULT_DATA_T* data) {
  if (data == nullptr) {
    rl_log_err("GetDefaultType failed, the buffer is NULL.");
    return -1;
  }
  int32_t item = 0;
  if (ps::keys::LocateDefault(data->key_num, &item))
    ps::Run<kGetDefaultType>(data, ps::kPassedSection, item);
  return 0;
}

int CPhoneSetting::GetDefaultAccount(DEFAULT_DATA_T* data) {
  if (data == nullptr) {
    rl_log_err("GetDefaultAccount failed, the buffer is NULL.");
    return -1;
  }
  int32_t item = 0;
  if (ps::keys::LocateDefault(data->key_num, &item))
    ps::Run<kGetDefaultAccount>(data, ps::kPassedSection, item);
  return 0;
}
