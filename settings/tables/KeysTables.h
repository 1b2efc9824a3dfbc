// Item tables shared by the library, which runs them, and the tool, which builds its views
// of the records from them (not installed).
#ifndef SETTINGS_TABLES_KEYS_TABLES_H
#define SETTINGS_TABLES_KEYS_TABLES_H

#include "settings/tables/Binding.h"
#include "settings/PhoneSetting.h"
#include "settings/tables/KeyMap.h"

namespace ps::tables::keys {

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
  const ps::Row* rows;  // the table `run` runs, for views that describe it
  size_t row_count;
};
// Only the library runs the rows; a view that includes this header describes them.
#ifdef PS_BUILDING_LIBRARY
#define KEY_RUN(table) &ps::Run<table>
#else
#define KEY_RUN(table) nullptr
#endif
#define KEY_ROWS(order, table) \
  {ItemOrder::order, KEY_RUN(table), table, sizeof(table) / sizeof(table[0])}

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

// The rows an operation runs for key `n`, and the key's place; null when it binds no such key.
inline const KeyRows* KeyRowsFor(const KeyOperation& operation, int32_t n, KeyPlace* place) {
  const Sides other_side = operation.setter ? Sides::kGetOnly : Sides::kSetOnly;
  for (const ps::keys::KeyRange& range : ps::keys::kKeyRanges) {
    if (!ps::keys::InRange(range, n) || range.sides == other_side) continue;
    for (const KeyRows* rows = operation.bound; rows != operation.bound + operation.bound_count;
         ++rows) {
      if (rows->order != range.order) continue;
      *place = ps::keys::PlaceIn(range, n);
      return rows;
    }
  }
  return nullptr;
}

}  // namespace ps::tables::keys

#endif
