// The item-table engine behind every record getter and setter.
#include "settings/Binding.h"

#include <stdio.h>
#include <string.h>

#include <string>

#include "platform/bus.h"
#include "platform/store.h"

namespace ps {
namespace {

int SectionOf(const Row& row, int section) {
  return row.section == kPassedSection ? section : row.section;
}

int ItemOf(const Row& row, int base) { return row.item >= kBase / 2 ? base + (row.item - kBase) : row.item; }

int GetString(Family family, int section, int item, char* buffer, int size, const char* def) {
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

int SetString(Family family, int section, int item, const char* text) {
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

int32_t IntField(const char* field) {
  int32_t value;
  memcpy(&value, field, sizeof(value));
  return value;
}

void SetIntField(char* field, int32_t value) { memcpy(field, &value, sizeof(value)); }

// A caller's text may fill its field without a terminator: then only the field's bytes go out.
void SetTextField(Family family, int section, int item, const char* field, size_t width) {
  if (memchr(field, '\0', width) != nullptr) {
    SetString(family, section, item, field);
    return;
  }
  const std::string text(field, width);
  SetString(family, section, item, text.c_str());
}

}  // namespace

int32_t DecimalOf(const char* text, size_t width) {
  size_t i = 0;
  while (i < width && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
  bool negative = false;
  if (i < width && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  int64_t value = 0;
  const int64_t limit = negative ? -static_cast<int64_t>(INT32_MIN) : INT32_MAX;
  for (; i < width && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    if (value > limit) value = limit;  // saturates, and keeps the sum far from overflow
  }
  return static_cast<int32_t>(negative ? -value : value);
}

int RunItems(const Row* rows, size_t row_count, void* record, int section, int base) {
  char* bytes = static_cast<char*>(record);
  int result = 0;
  for (const Row* row = rows; row != rows + row_count; ++row) {
    const int s = SectionOf(*row, section);
    const int item = ItemOf(*row, base);
    char* field = bytes + row->offset;
    switch (row->call) {
      case Call::kGetInt:
        SetIntField(field, cfg_get_int(s, item, row->def_int));
        break;
      case Call::kGetText:
        // The common case first, without the family's dispatch.
        if (row->family == Family::cfg) {
          cfg_get_string(s, item, field, row->limit, row->def_text);
        } else {
          GetString(row->family, s, item, field, row->limit, row->def_text);
        }
        break;
      case Call::kGetDecimal: {
        char text[kDecimalTextMax] = {0};
        GetString(row->family, s, item, text, row->limit, row->def_text);
        SetIntField(field, DecimalOf(text, sizeof(text)));
        break;
      }
      case Call::kSetInt:
        cfg_set_int(s, item, IntField(field));
        break;
      case Call::kSetText:
        SetTextField(row->family, s, item, field, row->width);
        break;
      case Call::kSetDecimal: {
        char text[kDecimalTextMax];
        snprintf(text, sizeof(text), "%d", static_cast<int>(IntField(field)));
        SetString(row->family, s, item, text);
        break;
      }
      case Call::kSetConstInt:
        cfg_set_int(s, item, row->def_int);
        break;
      case Call::kSetConstText:
        SetString(row->family, s, item, row->def_text);
        break;
      case Call::kSave:
        cfg_save(s);
        break;
      case Call::kForceSave:
        cfg_force_save(s);
        break;
      case Call::kBroadcast:
        result = ipc_broadcast(static_cast<unsigned int>(row->item), static_cast<unsigned int>(s),
                               0, nullptr, 0);
        break;
      case Call::kEach:
        for (uint32_t i = 0; i < row->count; ++i) {
          const int element_result = RunItems(row->sub, row->sub_rows, field + i * row->stride, s,
                                              item + static_cast<int>(i) * row->item_step);
          if (element_result != 0) result = element_result;
        }
        break;
    }
  }
  return result;
}

}  // namespace ps
