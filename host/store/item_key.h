// (section, item) packed in one 64-bit key whose unsigned order is the signed (section, item)
// order, and the int <-> decimal text helpers every backend shares.
#ifndef HOST_STORE_ITEM_KEY_H
#define HOST_STORE_ITEM_KEY_H

#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include <string_view>

#include "common/Text.h"

namespace phonehost {
namespace store {

// Flipping the sign bit maps INT_MIN..INT_MAX onto 0..UINT32_MAX in order.
inline uint64_t ItemKey(int section, int item) {
  return (static_cast<uint64_t>(static_cast<uint32_t>(section) ^ 0x80000000u) << 32) |
         (static_cast<uint32_t>(item) ^ 0x80000000u);
}
inline int SectionOf(uint64_t key) {
  return static_cast<int>(static_cast<uint32_t>(key >> 32) ^ 0x80000000u);
}
inline int ItemOf(uint64_t key) {
  return static_cast<int>(static_cast<uint32_t>(key) ^ 0x80000000u);
}

// Writes `value` as decimal text into `buffer` (at least 12 bytes, not terminated); returns
// the length.
size_t FormatInt(int value, char* buffer);

// True when `text` is a whole decimal integer that fits an int (ps::text::ParseDecimal).
// Inline: every int getter runs it.
inline bool ParseWholeInt(std::string_view text, int* value) {
  return ps::text::ParseDecimal(text.data(), text.size(), value);
}

// Copies `value` into `buffer`: at most size - 1 bytes, always terminated when size > 0.
inline void CopyBounded(std::string_view value, char* buffer, size_t size) {
  if (buffer != nullptr) ps::text::CopyBounded(buffer, size, value.data(), value.size());
}

}  // namespace store
}  // namespace phonehost

#endif
