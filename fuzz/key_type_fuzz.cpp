// Fuzzes the key type code reader: a 12-byte type field, terminated or not, reads as strtol
// reads its text where that fits in int32 and saturates where it does not, never past the
// field (the field is exactly 12 heap bytes).
#include <errno.h>
#include <stdlib.h>

#include "fuzz/FuzzField.h"
#include "settings/KeyText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzField<12> field(data, size);
  const char (&type)[12] = *reinterpret_cast<const char(*)[12]>(field.data());
  const int32_t code = ps::keys::TypeCodeOf(type);

  const std::string text = field.text();
  errno = 0;
  const long long expected = strtoll(text.c_str(), nullptr, 10);
  if (errno == ERANGE || expected > INT32_MAX) {
    if (expected > 0 && code != INT32_MAX) abort();
  }
  if (errno == ERANGE || expected < INT32_MIN) {
    if (expected < 0 && code != INT32_MIN) abort();
  }
  if (errno == 0 && expected >= INT32_MIN && expected <= INT32_MAX && code != expected) abort();
  return 0;
}
