// Fuzzes the dial-menu index repair on a 12-byte field: it never reads or writes past the
// field, leaves it terminated whenever it rewrites it, keeps an index that reads -1..7 and
// turns everything else (an empty entry included) into "-1".
#include <errno.h>
#include <stdlib.h>
#include <string.h>

#include "fuzz/FuzzField.h"
#include "settings/KeyText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzField<12> field(data, size);
  char* bytes = const_cast<char*>(field.data());
  char before[12];
  memcpy(before, bytes, sizeof(before));
  char (&index)[12] = *reinterpret_cast<char(*)[12]>(bytes);
  const bool rewritten = ps::keys::RepairDialMenuIndex(index);

  const std::string text(before, strnlen(before, sizeof(before)));
  errno = 0;
  const long long value = strtoll(text.c_str(), nullptr, 10);
  const bool keep = !text.empty() && errno == 0 && value >= -1 && value <= 7;
  if (keep == rewritten) abort();
  if (keep && memcmp(before, bytes, sizeof(before)) != 0) abort();
  if (rewritten && strcmp(bytes, "-1") != 0) abort();
  return 0;
}
