// Fuzzes the key number mapping: for any number and group, a found key lies inside a range
// of that group, its section and first item are what the range's formula gives (worked out
// here in 64 bits, so an overflow in the mapping shows), and every answer stays inside the
// bounds of the ranges; a number no range of the group holds is not found. The default
// table likewise.
#include <stdlib.h>
#include <string.h>

#include <initializer_list>

#include "settings/tables/KeyMap.h"

namespace keys = ps::keys;

namespace {

void CheckGroup(int32_t n, keys::KeyGroup group) {
  keys::KeyPlace place{};
  const bool found = keys::LocateKey(n, group, &place);
  const keys::KeyRange* holder = nullptr;
  for (const keys::KeyRange& range : keys::kKeyRanges)
    if (range.group == group && n >= range.first && n <= range.last && holder == nullptr) holder = &range;
  if (found != (holder != nullptr)) abort();
  if (!found) return;
  if (place.group != group || place.order != holder->order || place.sides != holder->sides) abort();
  int64_t section = holder->section;
  int64_t base = 0;
  int64_t low = 0, high = 0;
  if (holder->formula == keys::Formula::kModule) {
    section += static_cast<int64_t>(n) >> 8;
    base = holder->first_item + static_cast<int64_t>(holder->step) * ((n & 255) - holder->first);
    low = holder->first_item - static_cast<int64_t>(holder->step) * holder->first;
    high = holder->first_item + static_cast<int64_t>(holder->step) * (255 - holder->first);
    if (section < holder->section || section > holder->section + (INT32_MAX >> 8)) abort();
  } else {
    base = holder->first_item + static_cast<int64_t>(holder->step) * (static_cast<int64_t>(n) - holder->first);
    low = holder->first_item;
    high = holder->first_item + static_cast<int64_t>(holder->step) * (static_cast<int64_t>(holder->last) - holder->first);
    if (section != keys::kKeySection) abort();
  }
  if (place.section != section || place.base != base) abort();
  if (base < low || base > high) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  int32_t n;
  memcpy(&n, data, sizeof(n));
  for (keys::KeyGroup group : {keys::KeyGroup::kDialMenu, keys::KeyGroup::kFunction, keys::KeyGroup::kSoftkey,
                               keys::KeyGroup::kSoftkeyExtra, keys::KeyGroup::kLine, keys::KeyGroup::kDss,
                               keys::KeyGroup::kModule})
    CheckGroup(n, group);

  int32_t item = -1;
  const bool has_default = keys::LocateDefault(n, &item);
  if (has_default != ((n >= 17 && n <= 19) || n == 24 || n == 27 || n == 31 || (n >= 32 && n <= 35) ||
                      (n >= 40 && n <= 57)))
    abort();
  if (has_default && (item < 0x1000 || item > 0x1390 || item % 16 != 0)) abort();
  return 0;
}
