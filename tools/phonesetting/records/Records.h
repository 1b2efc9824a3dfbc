// The record table: each settings record and each list the tool can show and change,
// described once and served by generic verbs:
//   RECORD show [N]  /  RECORD set [N] field=value ...      (a record of the library)
//   KIND list  /  KIND add ID field=value ...  /  KIND set ID field=value ...  /  KIND remove ID
//                                                           (a list kind of the host)
//
// A record is described by the library's own item tables (settings/tables/<Area>Tables.h): its
// fields, their store items, limits and defaults come from the getter's rows, and a field is
// set when a setter row names it. A record whose getter and setter are its tables alone is one
// line of its area's PS_<AREA>_TABLE_RECORDS list there, which the tool expands with
// CLI_TABLE_RECORD; any other record is one row here, in tools/phonesetting/records/<Area>.cpp:
//   const cli::RecordDescription kThing = {
//       "thing", "what it is", cli::Range(0, 1) /* or cli::Indices({17, 18, 22}), cli::Blocks(..),
//       cli::IndexSet{} */, sizeof(THING_T), getter, setter /* null: read-only view */,
//       {} /* fields no row names, shown only */, {cli::Rows(rows::kGetThing)},
//       {cli::Rows(rows::kSetThing)}, {{"port", cli::ValueKind::Port}} /* value rules */};
//   PS_CLI_RECORD(kThing);
// A view of the tool's own gathers one-value tables with CLI_ONE(View, field, rows) and places
// a table's record inside it with cli::At(offset, rows). A row's field is an int (int32_t),
// a text of at most N - 1 bytes (char[N]) or an int array (PS_EACH over one int row). A record
// no table reads (kept in the library's memory) lists its fields with CLI_FIELD, which takes
// name and kind from the declaration (unsigned char[N] bytes shown as hex; CLI_SUBRECORD for
// a struct, at file scope).
//
// Adding a list is one table too: the host's kind (host/record_list.h) plus how its words read:
//   const cli::ListDescription kKeys = {"doorkey", "door PIN keys", "door_key"};
//   PS_CLI_LIST(kKeys);
// With no fields given, every column is a word of its own name, taken as typed; hooks (below)
// let a list read its words, check and format its rows its own way.
#ifndef TOOLS_PHONESETTING_RECORDS_RECORDS_H
#define TOOLS_PHONESETTING_RECORDS_RECORDS_H

#include <stddef.h>
#include <stdint.h>

#include <initializer_list>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "host/record_list.h"
#include "settings/tables/Binding.h"
#include "tools/phonesetting/command/Command.h"

namespace cli {

// --- Indices ----------------------------------------------------------------------------------

// The indices a record takes: ascending, non-overlapping inclusive ranges; none for a record
// that takes no index.
struct IndexSet {
  std::vector<std::pair<int, int>> ranges;

  bool indexed() const { return !ranges.empty(); }
  bool Contains(int index) const;
  // "0..1", "17..19, 22, 24": for messages.
  std::string Text() const;
};

extern const IndexSet kNoIndex;
IndexSet Range(int first, int last);
// Any indices, in any order; neighbours are joined into ranges.
IndexSet Indices(std::initializer_list<int> indices);
// block * stride + offset + k for every block < blocks and k < size (e.g. an expansion
// module's keys: Blocks(6, 256, 64, 40) is m*256+64+k).
IndexSet Blocks(int blocks, int stride, int offset, int size);

// --- Fields -----------------------------------------------------------------------------------

enum class FieldKind { Int, Text, Bytes, IntArray, SubRecords };

struct FieldDescription;
using SubFieldsFn = const std::vector<FieldDescription>& (*)();

struct FieldDescription {
  const char* name;
  size_t offset;
  FieldKind kind;
  size_t width;          // bytes of the whole field; a text holds width - 1 characters
  size_t count;          // elements of an int array or of a sub-record array
  bool single;           // a sub-record that is one struct, not an array of them
  bool writable;         // false for fields the setter does not store
  SubFieldsFn sub_fields;  // the element's fields, for sub-records
};

// Sub-record fields: declared for a struct once, by CLI_SUBRECORD.
template <class Struct>
struct SubRecord;

template <class T, class Enable = void>
struct FieldTraits;
template <>
struct FieldTraits<int32_t> {
  static constexpr FieldKind kind = FieldKind::Int;
  static constexpr size_t count = 1;
  static constexpr bool single = false;
  static constexpr SubFieldsFn sub = nullptr;
};
template <size_t N>
struct FieldTraits<char[N]> {
  static constexpr FieldKind kind = FieldKind::Text;
  static constexpr size_t count = 1;
  static constexpr bool single = false;
  static constexpr SubFieldsFn sub = nullptr;
};
template <size_t N>
struct FieldTraits<unsigned char[N]> {
  static constexpr FieldKind kind = FieldKind::Bytes;
  static constexpr size_t count = N;
  static constexpr bool single = false;
  static constexpr SubFieldsFn sub = nullptr;
};
template <size_t N>
struct FieldTraits<int32_t[N]> {
  static constexpr FieldKind kind = FieldKind::IntArray;
  static constexpr size_t count = N;
  static constexpr bool single = false;
  static constexpr SubFieldsFn sub = nullptr;
};
template <class S, size_t N>
struct FieldTraits<S[N], std::enable_if_t<std::is_class<S>::value>> {
  static constexpr FieldKind kind = FieldKind::SubRecords;
  static constexpr size_t count = N;
  static constexpr bool single = false;
  static constexpr SubFieldsFn sub = &SubRecord<S>::Fields;
};
template <class S>
struct FieldTraits<S, std::enable_if_t<std::is_class<S>::value>> {
  static constexpr FieldKind kind = FieldKind::SubRecords;
  static constexpr size_t count = 1;
  static constexpr bool single = true;
  static constexpr SubFieldsFn sub = &SubRecord<S>::Fields;
};

template <class T>
FieldDescription MakeField(const char* name, size_t offset, bool writable) {
  using Traits = FieldTraits<T>;
  return {name, offset, Traits::kind, sizeof(T), Traits::count, Traits::single, writable,
          Traits::sub};
}

// --- The library's rows -----------------------------------------------------------------------

// One of the library's item tables (settings/tables/) placed in the tool's record: its rows'
// fields sit `offset` bytes in, and a one-value table's field is called `name`.
struct Part {
  const ps::Row* rows;
  size_t count;
  size_t offset;
  const char* name;  // null: each row names its own field
  size_t width = 0;  // of the named field in the tool's record; 0: as the row gives it
  // For rows the index picks (a key's rows by its number): the rows, section and base the
  // getter runs for `index` (false for none), and every table it may pick, for the fields.
  bool (*pick)(int index, Part* rows, int* section, int* base) = nullptr;
  std::vector<Part> (*all)() = nullptr;
};

// A table whose rows name their fields, over the tool's record as it stands.
template <size_t N>
Part Rows(const ps::Row (&rows)[N]) {
  return {rows, N, 0, nullptr};
}

// A table whose record sits `offset` bytes into the tool's record.
template <size_t N>
Part At(size_t offset, const ps::Row (&rows)[N]) {
  return {rows, N, offset, nullptr};
}

// What a value may be, beyond its C type: checked by `RECORD set` before any store call and
// shown by `describe`. The library itself stores whatever it is given.
enum class ValueKind { Any, Number, IPv4, Netmask, Host, Port, Flag, Choice, Range };

struct FieldRule {
  const char* field;  // as `RECORD set` names it
  ValueKind kind;
  int min = 0, max = 0;         // Range
  const char* choices = nullptr;  // Choice: "0|1|2", the values a text or number may take
  // Choice from the store: the values as the store lists them now (a key type list); while
  // it lists none, any value goes.
  std::string (*choices_of)() = nullptr;
};

// One store read behind a field, as the getter's rows make it.
struct ItemRead {
  std::string field;
  const char* call;  // "cfg_get_int", "network_get_string", ...
  int section;
  int item;
  int limit;  // of a text, terminator included; 0 for an int
  std::string def;
};

// --- Records ----------------------------------------------------------------------------------

struct RecordDescription {
  const char* name;  // the verb
  const char* summary;
  IndexSet indices;  // kNoIndex for a record without an index
  size_t size;       // of the record
  // The library's getter and setter (index ignored when not indexed); setter null for a
  // read-only view.
  int (*get)(int index, void* record);
  int (*set)(int index, void* record);
  // Fields the library's rows do not name (an index the getter fills in, a value it computes),
  // shown and never set; or, for a record no item table reads, all its fields.
  std::vector<FieldDescription> fields;
  // The getter's and the setter's item tables: the fields, their items and defaults come from
  // these rows. A field is set when a setter row names it.
  std::vector<Part> reads = {};
  std::vector<Part> writes = {};
  std::vector<FieldRule> rules = {};
};

// The record's fields in record order: from its getter's rows and its own `fields`.
const std::vector<FieldDescription>& FieldsOf(const RecordDescription& record);
// The store reads of record `index`'s getter rows, in call order, with the field each fills.
std::vector<ItemRead> ReadsOf(const RecordDescription& record, int index);
// Marks `fields` of `record` as secrets, which its verb masks unless --reveal is given; done
// by the registrars of records holding credentials.
void MarkSecrets(const RecordDescription& record, const std::vector<std::string>& fields);
// Whether a field of the record holds a secret.
bool IsSecretField(const RecordDescription& record, const std::string& field);
// The rule of a field, or null.
const FieldRule* RuleOf(const RecordDescription& record, const std::string& field);
// "an IPv4 address", "0 or 1", "1..65535": what a kind lets through, for messages.
std::string RuleText(const FieldRule& rule);
// Whether `value` is one the rule lets through.
bool RuleAllows(const FieldRule& rule, const std::string& value);
// False, with the one line that says why, when the record's rule for `field` refuses `value`.
bool ValueAllowed(const RecordDescription& record, const std::string& field,
                  const std::string& value, std::string* error);

// One value the tool reads and writes on its own: a number, a text, bytes or an int array
// (one element of it when `element` >= 0), `offset` bytes into the record.
struct Leaf {
  std::string name;
  const FieldDescription* field;
  size_t offset;
  int element = -1;  // of an int array, or -1 for the whole array
};

// Bytes of one element of an int array or a sub-record array.
size_t ElementSize(const FieldDescription& field);
// Every leaf of a field list at `base`, in declaration order, named as `RECORD set` takes them:
// sub-records "field.i.sub" (one struct: "field.sub").
void Flatten(const std::vector<FieldDescription>& fields, size_t base, const std::string& prefix,
             std::vector<Leaf>* leaves);

// Registers a record row and its verb.
struct RecordRegistrar {
  explicit RecordRegistrar(const RecordDescription* record);
};

// --- Lists ------------------------------------------------------------------------------------

// One word of `KIND add|set`: NAME=VALUE fills the host column `column`.
struct ListField {
  const char* name;
  const char* column;  // null: the column of the same name
  // Null: the value is the cell as typed. Else turns the value into the cell, or says why
  // not (one line for a person) and returns false.
  bool (*parse)(const std::string& value, std::string* cell, std::string* error);
  // Non-null for a word `add` cannot do without: the values it takes, for the message.
  const char* required;
};

struct ListDescription {
  const char* name;        // the verb
  const char* summary;
  const char* store_kind;  // the host's list kind
  // Null: generated from the fields. Else the whole usage line.
  const char* usage = nullptr;
  std::vector<ListField> fields = {};  // empty: every column by its own name, as typed
  // Null or why the row is refused before the host sees it ("" when it is not).
  std::string (*check)(const phonehost::ListRow& row) = nullptr;
  // Null or why the row can never take effect: a note after add/set, a mark in the list.
  std::string (*problem)(const phonehost::ListRow& row) = nullptr;
  // Null or the row as the list shows it after its key; default "column=value ...".
  std::string (*format)(const phonehost::ListRow& row) = nullptr;
};

struct ListRegistrar {
  explicit ListRegistrar(const ListDescription* list);
};

// A row's cells as column=value words ("" texts and texts with blanks in double quotes).
std::string FormatCells(const phonehost::ListKind& kind, const phonehost::ListRow& row);

}  // namespace cli

#define PS_CLI_FIELD_TYPE(Record, field) decltype(static_cast<Record*>(nullptr)->field)

// A one-value table of the library's (a flag getter, a single text) as a field of the tool's
// record.
#define CLI_ONE(Record, field, rows)                                                   \
  ::cli::Part{rows, sizeof(rows) / sizeof(rows[0]), offsetof(Record, field), #field, \
              sizeof(static_cast<Record*>(nullptr)->field)}

#define CLI_FIELD(Record, field) \
  ::cli::MakeField<PS_CLI_FIELD_TYPE(Record, field)>(#field, offsetof(Record, field), true)
// Shown, and kept as it was on a set (e.g. an index the getter fills in).
#define CLI_READONLY_FIELD(Record, field) \
  ::cli::MakeField<PS_CLI_FIELD_TYPE(Record, field)>(#field, offsetof(Record, field), false)

// The fields of a struct used as a sub-record; at file scope, outside any namespace.
#define CLI_SUBRECORD(Struct, ...)                                               \
  template <>                                                                    \
  struct cli::SubRecord<Struct> {                                                \
    static const std::vector<::cli::FieldDescription>& Fields() {                \
      static const std::vector<::cli::FieldDescription> fields = {__VA_ARGS__};  \
      return fields;                                                             \
    }                                                                            \
  }

// The tool's verb of one line of an area's list of table records (PS_<AREA>_TABLE_RECORDS in
// settings/tables/): `VERB show|set|reset`, its fields from the two tables, no index.
#define CLI_TABLE_RECORD(Class, verb, help, Record, get, set, get_rows, set_rows)            \
  const ::cli::RecordDescription PS_CLI_CONCAT(kTableRecord, get) = {                        \
      verb, help, ::cli::IndexSet{}, sizeof(Record),                                         \
      [](int, void* r) { return Class::GetInstance()->get(static_cast<Record*>(r)); },       \
      [](int, void* r) { return Class::GetInstance()->set(static_cast<Record*>(r)); },       \
      {}, {::cli::Rows(get_rows)}, {::cli::Rows(set_rows)}};                                 \
  const ::cli::RecordRegistrar PS_CLI_CONCAT(kTableRecordVerb, get)(                        \
      &PS_CLI_CONCAT(kTableRecord, get));

#define PS_CLI_RECORD(description) \
  static const ::cli::RecordRegistrar PS_CLI_CONCAT(cli_record_, __LINE__)(&(description))
#define PS_CLI_LIST(description) \
  static const ::cli::ListRegistrar PS_CLI_CONCAT(cli_list_, __LINE__)(&(description))

#endif
