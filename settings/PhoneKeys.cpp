// CPhoneSetting: DSS keys, expansion-module keys, line keys, function keys, softkeys, the
// dial menu and the key type lists, all in section 30 (a module's keys in 40 + m).
#include <stdio.h>
#include <string.h>

#include "platform/runtime.h"
#include "platform/store_lists.h"
#include "settings/Binding.h"
#include "settings/KeyMap.h"
#include "settings/KeyText.h"
#include "settings/PhoneSetting.h"

namespace {

using ps::kBase;
using ps::kPassedSection;
using ps::keys::ItemOrder;
using ps::keys::KeyPlace;
using ps::keys::Sides;
using Key = GENERAL_PROGRAMABLE_KEY_STR_T;

// Rows of one key, items counted from the key's first item (its range's formula).
#define KEY_GET(field, k, limit) PS_GET_TEXT(cfg, Key, field, kPassedSection, kBase + (k), limit, "")
#define KEY_SET(field, k) PS_SET_TEXT(cfg, Key, field, kPassedSection, kBase + (k))

constexpr ps::Row kGetDssRows[] = {
    KEY_GET(type, 0, 12), KEY_GET(param1, 1, 512), KEY_GET(param2, 2, 64), KEY_GET(param3, 3, 64),
};
constexpr ps::Row kSetDssRows[] = {
    KEY_SET(type, 0), KEY_SET(param1, 1), KEY_SET(param2, 2), KEY_SET(param3, 3),
};
constexpr ps::Row kGetModuleRows[] = {
    KEY_GET(type, 0, 12),    KEY_GET(label, 1, 64),  KEY_GET(param1, 2, 512),
    KEY_GET(param2, 3, 64),  KEY_GET(param3, 4, 64),
};
constexpr ps::Row kGetLineRows[] = {
    KEY_GET(type, 0, 12),   KEY_GET(param1, 1, 512), KEY_GET(param2, 2, 64),
    KEY_GET(param3, 3, 64), KEY_GET(label, 4, 64),
};
constexpr ps::Row kSetLineRows[] = {
    KEY_SET(type, 0), KEY_SET(param1, 1), KEY_SET(param2, 2), KEY_SET(param3, 3), KEY_SET(label, 4),
};
constexpr ps::Row kGetSoftkeyRows[] = {
    KEY_GET(type, 0, 12),  KEY_GET(param1, 1, 512), KEY_GET(param2, 2, 64),
    KEY_GET(label, 3, 64), KEY_GET(param3, 4, 64),
};
// param3 (item 4) is read but never written.
constexpr ps::Row kSetSoftkeyRows[] = {
    KEY_SET(type, 0), KEY_SET(param1, 1), KEY_SET(param2, 2), KEY_SET(label, 3),
};
constexpr ps::Row kGetSoftkeyExtraRows[] = {
    KEY_GET(type, 0, 12), KEY_GET(param1, 1, 512), KEY_GET(param2, 2, 64),
};
constexpr ps::Row kGetFunctionRows[] = {
    KEY_GET(type, 0, 12), KEY_GET(param1, 1, 512), KEY_GET(param2, 2, 64), KEY_GET(param3, 3, 64),
};
constexpr ps::Row kSetFunctionRows[] = {
    KEY_SET(type, 0), KEY_SET(param1, 1), KEY_SET(param2, 2), KEY_SET(param3, 3),
};
// Key 22 leaves its item 1 (689) unused, key 24 its item 2 (658).
constexpr ps::Row kGetFunctionSkip1Rows[] = {
    KEY_GET(type, 0, 12), KEY_GET(param1, 2, 512), KEY_GET(param2, 3, 64), KEY_GET(param3, 4, 64),
};
constexpr ps::Row kSetFunctionSkip1Rows[] = {
    KEY_SET(type, 0), KEY_SET(param1, 2), KEY_SET(param2, 3), KEY_SET(param3, 4),
};
constexpr ps::Row kGetFunctionSkip2Rows[] = {
    KEY_GET(type, 0, 12), KEY_GET(param1, 1, 512), KEY_GET(param2, 3, 64), KEY_GET(param3, 4, 64),
};
constexpr ps::Row kSetFunctionSkip2Rows[] = {
    KEY_SET(type, 0), KEY_SET(param1, 1), KEY_SET(param2, 3), KEY_SET(param3, 4),
};

// Every key setter ends so, whatever the key number.
constexpr ps::Row kKeySetterTail[] = {
    PS_SAVE(ps::keys::kKeySection),
    PS_CHANGED(ps::keys::kKeySection),
};

// The table an operation runs for the keys of one field order.
struct KeyRows {
  ItemOrder order;
  int (*run)(void* record, int section, int base);
};
#define KEY_ROWS(order, table) {ItemOrder::order, &ps::Run<table>}

// One key operation: the field orders it binds, and its line for a null record.
struct KeyOperation {
  bool setter;
  const char* null_line;
  const KeyRows* bound;
  size_t bound_count;
};
#define KEY_OPERATION(setter, line, bound) {setter, line, bound, sizeof(bound) / sizeof(bound[0])}

constexpr KeyRows kGetDsskeyRows[] = {KEY_ROWS(kDss, kGetDssRows), KEY_ROWS(kModule, kGetModuleRows)};
constexpr KeyRows kSetDsskeyRows[] = {KEY_ROWS(kDss, kSetDssRows)};
constexpr KeyRows kGetLinekeyRows[] = {KEY_ROWS(kLine, kGetLineRows)};
constexpr KeyRows kSetLinekeyRows[] = {KEY_ROWS(kLine, kSetLineRows)};
constexpr KeyRows kGetFunckeyRows[] = {
    KEY_ROWS(kFunction, kGetFunctionRows),
    KEY_ROWS(kFunctionSkip1, kGetFunctionSkip1Rows),
    KEY_ROWS(kFunctionSkip2, kGetFunctionSkip2Rows),
};
constexpr KeyRows kSetFunckeyRows[] = {
    KEY_ROWS(kFunction, kSetFunctionRows),
    KEY_ROWS(kFunctionSkip1, kSetFunctionSkip1Rows),
    KEY_ROWS(kFunctionSkip2, kSetFunctionSkip2Rows),
};
constexpr KeyRows kGetSoftkeyRowsByOrder[] = {
    KEY_ROWS(kSoftkey, kGetSoftkeyRows),
    KEY_ROWS(kSoftkeyExtra, kGetSoftkeyExtraRows),
};
constexpr KeyRows kSetSoftkeyRowsByOrder[] = {KEY_ROWS(kSoftkey, kSetSoftkeyRows)};

constexpr KeyOperation kGetDsskey = KEY_OPERATION(false, "GetDsskey failed, the buffer is NULL", kGetDsskeyRows);
constexpr KeyOperation kSetDsskey = KEY_OPERATION(true, "SetDsskey failed, the buffer is NULL.", kSetDsskeyRows);
constexpr KeyOperation kGetLinekey = KEY_OPERATION(false, "GetLineKey failed, the buffer is NULL", kGetLinekeyRows);
constexpr KeyOperation kSetLinekey = KEY_OPERATION(true, "SetLineKey failed, the buffer is NULL.", kSetLinekeyRows);
constexpr KeyOperation kGetFunckey = KEY_OPERATION(false, "GetFuncKey failed, the buffer is NULL", kGetFunckeyRows);
constexpr KeyOperation kSetFunckey = KEY_OPERATION(true, "SetFunckey failed, the buffer is NULL.", kSetFunckeyRows);
constexpr KeyOperation kGetSoftkey = KEY_OPERATION(false, "GetSoftkey failed, the buffer is NULL.", kGetSoftkeyRowsByOrder);
constexpr KeyOperation kSetSoftkey = KEY_OPERATION(true, "SetSoftkey failed, the buffer is NULL.", kSetSoftkeyRowsByOrder);

// A null record, or one whose key_data is null (its fields are then out of reach), is
// refused with the operation's line before any store call.
bool CheckKeyRecord(const KeyOperation& operation, const SETTING_DATA_T* data) {
  if (data != nullptr && data->key_data != nullptr) return true;
  rl_log_err("%s", operation.null_line);
  return false;
}

// The operation's rows for keys of field order `order`, null when it binds none.
const KeyRows* RowsFor(const KeyOperation& operation, ItemOrder order) {
  for (const KeyRows* rows = operation.bound; rows != operation.bound + operation.bound_count; ++rows)
    if (rows->order == order) return rows;
  return nullptr;
}

// Runs the operation's rows for the key data->key_num when it binds that key; false when it
// does not. `place` receives the key's place when it does.
bool RunKeyRows(const KeyOperation& operation, SETTING_DATA_T* data, KeyPlace* place) {
  const Sides other_side = operation.setter ? Sides::kGetOnly : Sides::kSetOnly;
  for (const ps::keys::KeyRange& range : ps::keys::kKeyRanges) {
    if (!ps::keys::InRange(range, data->key_num) || range.sides == other_side) continue;
    const KeyRows* rows = RowsFor(operation, range.order);
    if (rows == nullptr) continue;
    *place = ps::keys::PlaceIn(range, data->key_num);
    rows->run(data->key_data, place->section, place->base);
    return true;
  }
  return false;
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
