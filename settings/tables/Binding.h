// Item tables: every record operation is one table of store calls, rows in the order the calls
// are made. A row names its call (with its family: cfg_, network_, setting_), its section, its
// item, the record field it reads or fills, its read limit and its default; rows may also save a
// section or broadcast a change, so a setter's whole run, tail included, is data. One engine
// runs every table: Run<table> for the library's constexpr tables (each row compiles down to its
// store call), RunItems for a table known only at run time.
//
// Writing an operation:
//   constexpr ps::Row kGetVpnData[] = {
//       PS_GET_TEXT(network, VPN_STR, text_147, 17, 147, 64, ""),
//   };
//   constexpr ps::Row kSetVpnData[] = {
//       PS_SET_TEXT(network, VPN_STR, text_147, 17, 147),
//       PS_SAVE(17),
//       PS_CHANGED(17),
//   };
//   ps::Run<kSetVpnData>(data);
//
// Sections and items may come from the operation: kPassedSection is the section it passes (an
// account index, an expansion module's 40 + n), and kBase + k is item k after the base it
// passes (a key's first item). A row may run a sub-table once per element of an array field
// (PS_EACH), for int arrays and arrays of sub-records.
#ifndef SETTINGS_TABLES_BINDING_H
#define SETTINGS_TABLES_BINDING_H

#include <limits.h>
#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include <utility>

#include "platform/bus.h"
#include "platform/runtime.h"
#include "platform/store.h"

namespace ps {

// The store call of a row.
enum class Call : uint8_t {
  kGetInt,        // cfg_get_int into an int32 field
  kGetText,       // <family>_get_string into a char field, at most `limit` bytes with the NUL
  kGetDecimal,    // <family>_get_string of a decimal text, kept in an int32 field (saturated)
  kSetInt,        // cfg_set_int from an int32 field
  kSetText,       // <family>_set_string from a char field, never read past the field
  kSetDecimal,    // <family>_set_string of an int32 field's decimal text
  kSetConstInt,   // cfg_set_int of the row's default
  kSetConstText,  // <family>_set_string of the row's default text
  kSave,          // cfg_save(section)
  kForceSave,     // cfg_force_save(section)
  kBroadcast,     // ipc_broadcast(item, section, 0, null, 0): item is the message
  kEach,          // the sub-table once per element of an array field
};

// The store's three families of text calls; integers always go through cfg_.
enum class Family : uint8_t { cfg, network, setting };

// Section of a row: the one the operation passes.
constexpr int kPassedSection = INT_MIN;
// Item kBase + k: item k after the base the operation passes. Absolute items stay below it.
constexpr int kBase = 1 << 24;

// Bus messages of the configuration-changed and status-changed broadcasts.
constexpr int kConfigChanged = 1;
constexpr int kStatusChanged = 2;

// Widest decimal text a kGetDecimal row reads (its limit, terminator included).
constexpr int kDecimalTextMax = 32;

struct Row {
  Call call;
  Family family;
  int section;         // a store section, or kPassedSection
  int item;            // a store item, or kBase + k; a broadcast's message
  uint32_t offset;     // of the field in the record
  uint32_t width;      // of the field in bytes
  int limit;           // read limit of a text, terminator included: 1..width
  int def_int;         // default of an int read; value of a constant int write
  const char* def_text;  // default of a text read; value of a constant text write
  // kEach only: the element's own table, run for each of `count` elements `stride` bytes
  // apart, element i addressing items from `item` + i * item_step.
  const Row* sub;
  uint32_t sub_rows;
  uint32_t count;
  uint32_t stride;
  int item_step;
  // The record field the row reads or fills, as its declaration names it ("" for none): the
  // description a view of the record (the tool, its describe and JSON) is built from.
  const char* name;
};

// Runs `rows` in order on `record` (read from or written to, as each row's call says), with
// `section` and `base` for the rows that take them from the operation.
// Returns the result of the table's last broadcast, else 0; other store results are not looked
// at, as every binding ignores them.
int RunItems(const Row* rows, size_t row_count, void* record, int section = kPassedSection,
             int base = 0);

template <size_t N>
int RunItems(const Row (&rows)[N], void* record, int section = kPassedSection, int base = 0) {
  return RunItems(rows, N, record, section, base);
}

// The same run with the table fixed at compile time: each row becomes its store call alone,
// as if written by hand. For the library's own operations, whose tables are constexpr.
template <const auto& rows>
int Run(void* record, int section = kPassedSection, int base = 0);

// The usual record operation: a null record (or buffer) gives -1 before any store call, after
// the error line `failure` when one is given; otherwise the rows run and the result is 0.
template <size_t N>
int RunRecord(const Row (&rows)[N], void* record, const char* failure = nullptr);
// The value a one-int table reads (a flag or number getter).
template <size_t N>
int32_t RunInt(const Row (&rows)[N], int section = kPassedSection, int base = 0);

// Saturating decimal value of a text held in a field of `width` bytes, read as the C library's
// atoi does (leading white space, one sign, digits up to the first other character; no digits
// is 0), never past the field.
int32_t DecimalOf(const char* text, size_t width);

namespace detail {

// Not constexpr: a table whose row breaks a rule below fails to compile.
int RowBreaksItsField();

template <class T>
struct TextField {};
template <size_t N>
struct TextField<char[N]> {
  static constexpr size_t width = N;
};

template <class T>
struct ArrayField {};
template <class T, size_t N>
struct ArrayField<T[N]> {
  static constexpr size_t count = N;
  static constexpr size_t stride = sizeof(T);
};

template <class T>
constexpr uint32_t IntWidth() {
  return sizeof(T) == 4 && T(-1) < T(0) ? 4 : RowBreaksItsField();
}
constexpr int Limit(int limit, size_t width) {
  return limit > 0 && static_cast<size_t>(limit) <= width ? limit : RowBreaksItsField();
}
constexpr int DecimalLimit(int limit) {
  return limit > 0 && limit <= kDecimalTextMax ? limit : RowBreaksItsField();
}

// A caller's text may fill its field without a terminator: then only the field's bytes go out.
void SetTextField(Family family, int section, int item, const char* field, size_t width);
void SetDecimal(Family family, int section, int item, int32_t value);
int32_t GetDecimal(Family family, int section, int item, int limit, const char* def);

inline int GetString(Family family, int section, int item, char* buffer, int size,
                     const char* def) {
  switch (family) {
    case Family::network:
      return network_get_string(section, item, buffer, size, def);
    case Family::setting:
      return setting_get_string(section, item, buffer, size, def);
    case Family::cfg:
      break;
  }
  return cfg_get_string(section, item, buffer, size, def);
}

inline int SetString(Family family, int section, int item, const char* text) {
  switch (family) {
    case Family::network:
      return network_set_string(section, item, text);
    case Family::setting:
      return setting_set_string(section, item, text);
    case Family::cfg:
      break;
  }
  return cfg_set_string(section, item, text);
}

// One row's store call. Inlined with a constant row, the switches fold away and the call is
// all that is left.
__attribute__((always_inline)) inline void RunRow(const Row& row, char* record, int section,
                                                  int base, int* result) {
  const int s = row.section == kPassedSection ? section : row.section;
  const int item = row.item >= kBase / 2 ? base + (row.item - kBase) : row.item;
  char* field = record + row.offset;
  int32_t value;
  switch (row.call) {
    case Call::kGetInt:
      value = cfg_get_int(s, item, row.def_int);
      memcpy(field, &value, sizeof(value));
      break;
    case Call::kGetText:
      GetString(row.family, s, item, field, row.limit, row.def_text);
      break;
    case Call::kGetDecimal:
      value = GetDecimal(row.family, s, item, row.limit, row.def_text);
      memcpy(field, &value, sizeof(value));
      break;
    case Call::kSetInt:
      memcpy(&value, field, sizeof(value));
      cfg_set_int(s, item, value);
      break;
    case Call::kSetText:
      SetTextField(row.family, s, item, field, row.width);
      break;
    case Call::kSetDecimal:
      memcpy(&value, field, sizeof(value));
      SetDecimal(row.family, s, item, value);
      break;
    case Call::kSetConstInt:
      cfg_set_int(s, item, row.def_int);
      break;
    case Call::kSetConstText:
      SetString(row.family, s, item, row.def_text);
      break;
    case Call::kSave:
      cfg_save(s);
      break;
    case Call::kForceSave:
      cfg_force_save(s);
      break;
    case Call::kBroadcast:
      *result = ipc_broadcast(static_cast<unsigned int>(row.item), static_cast<unsigned int>(s),
                              0, nullptr, 0);
      break;
    case Call::kEach:
      for (uint32_t i = 0; i < row.count; ++i) {
        const int element = RunItems(row.sub, row.sub_rows, field + i * row.stride, s,
                                     item + static_cast<int>(i) * row.item_step);
        if (element != 0) *result = element;
      }
      break;
  }
}

template <const auto& rows, size_t... I>
int RunFixed(char* record, int section, int base, std::index_sequence<I...>) {
  int result = 0;
  (RunRow(rows[I], record, section, base, &result), ...);
  return result;
}

}  // namespace detail

template <size_t N>
int RunRecord(const Row (&rows)[N], void* record, const char* failure) {
  if (record == nullptr) {
    if (failure != nullptr) rl_log_err("%s", failure);
    return -1;
  }
  RunItems(rows, record);
  return 0;
}

template <size_t N>
int32_t RunInt(const Row (&rows)[N], int section, int base) {
  int32_t value = 0;
  RunItems(rows, &value, section, base);
  return value;
}

template <const auto& rows>
int Run(void* record, int section, int base) {
  constexpr size_t kRows = sizeof(rows) / sizeof(rows[0]);
  return detail::RunFixed<rows>(static_cast<char*>(record), section, base,
                                std::make_index_sequence<kRows>{});
}

}  // namespace ps

// A record whose getter and setter are its two tables alone: a null record is one error line
// and -1, else the rows run and the result is 0. Expanded over an area's list of such records
// (PS_<AREA>_TABLE_RECORDS in settings/tables/), whose verb and help line the tool reads.
#define PS_TABLE_RECORD_OPERATIONS(Class, verb, help, Record, get, set, get_rows, set_rows) \
  int Class::get(Record* data) {                                                          \
    return ::ps::RunRecord(get_rows, data, #get " failed, the buffer is NULL.");          \
  }                                                                                       \
  int Class::set(Record* data) {                                                          \
    return ::ps::RunRecord(set_rows, data, #set " failed, the buffer is NULL.");          \
  }

#define PS_MEMBER_TYPE(Record, field) decltype(static_cast<Record*>(nullptr)->field)
#define PS_TEXT_WIDTH(Record, field) \
  static_cast<uint32_t>(::ps::detail::TextField<PS_MEMBER_TYPE(Record, field)>::width)
#define PS_INT_WIDTH(Record, field) ::ps::detail::IntWidth<PS_MEMBER_TYPE(Record, field)>()

// An int32 field and its item, read with cfg_get_int and its default / written with cfg_set_int.
#define PS_GET_INT(Record, field, section, item, def)                                     \
  {::ps::Call::kGetInt, ::ps::Family::cfg, section, item, offsetof(Record, field),         \
   PS_INT_WIDTH(Record, field), 0, def, nullptr, nullptr, 0, 0, 0, 0, #field}
#define PS_SET_INT(Record, field, section, item)                                          \
  {::ps::Call::kSetInt, ::ps::Family::cfg, section, item, offsetof(Record, field),         \
   PS_INT_WIDTH(Record, field), 0, 0, nullptr, nullptr, 0, 0, 0, 0, #field}
// A char field and its item through family `fam` (cfg, network or setting).
#define PS_GET_TEXT(fam, Record, field, section, item, limit, def)                        \
  {::ps::Call::kGetText, ::ps::Family::fam, section, item, offsetof(Record, field),        \
   PS_TEXT_WIDTH(Record, field), ::ps::detail::Limit(limit, PS_TEXT_WIDTH(Record, field)),  \
   0, def, nullptr, 0, 0, 0, 0, #field}
#define PS_SET_TEXT(fam, Record, field, section, item)                                    \
  {::ps::Call::kSetText, ::ps::Family::fam, section, item, offsetof(Record, field),        \
   PS_TEXT_WIDTH(Record, field), 0, 0, nullptr, nullptr, 0, 0, 0, 0, #field}
// An int32 field kept in the store as a decimal text.
#define PS_GET_DECIMAL(fam, Record, field, section, item, limit, def)                     \
  {::ps::Call::kGetDecimal, ::ps::Family::fam, section, item, offsetof(Record, field),     \
   PS_INT_WIDTH(Record, field), ::ps::detail::DecimalLimit(limit), 0, def, nullptr, 0, 0, 0, \
   0, #field}
#define PS_SET_DECIMAL(fam, Record, field, section, item)                                 \
  {::ps::Call::kSetDecimal, ::ps::Family::fam, section, item, offsetof(Record, field),     \
   PS_INT_WIDTH(Record, field), 0, 0, nullptr, nullptr, 0, 0, 0, 0, #field}
// A value of the operation's own, not from the record.
#define PS_SET_CONST_INT(section, item, value)                                               \
  {::ps::Call::kSetConstInt, ::ps::Family::cfg, section, item, 0, 0, 0, value, nullptr,       \
   nullptr, 0, 0, 0, 0, ""}
#define PS_SET_CONST_TEXT(fam, section, item, text)                                          \
  {::ps::Call::kSetConstText, ::ps::Family::fam, section, item, 0, 0, 0, 0, text, nullptr, 0, \
   0, 0, 0, ""}
// One value alone: the "record" is the int32 or the caller's buffer of `limit` bytes itself.
#define PS_GET_ONE_INT(section, item, def)                                                   \
  {::ps::Call::kGetInt, ::ps::Family::cfg, section, item, 0, 4, 0, def, nullptr, nullptr, 0, \
   0, 0, 0, ""}
#define PS_SET_ONE_INT(section, item)                                                        \
  {::ps::Call::kSetInt, ::ps::Family::cfg, section, item, 0, 4, 0, 0, nullptr, nullptr, 0, 0, \
   0, 0, ""}
#define PS_GET_ONE_TEXT(fam, section, item, limit, def)                                      \
  {::ps::Call::kGetText, ::ps::Family::fam, section, item, 0, limit, limit, 0, def, nullptr, \
   0, 0, 0, 0, ""}
// The tail of a setter.
#define PS_SAVE(section)                                                                     \
  {::ps::Call::kSave, ::ps::Family::cfg, section, 0, 0, 0, 0, 0, nullptr, nullptr, 0, 0, 0, \
   0, ""}
#define PS_FORCE_SAVE(section)                                                               \
  {::ps::Call::kForceSave, ::ps::Family::cfg, section, 0, 0, 0, 0, 0, nullptr, nullptr, 0, 0, \
   0, 0, ""}
#define PS_BROADCAST(message, param1)                                                        \
  {::ps::Call::kBroadcast, ::ps::Family::cfg, param1, message, 0, 0, 0, 0, nullptr, nullptr, \
   0, 0, 0, 0, ""}
// ipc_broadcast(1, section, 0, null, 0): the configuration of `section` changed.
#define PS_CHANGED(section) PS_BROADCAST(::ps::kConfigChanged, section)
// The rows `sub` (fields at offsets within one element) once per element of the array field,
// element i addressing items from `first_item` + i * item_step.
#define PS_EACH(Record, field, sub, section, first_item, item_step)                          \
  {::ps::Call::kEach, ::ps::Family::cfg, section, first_item, offsetof(Record, field),        \
   sizeof(PS_MEMBER_TYPE(Record, field)), 0, 0, nullptr, sub,                                 \
   static_cast<uint32_t>(sizeof(sub) / sizeof(::ps::Row)),                                    \
   static_cast<uint32_t>(::ps::detail::ArrayField<PS_MEMBER_TYPE(Record, field)>::count),     \
   static_cast<uint32_t>(::ps::detail::ArrayField<PS_MEMBER_TYPE(Record, field)>::stride),    \
   item_step, #field}

namespace ps {
// The element tables of an int array field (PS_EACH): element i is item first_item + i *
// item_step of the section, read with the default 0.
constexpr Row kGetIntElement[] = {PS_GET_ONE_INT(kPassedSection, kBase, 0)};
constexpr Row kSetIntElement[] = {PS_SET_ONE_INT(kPassedSection, kBase)};
}  // namespace ps

#endif
