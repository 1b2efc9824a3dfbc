// The item-table engine behind every record getter and setter: the out-of-line parts.
#include "settings/tables/Binding.h"

#include <stdio.h>
#include <string.h>

#include <string>

namespace ps {

int32_t DecimalOf(const char* text, size_t width) {
  size_t i = 0;
  while (i < width && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
  bool negative = false;
  if (i < width && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  int64_t value = 0;
  // The negative limit is one larger, 2147483648, so that INT32_MIN is reachable; widening before
  // negating avoids overflow.
  const int64_t limit = negative ? -static_cast<int64_t>(INT32_MIN) : INT32_MAX;
  for (; i < width && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    // For "99999999999" the tenth digit gives 9999999999, cut to 2147483647; the eleventh gives
    // 21474836479, cut again.
    if (value > limit) value = limit;  // saturates, and keeps the sum far from overflow
  }
  return static_cast<int32_t>(negative ? -value : value);
}

int RunItems(const Row* rows, size_t row_count, void* record, int section, int base) {
  int result = 0;
  // Only broadcast rows, directly or inside a kEach row, change the result.
  for (const Row* row = rows; row != rows + row_count; ++row)
    detail::RunRow(*row, static_cast<char*>(record), section, base, &result);
  return result;
}

namespace detail {

void SetTextField(Family family, int section, int item, const char* field, size_t width) {
  // The terminator is sought within the field only, so a full field is not overrun.
  if (memchr(field, '\0', width) != nullptr) {
    SetString(family, section, item, field);
    return;
  }
  // Copies exactly `width` bytes; c_str() then supplies the missing terminator.
  const std::string text(field, width);
  SetString(family, section, item, text.c_str());
}

void SetDecimal(Family family, int section, int item, int32_t value) {
  char text[kDecimalTextMax];
  // The longest text, "-2147483648", needs 12 bytes with its terminator.
  snprintf(text, sizeof(text), "%d", static_cast<int>(value));
  SetString(family, section, item, text);
}

int32_t GetDecimal(Family family, int section, int item, int limit, const char* def) {
  // Zeroed first, so a read that writes nothing yields 0.
  char text[kDecimalTextMax] = {0};
  GetString(family, section, item, text, limit, def);
  return DecimalOf(text, sizeof(text));
}

}  // namespace detail
}  // namespace ps
