// Civil-calendar arithmetic shared by the host (its fixed clock and holiday calendar) and the
// tool (dates it reads and the days it walks), so that both count days alike.
#ifndef COMMON_CALENDAR_H
#define COMMON_CALENDAR_H

#include <string>

namespace ps {
namespace calendar {

inline bool IsLeapYear(int year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// month 1..12.
inline int DaysInMonth(int year, int month) {
  static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// 0-based day of the year; month 1..12.
inline int DayOfYear(int year, int month, int day) {
  int total = day - 1;
  for (int m = 1; m < month; ++m) total += DaysInMonth(year, m);
  return total;
}

// 0 Sunday .. 6 Saturday, proleptic Gregorian; month 1..12.
inline int WeekDay(int year, int month, int day) {
  // Days since 1970-01-01 (a Thursday), by the era-based civil-to-days conversion.
  const int y = month <= 2 ? year - 1 : year;
  const int era = (y >= 0 ? y : y - 399) / 400;
  const int yoe = y - era * 400;
  const int mp = (month + 9) % 12;
  const int doy = (153 * mp + 2) / 5 + day - 1;
  const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  const long days = static_cast<long>(era) * 146097 + doe - 719468;
  const long wd = (days + 4) % 7;
  return static_cast<int>(wd < 0 ? wd + 7 : wd);
}

// Reads exactly `count` decimal digits of `text` at `pos`; false when any is not a digit.
inline bool ReadDigits(const std::string& text, size_t pos, size_t count, int* value) {
  if (pos + count > text.size()) return false;
  int result = 0;
  for (size_t i = pos; i < pos + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    result = result * 10 + (text[i] - '0');
  }
  *value = result;
  return true;
}

// Parses a strict "YYYY-MM-DD" (a real calendar date, year 1900..9999).
inline bool ParseDate(const std::string& text, int* year, int* month, int* day) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
  int y = 0, m = 0, d = 0;
  if (!ReadDigits(text, 0, 4, &y) || !ReadDigits(text, 5, 2, &m) || !ReadDigits(text, 8, 2, &d))
    return false;
  if (y < 1900 || m < 1 || m > 12 || d < 1 || d > DaysInMonth(y, m)) return false;
  *year = y;
  *month = m;
  *day = d;
  return true;
}

}  // namespace calendar
}  // namespace ps

#endif
