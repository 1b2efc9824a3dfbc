// Programmable key records: DSS and expansion-module keys, line keys, function keys and the
// dial menu, each named by its key number; and the key type lists kept in the store.
#include <cstdio>
#include <string>

#include "platform/runtime.h"

#include "settings/tables/KeyMap.h"
#include "settings/tables/KeyDefaultsTables.h"
#include "settings/tables/KeysTables.h"
#include "settings/PhoneSetting.h"
#include "tools/phonesetting/records/Records.h"

CLI_SUBRECORD(DIAL_MENU_ITEM_T, CLI_FIELD(DIAL_MENU_ITEM_T, index), CLI_FIELD(DIAL_MENU_ITEM_T, text));

namespace {

using Key = GENERAL_PROGRAMABLE_KEY_STR_T;

CPhoneSetting* Phone() { return CPhoneSetting::GetInstance(); }

namespace rows = ps::tables::keys;

// The type codes a key list of the store holds now, as "0|13|15".
template <int (CPhoneSetting::*list)(SOFTKEY_LIST_T**)>
std::string KeyTypes() {
  SOFTKEY_LIST_T* head = nullptr;
  (Phone()->*list)(&head);
  std::string codes;
  for (SOFTKEY_LIST_T* node = head; node != nullptr;) {
    SOFTKEY_LIST_T* next = node->next;
    codes += (codes.empty() ? "" : "|") + std::to_string(node->code);
    rl_free(node);
    node = next;
  }
  return codes;
}
cli::FieldRule TypeRule(std::string (*types)()) {
  cli::FieldRule rule{"type", cli::ValueKind::Choice};
  rule.choices_of = types;
  return rule;
}

// The rows a key operation runs for a key number, as the library picks them.
template <const rows::KeyOperation& operation>
bool PickKeyRows(int key_num, cli::Part* part, int* section, int* base) {
  ps::keys::KeyPlace place;
  const rows::KeyRows* picked = rows::KeyRowsFor(operation, key_num, &place);
  if (picked == nullptr) return false;
  *part = cli::Part{picked->rows, picked->row_count, 0, nullptr};
  *section = place.section;
  *base = place.base;
  return true;
}
template <const rows::KeyOperation& operation>
std::vector<cli::Part> KeyTables() {
  std::vector<cli::Part> tables;
  for (size_t i = 0; i < operation.bound_count; ++i)
    tables.push_back({operation.bound[i].rows, operation.bound[i].row_count, 0, nullptr});
  return tables;
}
// A DSS key whose stored type is not on the DSS type list takes its default type, read from
// the default table (an expansion-module key is blanked instead).
bool PickDefaultType(int key_num, cli::Part* part, int* section, int* base) {
  int32_t item = 0;
  if (key_num >= ps::keys::kFirstModuleKey || !ps::keys::LocateDefault(key_num, &item))
    return false;
  *part = cli::Rows(ps::tables::key_defaults::kGetDefaultType);
  *section = ps::kPassedSection;
  *base = item;
  return true;
}
cli::Part DefaultTypePart() {
  cli::Part part{nullptr, 0, 0, nullptr};
  part.pick = PickDefaultType;
  part.all = [] { return std::vector<cli::Part>(); };
  return part;
}

template <const rows::KeyOperation& operation>
cli::Part KeyPart() {
  cli::Part part{nullptr, 0, 0, nullptr};
  part.pick = PickKeyRows<operation>;
  part.all = KeyTables<operation>;
  return part;
}

// The key operations take the key number beside the record.
template <int (CPhoneSetting::*operation)(SETTING_DATA_T*)>
int OnKey(int key_num, void* record) {
  SETTING_DATA_T data{key_num, record};
  return (Phone()->*operation)(&data);
}

// Expansion modules the tool offers: module m's keys are m * 256 + 64 + k, k below 192 (a low
// byte below 64 names no key of the module).
constexpr int kModules = 6;
constexpr int kModuleKeys = 256 - ps::keys::kFirstModuleKey;

cli::IndexSet DssKeys() {
  cli::IndexSet keys = cli::Range(48, 57);
  const cli::IndexSet modules = cli::Blocks(kModules, 256, ps::keys::kFirstModuleKey, kModuleKeys);
  keys.ranges.insert(keys.ranges.end(), modules.ranges.begin(), modules.ranges.end());
  return keys;
}

// The library writes DSS keys 48..57 only; an expansion-module key would be saved unchanged.
int SetDssKey(int key_num, void* record) {
  if (key_num >= ps::keys::kFirstModuleKey) {
    std::fprintf(stderr, "phonesetting: expansion-module keys are read-only; DSS keys 48..57 take a set\n");
    return -1;
  }
  return OnKey<&CPhoneSetting::SetDsskey>(key_num, record);
}

const cli::RecordDescription kDssKey = {
    "dsskey", "a DSS key (48..57) or an expansion-module key (m*256+64+k, shown only)", DssKeys(),
    sizeof(Key), OnKey<&CPhoneSetting::GetDsskey>, SetDssKey,
    {},
    {KeyPart<rows::kGetDsskey>(), DefaultTypePart()},
    {KeyPart<rows::kSetDsskey>()},
    {TypeRule(KeyTypes<&CPhoneSetting::GetDsskeyList>)}};
PS_CLI_RECORD(kDssKey);

const cli::RecordDescription kLineKey = {
    "linekey", "a line key (40..47)", cli::Range(40, 47), sizeof(Key),
    OnKey<&CPhoneSetting::GetLinekey>, OnKey<&CPhoneSetting::SetLinekey>,
    {},
    {KeyPart<rows::kGetLinekey>()},
    {KeyPart<rows::kSetLinekey>()},
    {TypeRule(KeyTypes<&CPhoneSetting::GetLinekeyList>)}};
PS_CLI_RECORD(kLineKey);

const cli::RecordDescription kFuncKey = {
    "funckey", "a function key (read-only)", cli::Indices({17, 18, 19, 22, 24, 27, 31, 39}), sizeof(Key),
    OnKey<&CPhoneSetting::GetFunckey>, nullptr,
    {},
    {KeyPart<rows::kGetFunckey>()}};
PS_CLI_RECORD(kFuncKey);

struct DialMenu {
  DIAL_MENU_ITEM_T entry[DIAL_MENU_ITEM_COUNT];
};

const cli::RecordDescription kDialMenu = {
    "dialmenu", "the dial menu's eight entries (read-only)", cli::kNoIndex, sizeof(DialMenu),
    [](int, void* record) { return OnKey<&CPhoneSetting::GetDialMenuItem>(ps::keys::kDialMenuKey, record); },
    nullptr,
    {
        CLI_FIELD(DialMenu, entry),
    }};
PS_CLI_RECORD(kDialMenu);

// The store's own key type lists; while one is empty the host's shipped list answers.
const cli::ListDescription kDssKeyTypes = {"dsskeytype", "DSS key types allowed (the store's own)", "dsskey_type"};
PS_CLI_LIST(kDssKeyTypes);
const cli::ListDescription kLineKeyTypes = {"linekeytype", "line key types (the store's own)", "linekey_type"};
PS_CLI_LIST(kLineKeyTypes);
const cli::ListDescription kFuncKeyTypes = {"funckeytype", "function key types (the store's own)", "funckey_type"};
PS_CLI_LIST(kFuncKeyTypes);
const cli::ListDescription kSoftkeyTypes = {"softkeytype", "softkey types (the store's own)", "softkey_type"};
PS_CLI_LIST(kSoftkeyTypes);

}  // namespace
