// The item-table engine behind every record getter and setter.
#include "settings/Binding.h"

#include <stdint.h>
#include <string.h>

#include "platform/store.h"

namespace ps {
namespace {

int SectionOf(const ItemBinding& row, int section) {
  return row.section == kCallerSection ? section : row.section;
}

void ReadOne(int section, char* record, const ItemBinding& row) {
  char* field = record + row.offset;
  if (row.type == FieldType::Int) {
    int32_t value = cfg_get_int(SectionOf(row, section), row.item, row.default_int);
    memcpy(field, &value, sizeof(value));
    return;
  }
  size_t limit = row.limit < row.width ? row.limit : row.width;
  cfg_get_string(SectionOf(row, section), row.item, field, static_cast<int>(limit),
                 row.default_text);
}

void WriteOne(int section, const char* record, const ItemBinding& row) {
  const char* field = record + row.offset;
  if (row.type == FieldType::Int) {
    int32_t value;
    memcpy(&value, field, sizeof(value));
    cfg_set_int(SectionOf(row, section), row.item, value);
    return;
  }
  // The caller's text may fill its field without a terminator: never read past the field.
  char text[1024];
  size_t length = strnlen(field, row.width < sizeof(text) ? row.width : sizeof(text) - 1);
  memcpy(text, field, length);
  text[length] = '\0';
  cfg_set_string(SectionOf(row, section), row.item, text);
}

}  // namespace

void ReadItems(int section, void* record, const ItemBinding* begin, const ItemBinding* end) {
  for (const ItemBinding* row = begin; row != end; ++row)
    ReadOne(section, static_cast<char*>(record), *row);
}

void WriteItems(int section, const void* record, const ItemBinding* begin,
                const ItemBinding* end, const int* items, size_t item_count) {
  for (size_t i = 0; i < item_count; ++i) {
    for (const ItemBinding* row = begin; row != end; ++row) {
      if (row->item != items[i]) continue;
      WriteOne(section, static_cast<const char*>(record), *row);
      break;
    }
  }
}

}  // namespace ps
