// CPhoneSetting: DSS keys, expansion-module keys, line keys, function keys, softkeys, the
// dial menu and the key type lists, all in section 30 (a module's keys in 40 + m).
#include <stdio.h>
#include <string.h>

#include "platform/runtime.h"
#include "platform/store_lists.h"
#include "settings/tables/Binding.h"
#include "settings/tables/KeyMap.h"
#include "settings/KeyText.h"
#include "settings/PhoneSetting.h"

#include "settings/tables/KeysTables.h"

using namespace ps::tables::keys;

namespace {

// A null record, or one whose key_data is null (its fields are then out of reach), is
// refused with the operation's line before any store call.
bool CheckKeyRecord(const KeyOperation& operation, const SETTING_DATA_T* data) {
  if (data != nullptr && data->key_data != nullptr) return true;
  rl_log_err("%s", operation.null_line);
  return false;
}

// Runs the operation's rows for the key data->key_num when it binds that key; false when it
// does not. `place` receives the key's place when it does.
bool RunKeyRows(const KeyOperation& operation, SETTING_DATA_T* data, KeyPlace* place) {
  const KeyRows* rows = KeyRowsFor(operation, data->key_num, place);
  if (rows == nullptr) return false;
  rows->run(data->key_data, place->section, place->base);
  return true;
}

int RunKeyGetter(const KeyOperation& operation, SETTING_DATA_T* data) {
  if (!CheckKeyRecord(operation, data)) return -1;
  KeyPlace place;
  RunKeyRows(operation, data, &place);
  return 0;
}

int RunKeySetter(const KeyOperation& operation, SETTING_DATA_T* data) {
  if (!CheckKeyRecord(operation, data)) return -1;
  KeyPlace place;
  RunKeyRows(operation, data, &place);
  ps::Run<kKeySetterTail>(data);
  return 0;
}

// An expansion-module key whose type is not allowed is blanked to type code 0.
void BlankKey(Key* key) {
  memset(key, 0, sizeof(*key));
  snprintf(key->type, sizeof(key->type), "%d", 0);
}

// The repair of a key type that is not on the DSS type list: the key's default type, or ""
// for a key number without a default.
void TakeDefaultType(CPhoneSetting* phone, int32_t key_num, Key* key) {
  DEFAULT_DATA_T defaults;
  memset(&defaults, 0, sizeof(defaults));
  defaults.key_num = key_num;
  phone->GetDefaultType(&defaults);
  snprintf(key->type, sizeof(key->type), "%s", defaults.type);
}

}  // namespace

int CPhoneSetting::GetSoftkeyList(SOFTKEY_LIST_T** list) {
  if (list == nullptr) return -1;
  *list = cfg_get_softkey_list();
  return 0;
}

int CPhoneSetting::GetLinekeyList(SOFTKEY_LIST_T** list) {
  if (list == nullptr) return -1;
  *list = cfg_get_linekey_list();
  return 0;
}

int CPhoneSetting::GetFunckeyList(SOFTKEY_LIST_T** list) {
  if (list == nullptr) return -1;
  *list = cfg_get_funckey_list();
  return 0;
}

int CPhoneSetting::GetDsskeyList(SOFTKEY_LIST_T** list) {
  if (list == nullptr) {
    rl_log_info("GetDsskeyList failed, the list is null");
    return -1;
  }
  *list = cfg_get_dsskey_list();
  return 0;
}

int CPhoneSetting::CheckDsskeyType(GENERAL_PROGRAMABLE_KEY_STR_T* key) {
  if (key == nullptr) {
    rl_log_err("CheckDsskeyType failed, the buffer is NULL.");
    return -1;
  }
  SOFTKEY_LIST_T* head = nullptr;
  GetDsskeyList(&head);
  if (head == nullptr) return -1;
  const int32_t code = ps::keys::TypeCodeOf(key->type);
  bool matched = false;
  // The whole list goes back; each node's link is read before the node is freed.
  for (SOFTKEY_LIST_T* node = head; node != nullptr;) {
    SOFTKEY_LIST_T* next = node->next;
    if (node->code == code) matched = true;
    rl_free(node);
    node = next;
  }
  if (!matched) {
    rl_log_err("CheckDsskeyType failed, the type outof range");
    return -1;
  }
  return 0;
}

int CPhoneSetting::GetDsskey(SETTING_DATA_T* data) {
  if (!CheckKeyRecord(kGetDsskey, data)) return -1;
  const int32_t n = data->key_num;
  Key* key = static_cast<Key*>(data->key_data);
  KeyPlace place;
  if (RunKeyRows(kGetDsskey, data, &place) && place.group == ps::keys::KeyGroup::kModule) {
    rl_log_debug("nDsskeyNum = %X, CFG_ID_EM_01 + nExtID = %d", static_cast<unsigned int>(n),
                 place.section);
    rl_log_debug("pDssKeyData->type = %s", key->type);
    rl_log_debug("pDssKeyData->label = %s", key->label);
    rl_log_debug("pDssKeyData->param1 = %s", key->param1);
    rl_log_debug("pDssKeyData->param2 = %s", key->param2);
    rl_log_debug("pDssKeyData->param3 = %s", key->param3);
  }
  if (CheckDsskeyType(key) != 0) {
    if (n < ps::keys::kFirstModuleKey)
      TakeDefaultType(this, n, key);
    else
      BlankKey(key);
  }
  return 0;
}

int CPhoneSetting::SetDsskey(SETTING_DATA_T* data) {
  if (!CheckKeyRecord(kSetDsskey, data)) return -1;
  Key* key = static_cast<Key*>(data->key_data);
  if (CheckDsskeyType(key) != 0) TakeDefaultType(this, data->key_num, key);
  return RunKeySetter(kSetDsskey, data);
}

int CPhoneSetting::GetLinekey(SETTING_DATA_T* data) { return RunKeyGetter(kGetLinekey, data); }
int CPhoneSetting::SetLinekey(SETTING_DATA_T* data) { return RunKeySetter(kSetLinekey, data); }
int CPhoneSetting::GetFunckey(SETTING_DATA_T* data) { return RunKeyGetter(kGetFunckey, data); }
int CPhoneSetting::SetFunckey(SETTING_DATA_T* data) { return RunKeySetter(kSetFunckey, data); }
int CPhoneSetting::GetSoftkey(SETTING_DATA_T* data) { return RunKeyGetter(kGetSoftkey, data); }
int CPhoneSetting::SetSoftkey(SETTING_DATA_T* data) { return RunKeySetter(kSetSoftkey, data); }

int CPhoneSetting::GetDialMenuItem(SETTING_DATA_T* data) {
  if (data == nullptr) {
    rl_log_err("%s failed, the buffer is NULL.", "GetDialMenuItem");
    return -1;
  }
  if (data->key_num != ps::keys::kDialMenuKey) return -1;
  if (data->key_data == nullptr) {
    rl_log_err("%s failed, the buffer is NULL.", "GetDialMenuItem");
    return -1;
  }
  cfg_get_whole_dial_menu_item(data->key_data, DIAL_MENU_SIZE);
  auto* entries = static_cast<DIAL_MENU_ITEM_T*>(data->key_data);
  for (int i = 0; i < DIAL_MENU_ITEM_COUNT; ++i) ps::keys::RepairDialMenuIndex(entries[i].index);
  return 0;
}
