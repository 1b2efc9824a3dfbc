// Parsers for the texts that schedule rules hold: daily windows, date ranges, weekday lists,
// schedule-id lists and card dates and times. Header-only and allocation-free, so that the
// engine's checks, the tool's input checks and the fuzz targets share one reading.
#ifndef COMMON_SCHEDULETEXT_H
#define COMMON_SCHEDULETEXT_H

#include <stddef.h>
#include <stdint.h>

#include "common/Text.h"

namespace ps {
namespace schedule_text {

// Length of a text held in a field of `capacity` bytes that may lack its terminator.
inline size_t BoundedLength(const char* text, size_t capacity) {
  size_t length = 0;
  while (length < capacity && text[length] != '\0') ++length;
  return length;
}

inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Reads one to two digits at text[*pos] (within `length`); false when there is none.
inline bool ReadUpToTwoDigits(const char* text, size_t length, size_t* pos, int* value) {
  if (*pos >= length || !IsDigit(text[*pos])) return false;
  int result = text[(*pos)++] - '0';
  if (*pos < length && IsDigit(text[*pos])) result = result * 10 + (text[(*pos)++] - '0');
  *value = result;
  return true;
}

// Exactly "H:M" over the `length` characters: hours 0..23 and minutes 0..59, one or two
// digits each. Returns false for anything else.
inline bool ParseClock(const char* text, size_t length, int* hour, int* minute) {
  size_t pos = 0;
  int h = 0, m = 0;
  if (!ReadUpToTwoDigits(text, length, &pos, &h)) return false;
  if (pos >= length || text[pos] != ':') return false;
  ++pos;
  if (!ReadUpToTwoDigits(text, length, &pos, &m)) return false;
  if (pos != length || h > 23 || m > 59) return false;
  *hour = h;
  *minute = m;
  return true;
}

// A rule's daily window: the whole day (empty text), never ("-"), a window from `start` to
// `end` in minutes of the day (both included), or a text that does not read as a window.
enum class WindowKind { kWholeDay, kNever, kWindow, kMalformed };

struct Window {
  WindowKind kind;
  int start;
  int end;
};

inline bool IsWindowChar(char c) { return IsDigit(c) || c == ':'; }

// Reads "H:M" at text[*pos] (hours 0..23, minutes 0..59, one or two digits each) as minutes of
// the day, and requires that the run of digits and colons ends right after it.
inline bool ReadWindowPart(const char* text, size_t capacity, size_t* pos, int* minutes) {
  int hour = 0, minute = 0;
  if (!ReadUpToTwoDigits(text, capacity, pos, &hour)) return false;
  if (*pos >= capacity || text[*pos] != ':') return false;
  ++*pos;
  if (!ReadUpToTwoDigits(text, capacity, pos, &minute)) return false;
  if (*pos < capacity && IsWindowChar(text[*pos])) return false;
  if (hour > 23 || minute > 59) return false;
  *minutes = hour * 60 + minute;
  return true;
}

// Reads a relay rule's time_range: a run of digits and colons, "-", a second run; each run
// hours:minutes (so at most five characters: a longer run, the scan's 12 included, never
// reads). What follows the second run is not looked at, as the scan leaves it. One pass,
// never past `capacity` bytes: the checks read it at every test.
inline Window ParseTimeWindow(const char* text, size_t capacity) {
  if (capacity == 0 || text[0] == '\0') return {WindowKind::kWholeDay, 0, 0};
  if (text[0] == '-' && (capacity == 1 || text[1] == '\0')) return {WindowKind::kNever, 0, 0};
  const Window malformed{WindowKind::kMalformed, 0, 0};
  size_t pos = 0;
  int start = 0, end = 0;
  if (!ReadWindowPart(text, capacity, &pos, &start)) return malformed;
  if (pos >= capacity || text[pos] != '-') return malformed;
  ++pos;
  if (!ReadWindowPart(text, capacity, &pos, &end)) return malformed;
  return {WindowKind::kWindow, start, end};
}

// Whether minute-of-day `now` lies in the window.
inline bool WindowAdmits(const Window& window, int now) {
  switch (window.kind) {
    case WindowKind::kWholeDay:
      return true;
    case WindowKind::kWindow:
      return now >= window.start && now <= window.end;
    default:
      return false;
  }
}

// Reads exactly eight digits at text[pos] (within `capacity`) as a YYYYMMDD number.
inline bool ReadEightDigits(const char* text, size_t capacity, size_t pos, int32_t* value) {
  if (pos + 8 > capacity) return false;
  int32_t result = 0;
  for (size_t i = pos; i < pos + 8; ++i) {
    if (!IsDigit(text[i])) return false;
    result = result * 10 + (text[i] - '0');
  }
  *value = result;
  return true;
}

// Reads a relay rule's date_range "YYYYMMDD-YYYYMMDD" into two YYYYMMDD numbers, so that
// whole dates compare as numbers. What follows the last day is not looked at.
inline bool ParseDateRange(const char* text, size_t capacity, int32_t* first, int32_t* last) {
  int32_t a = 0, b = 0;
  if (!ReadEightDigits(text, capacity, 0, &a)) return false;
  if (capacity < 9 || text[8] != '-') return false;
  if (!ReadEightDigits(text, capacity, 9, &b)) return false;
  *first = a;
  *last = b;
  return true;
}

// Whether a relay rule's week_days text holds the digit of `week_day` (0 Sunday .. 6 Saturday).
inline bool NamesWeekday(const char* text, size_t capacity, int week_day) {
  if (week_day < 0 || week_day > 9) return false;
  const char digit = static_cast<char>('0' + week_day);
  const size_t length = BoundedLength(text, capacity);
  for (size_t i = 0; i < length; ++i)
    if (text[i] == digit) return true;
  return false;
}

// Whether a week_days text names no weekday at all, so that a rule needing it never matches.
inline bool NamesNoWeekday(const char* text, size_t capacity) {
  for (int day = 0; day <= 6; ++day)
    if (NamesWeekday(text, capacity, day)) return false;
  return true;
}

// One piece of an id list read as atoi reads it: leading blanks, an optional sign, digits;
// anything else reads as 0. Saturates instead of overflowing.
inline int32_t ReadIdPiece(const char* begin, const char* end) {
  const char* p = begin;
  while (p < end && (*p == ' ' || (*p >= '\t' && *p <= '\r'))) ++p;
  bool negative = false;
  if (p < end && (*p == '+' || *p == '-')) negative = *p++ == '-';
  int64_t value = 0;
  while (p < end && IsDigit(*p)) {
    value = value * 10 + (*p++ - '0');
    if (value > INT32_MAX) value = static_cast<int64_t>(INT32_MAX) + 1;
  }
  if (negative) value = -value;
  if (value > INT32_MAX) return INT32_MAX;
  if (value < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(value);
}

// Calls visit(number) for each non-empty piece of an id list ("3/7/12/"), in order.
template <class Visit>
void ForEachId(const char* text, size_t capacity, Visit visit) {
  const size_t length = BoundedLength(text, capacity);
  size_t begin = 0;
  while (begin < length) {
    size_t end = begin;
    while (end < length && text[end] != '/') ++end;
    if (end > begin) visit(ReadIdPiece(text + begin, text + end));
    begin = end + 1;
  }
}

// Appends "<id>/" to the terminated list in `list` (`size` bytes). Appends nothing and
// returns false when the whole entry would not fit: a list never holds a cut number.
inline bool AppendId(char* list, size_t size, int32_t id) {
  char digits[12];
  size_t count = 0;
  int64_t value = id;
  const bool negative = value < 0;
  if (negative) value = -value;
  do {
    digits[count++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  const size_t used = BoundedLength(list, size);
  const size_t needed = count + (negative ? 1 : 0) + 1;
  if (used + needed + 1 > size) return false;
  size_t pos = used;
  if (negative) list[pos++] = '-';
  while (count > 0) list[pos++] = digits[--count];
  list[pos++] = '/';
  list[pos] = '\0';
  return true;
}

// A card date "YYYY-M-D" (four-digit year, month 1..12, day 1..31, one or two digits each)
// as a YYYYMMDD number; -1 for anything else, the empty text included.
inline int32_t ParseCardDate(const char* text, size_t capacity) {
  const size_t length = BoundedLength(text, capacity);
  if (length < 8) return -1;
  int32_t year = 0;
  for (size_t i = 0; i < 4; ++i) {
    if (!IsDigit(text[i])) return -1;
    year = year * 10 + (text[i] - '0');
  }
  size_t pos = 4;
  int month = 0, day = 0;
  if (text[pos++] != '-') return -1;
  if (!ReadUpToTwoDigits(text, length, &pos, &month)) return -1;
  if (pos >= length || text[pos++] != '-') return -1;
  if (!ReadUpToTwoDigits(text, length, &pos, &day)) return -1;
  if (pos != length || month < 1 || month > 12 || day < 1 || day > 31) return -1;
  return ps::text::YearMonthDay(year, month, day);
}

// A card time "H:M" held in a field of `capacity` bytes.
inline bool ParseCardClock(const char* text, size_t capacity, int* hour, int* minute) {
  return ParseClock(text, BoundedLength(text, capacity), hour, minute);
}

// Whether a card week_mask selects `week_day` (0 Sunday .. 6 Saturday): one 4-bit group per
// day, Monday in bits 24-27 down to Saturday in bits 4-7, Sunday in bits 0-3.
inline bool MaskNamesWeekday(int32_t mask, int week_day) {
  if (week_day < 0 || week_day > 6) return false;
  const int shift = week_day == 0 ? 0 : (7 - week_day) * 4;
  return ((static_cast<uint32_t>(mask) >> shift) & 0xFu) != 0;
}

}  // namespace schedule_text
}  // namespace ps

#endif
