// CPhoneSetting: the programmable keys' factory default types and accounts (section 39).
#include "platform/runtime.h"
#include "settings/Binding.h"
#include "settings/KeyMap.h"
#include "settings/PhoneSetting.h"

namespace {

using ps::keys::kDefaultSection;

// Item kBase is the key's type item t from the default table.
constexpr ps::Row kGetDefaultType[] = {
    PS_GET_TEXT(cfg, DEFAULT_DATA_T, type, kDefaultSection, ps::kBase + ps::keys::kDefaultTypeItem, 12, ""),
};
constexpr ps::Row kGetDefaultAccount[] = {
    PS_GET_TEXT(cfg, DEFAULT_DATA_T, account, kDefaultSection, ps::kBase + ps::keys::kDefaultAccountItem, 64, ""),
};

}  // namespace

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
