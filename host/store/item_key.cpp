// Decimal text of store integers.
#include "host/store/item_key.h"

#include <charconv>

namespace phonehost {
namespace store {

size_t FormatInt(int value, char* buffer) {
  auto result = std::to_chars(buffer, buffer + 12, value);
  return static_cast<size_t>(result.ptr - buffer);
}

}  // namespace store
}  // namespace phonehost
