// Decimal text of store integers and bounded copies out of the store.
#include "host/store/item_key.h"

#include <string.h>

#include <charconv>

namespace phonehost {
namespace store {

size_t FormatInt(int value, char* buffer) {
  auto result = std::to_chars(buffer, buffer + 12, value);
  return static_cast<size_t>(result.ptr - buffer);
}

bool ParseWholeInt(std::string_view text, int* value) {
  const char* begin = text.data();
  const char* end = begin + text.size();
  // from_chars takes a '-' but no '+'; "+-1" must stay refused.
  if (begin != end && *begin == '+') {
    ++begin;
    if (begin == end || *begin < '0' || *begin > '9') return false;
  }
  if (begin == end) return false;
  int parsed = 0;
  auto result = std::from_chars(begin, end, parsed);
  if (result.ec != std::errc() || result.ptr != end) return false;
  *value = parsed;
  return true;
}

void CopyBounded(std::string_view value, char* buffer, size_t size) {
  if (buffer == nullptr || size == 0) return;
  size_t length = value.size() < size - 1 ? value.size() : size - 1;
  memcpy(buffer, value.data(), length);
  buffer[length] = '\0';
}

}  // namespace store
}  // namespace phonehost
