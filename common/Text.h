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

// A whole text as a decimal int32: an optional '-', then digits, nothing else (no blanks, no
// '+', no "0x"; "010" is ten). False, with *value untouched, for anything else or a number
// outside int32.
inline bool ParseDecimal(const char* begin, size_t length, int32_t* value) {
  size_t pos = 0;
  const bool negative = length > 0 && begin[0] == '-';
  if (negative) pos = 1;
  if (pos == length) return false;
  int64_t parsed = 0;
  for (; pos < length; ++pos) {
    if (begin[pos] < '0' || begin[pos] > '9') return false;
    parsed = parsed * 10 + (begin[pos] - '0');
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

// Copies at most size - 1 bytes of `source` (up to its terminator or `length`) into
// `destination` and terminates it; returns false when the text was cut. Nothing is written
// when size is 0.
inline bool CopyBounded(char* destination, size_t size, const char* source, size_t length) {
  if (size == 0) return length == 0;
  const size_t source_length = source == nullptr ? 0 : strnlen(source, length);
  const size_t copied = source_length < size - 1 ? source_length : size - 1;
  if (copied > 0) memmove(destination, source, copied);
  destination[copied] = '\0';
  return copied == source_length;
}
inline bool CopyBounded(char* destination, size_t size, const char* source) {
  return CopyBounded(destination, size, source, source == nullptr ? 0 : SIZE_MAX);
}
template <size_t N>
bool CopyBounded(char (&destination)[N], const std::string& source) {
  return CopyBounded(destination, N, source.data(), source.size()) &&
         source.find('\0') == std::string::npos;
}

// The YYYYMMDD number of a local date given as year, month 0..11 and day 1..31 (the fields of
// the runtime's PARSED_TIME_T), so that dates compare as numbers.
inline int32_t DateKey(int year, int month0, int day) {
  return year * 10000 + (month0 + 1) * 100 + day;
}
// Of a PARSED_TIME_T (or anything with year, month 0..11 and day).
template <class ParsedTime>
int32_t DateKeyOf(const ParsedTime& now) {
  return DateKey(now.year, now.month, now.day);
}

}  // namespace text
}  // namespace ps

#endif
