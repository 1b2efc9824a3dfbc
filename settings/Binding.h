// Item tables: one row per record field, giving the store item it lives in, its read limit and
// its default. One engine reads and writes every record through its table.
#ifndef SETTINGS_BINDING_H
#define SETTINGS_BINDING_H

#include <stddef.h>

namespace ps {

enum class FieldType { Int, Text };

// The record's section is given by the caller (the account index for account records).
constexpr int kCallerSection = -1;

struct ItemBinding {
  int section;               // store section, or kCallerSection
  int item;                  // store item
  FieldType type;
  size_t offset;             // of the field in the record
  size_t width;              // of the field; a text read never writes past it
  size_t limit;              // read limit of a text, at most its width
  int default_int;
  const char* default_text;
};

template <size_t N>
struct ItemTable {
  ItemBinding rows[N];
  static constexpr size_t size() { return N; }
  const ItemBinding* begin() const { return rows; }
  const ItemBinding* end() const { return rows + N; }
};

// Reads every row, in table order, into `record`.
void ReadItems(int section, void* record, const ItemBinding* begin, const ItemBinding* end);
// Writes the rows named by `items`, in that order, from `record`.
// REQUIRES: no two rows of the table share an item number (rows are found by item alone).
void WriteItems(int section, const void* record, const ItemBinding* begin,
                const ItemBinding* end, const int* items, size_t item_count);

template <size_t N>
void ReadItems(int section, void* record, const ItemTable<N>& table) {
  ReadItems(section, record, table.begin(), table.end());
}
template <size_t N, size_t M>
void WriteItems(int section, const void* record, const ItemTable<N>& table,
                const int (&items)[M]) {
  WriteItems(section, record, table.begin(), table.end(), items, M);
}

}  // namespace ps

#define PS_FIELD_WIDTH(Record, field) sizeof(static_cast<Record*>(nullptr)->field)
// An int32 field and its item, with its default.
#define PS_INT(Record, field, item, def) \
  { ps::kCallerSection, item, ps::FieldType::Int, offsetof(Record, field), 4, 0, def, nullptr }
// A text field and its item, read with `limit` bytes, with its default text.
#define PS_TEXT(Record, field, item, limit, def)                                    \
  {                                                                                 \
    ps::kCallerSection, item, ps::FieldType::Text, offsetof(Record, field),         \
        PS_FIELD_WIDTH(Record, field), limit, 0, def                                \
  }

#endif
