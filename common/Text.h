// Small text helpers every part of the tree shares (library, host, tool): one integer reader,
// one bounded copy and one date key, so that no two places read "010" or cut a text
// differently. Header-only, no platform calls.
#ifndef COMMON_TEXT_H
#define COMMON_TEXT_H

#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include <string>

namespace ps {
namespace text {

// A whole text as a decimal int32: an optional sign, then digits, nothing else (no blanks or
// line breaks around it, no "0x"; "010" is ten). False, with *value untouched, for anything
// else or a number outside int32.
inline bool ParseDecimal(const char* text, size_t length, int32_t* value) {
  size_t pos = 0;
  const bool negative = length > 0 && text[0] == '-';
  if (length > 0 && (text[0] == '-' || text[0] == '+')) pos = 1;
  if (pos == length) return false;
  int64_t parsed = 0;
  for (; pos < length; ++pos) {
    if (text[pos] < '0' || text[pos] > '9') return false;
    parsed = parsed * 10 + (text[pos] - '0');
    if (parsed > static_cast<int64_t>(INT32_MAX) + 1) return false;
  }
  if (negative) parsed = -parsed;
  if (parsed > INT32_MAX || parsed < INT32_MIN) return false;
  *value = static_cast<int32_t>(parsed);
  return true;
}
inline bool ParseDecimal(const std::string& text, int32_t* value) {
  return ParseDecimal(text.data(), text.size(), value);
}

// Copies `length` bytes of `source`, as many as fit, into the `size` bytes at `destination` and
// terminates them. Returns false when the text was cut. Writes nothing when size is 0.
inline bool CopyBounded(char* destination, size_t size, const char* source, size_t length) {
  if (size == 0) return length == 0;
  const size_t copied = length < size - 1 ? length : size - 1;
  if (copied > 0) memmove(destination, source, copied);
  destination[copied] = '\0';
  return copied == length;
}
// A fixed field to a fixed field; the source is read no further than its own size, as it may
// lack its terminator.
template <size_t N, size_t M>
bool CopyBounded(char (&destination)[N], const char (&source)[M]) {
  return CopyBounded(destination, N, source, strnlen(source, M));
}
template <size_t N>
bool CopyBounded(char (&destination)[N], const std::string& source) {
  return CopyBounded(destination, N, source.data(), source.size());
}
inline bool CopyBounded(char* destination, size_t size, const std::string& source) {
  return CopyBounded(destination, size, source.data(), source.size());
}

// A date as the number YYYYMMDD (month 1..12), so that dates compare as numbers.
inline int32_t YearMonthDay(int year, int month, int day) {
  return year * 10000 + month * 100 + day;
}
// The YYYYMMDD of a PARSED_TIME_T's date (its month counts 0..11), e.g. of today.
template <class ParsedTime>
int32_t YearMonthDayOf(const ParsedTime& now) {
  return YearMonthDay(now.year, now.month + 1, now.day);
}

}  // namespace text
}  // namespace ps

#endif
