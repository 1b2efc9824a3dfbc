// The decimal texts of the key records: a key type code and a dial-menu index, each read
// within its 12-byte field and saturated (settings/tables/Binding.h's DecimalOf).
#ifndef SETTINGS_KEYTEXT_H
#define SETTINGS_KEYTEXT_H

#include <stdint.h>
#include <stdio.h>

#include "settings/tables/Binding.h"

namespace ps {
namespace keys {

constexpr int32_t kFirstDialMenuIndex = -1;
constexpr int32_t kLastDialMenuIndex = 7;

// The code a key's type text names, as the store's lists number them.
inline int32_t TypeCodeOf(const char (&type)[12]) { return DecimalOf(type, sizeof(type)); }

// An entry that is empty or names an index outside -1..7 becomes "-1"; a text without
// digits reads as 0 and stays as it is. True when the entry was rewritten.
inline bool RepairDialMenuIndex(char (&index)[12]) {
  const int32_t value = DecimalOf(index, sizeof(index));
  if (index[0] != '\0' && value >= kFirstDialMenuIndex && value <= kLastDialMenuIndex)
    return false;
  snprintf(index, sizeof(index), "%d", static_cast<int>(kFirstDialMenuIndex));
  return true;
}

}  // namespace keys
}  // namespace ps

#endif
