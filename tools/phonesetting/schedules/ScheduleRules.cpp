// The tool's reading of schedule rules: the rows `schedule add` and `cardschedule add`
// accept, why a stored rule can never match, and the names and words rules are shown in.
#include "tools/phonesetting/schedules/ScheduleRules.h"

#include <cstdint>

#include "common/Calendar.h"
#include "common/ScheduleText.h"
#include "platform/store_records.h"

namespace cli {
namespace {

namespace text = ps::schedule_text;

// Widest weekday text a rule's field holds, and widest card time, terminators aside.
constexpr size_t kRuleTextMax = sizeof(SCHEDULE_LIST_NODE_T::week_days) - 1;
constexpr size_t kCardTextMax = sizeof(CARD_SCHEDULE_T::start_time) - 1;

// "HH:MM" as the engines read it, over the whole text.
bool IsClock(const std::string& value) {
  int hour = 0, minute = 0;
  return text::ParseClock(value.data(), value.size(), &hour, &minute);
}

// "H:M-H:M" over the whole text; the start and end in minutes of the day.
bool IsWindow(const std::string& value, int* start, int* end) {
  const size_t dash = value.find('-');
  if (dash == std::string::npos) return false;
  int start_hour = 0, start_minute = 0, end_hour = 0, end_minute = 0;
  if (!text::ParseClock(value.data(), dash, &start_hour, &start_minute)) return false;
  if (!text::ParseClock(value.data() + dash + 1, value.size() - dash - 1, &end_hour,
                        &end_minute))
    return false;
  *start = start_hour * 60 + start_minute;
  *end = end_hour * 60 + end_minute;
  return true;
}

bool IsCalendarDate(int yyyymmdd) {
  const int year = yyyymmdd / 10000, month = yyyymmdd / 100 % 100, day = yyyymmdd % 100;
  return year >= 1900 && day >= 1 && day <= ps::calendar::DaysInMonth(year, month);
}

// "YYYYMMDD-YYYYMMDD" of two calendar dates, over the whole text.
bool IsDateRange(const std::string& value) {
  int32_t first = 0, last = 0;
  if (value.size() != 17 || !text::ParseDateRange(value.c_str(), value.size(), &first, &last))
    return false;
  return IsCalendarDate(first) && IsCalendarDate(last);
}

bool IsCardDate(const std::string& value) {
  int year = 0, month = 0, day = 0;
  return ps::calendar::ParseDate(value, &year, &month, &day);
}

bool IsWeekDays(const std::string& value) {
  return value.find_first_not_of("0123456, ") == std::string::npos;
}

std::string WindowProblem(const std::string& time_range) {
  if (time_range == "-") return "window \"-\" never matches";
  const text::Window window = text::ParseTimeWindow(time_range.c_str(), time_range.size() + 1);
  if (window.kind == text::WindowKind::kMalformed)
    return "window \"" + time_range + "\" does not read as HH:MM-HH:MM";
  if (window.kind == text::WindowKind::kWindow && window.end < window.start)
    return "window " + time_range + " ends before it starts";
  return "";
}

std::string CardWindowProblem(const phonehost::CardScheduleRow& row) {
  if (row.start_time.empty() || row.end_time.empty()) return "";
  int start_hour = 0, start_minute = 0, end_hour = 0, end_minute = 0;
  if (!text::ParseCardClock(row.start_time.c_str(), row.start_time.size() + 1, &start_hour,
                            &start_minute) ||
      !text::ParseCardClock(row.end_time.c_str(), row.end_time.size() + 1, &end_hour,
                            &end_minute))
    return "time \"" + row.start_time + "\"-\"" + row.end_time + "\" does not read as HH:MM";
  if (end_hour * 60 + end_minute < start_hour * 60 + start_minute)
    return "window " + row.start_time + "-" + row.end_time + " ends before it starts";
  return "";
}

}  // namespace

std::string RelayRowError(const phonehost::RelayScheduleRow& row) {
  std::string why;
  int start = 0, end = 0;
  if (row.id <= 0) {
    why = "a schedule id is a positive number";
  } else if (row.source != -1 && row.source != 0) {
    why = "source is -1 (relays A, B, C) or 0 (cloud relays)";
  } else if (row.type < 0 || row.type > 2) {
    why = "type is 0 (date), 1 (weekly) or 2 (daily)";
  } else if (row.type == 0 && row.date_range.empty()) {
    why = "a date schedule needs dates=YYYYMMDD-YYYYMMDD";
  } else if (!row.date_range.empty() && !IsDateRange(row.date_range)) {
    why = "dates \"" + row.date_range + "\" are not YYYYMMDD-YYYYMMDD of two calendar dates";
  } else if (row.week_days.size() > kRuleTextMax || !IsWeekDays(row.week_days)) {
    why = "days \"" + row.week_days + "\" are not weekday digits 0 (Sunday) .. 6 (Saturday)";
  } else if (!row.time_range.empty() && row.time_range != "-" &&
             !IsWindow(row.time_range, &start, &end)) {
    why = "time \"" + row.time_range + "\" is not HH:MM-HH:MM, empty (all day) or - (never)";
  }
  return why;
}

std::string CardRowError(const phonehost::CardScheduleRow& row) {
  std::string why;
  if (row.id <= 0) {
    why = "a card schedule id is a positive number";
  } else if (row.mode < 0 || row.mode > 2) {
    why = "mode is 0 (only time), 1 (only days) or 2 (normal)";
  } else if (row.week_mask < 0 || row.week_mask > 0x0FFFFFFF) {
    why = "the week mask holds seven 4-bit groups (at most 0xFFFFFFF)";
  } else if (row.mode == 2 && (row.start_date.empty() || row.end_date.empty())) {
    why = "a normal card schedule needs from=YYYY-MM-DD and to=YYYY-MM-DD";
  } else if ((!row.start_date.empty() && !IsCardDate(row.start_date)) ||
             (!row.end_date.empty() && !IsCardDate(row.end_date))) {
    why = "dates are YYYY-MM-DD calendar dates";
  } else if ((!row.start_time.empty() && !IsClock(row.start_time)) ||
             (!row.end_time.empty() && !IsClock(row.end_time)) ||
             row.start_time.size() > kCardTextMax || row.end_time.size() > kCardTextMax) {
    why = "times are HH:MM";
  }
  return why;
}

std::string RelayRuleProblem(int type, const std::string& date_range,
                             const std::string& week_days, const std::string& time_range) {
  if (type < 0 || type > 2) return "type " + std::to_string(type) + " is never tested";
  if (type == 0) {
    int32_t first = 0, last = 0;
    if (!text::ParseDateRange(date_range.c_str(), date_range.size() + 1, &first, &last))
      return "dates \"" + date_range + "\" do not read as YYYYMMDD-YYYYMMDD";
    if (last < first) return "dates " + date_range + " end before they start";
  }
  // A weekly rule without days matches all day, every day: its window is not consulted.
  if (type == 1 && week_days.empty()) return "";
  if (type != 2 && !week_days.empty() &&
      text::NamesNoWeekday(week_days.c_str(), week_days.size() + 1))
    return "days \"" + week_days + "\" name no weekday";
  return WindowProblem(time_range);
}

std::string CardScheduleProblem(const phonehost::CardScheduleRow& row) {
  if (row.mode < 0 || row.mode > 2) return "mode " + std::to_string(row.mode) + " never matches";
  if (row.mode == 2) {
    const int32_t first = text::ParseCardDate(row.start_date.c_str(), row.start_date.size() + 1);
    const int32_t last = text::ParseCardDate(row.end_date.c_str(), row.end_date.size() + 1);
    if (first < 0 || last < 0)
      return "dates \"" + row.start_date + "\" to \"" + row.end_date +
             "\" do not read as YYYY-MM-DD";
    if (last < first) return "dates " + row.start_date + " to " + row.end_date +
                             " end before they start";
  }
  if (row.mode == 0) return CardWindowProblem(row);
  // Without a mask the days test passes at once, window unseen; a normal schedule still
  // tests its window after it.
  if (row.week_mask == 0) return row.mode == 2 ? CardWindowProblem(row) : "";
  if ((static_cast<unsigned>(row.week_mask) & 0x0FFFFFFFu) == 0) return "mask names no weekday";
  return CardWindowProblem(row);
}

std::string RelayTypeName(int type) {
  switch (type) {
    case 0:
      return "date";
    case 1:
      return "weekly";
    case 2:
      return "daily";
    default:
      return std::to_string(type);
  }
}

std::string SourceName(int source) {
  if (source == -1) return "local";
  if (source == 0) return "cloud";
  return std::to_string(source);
}

std::string CardModeName(int mode) {
  switch (mode) {
    case 0:
      return "time";
    case 1:
      return "days";
    case 2:
      return "normal";
    default:
      return std::to_string(mode);
  }
}

std::string FormatRelayRule(int type, const std::string& date_range, const std::string& week_days,
                            const std::string& time_range) {
  std::string words = "type=" + RelayTypeName(type);
  if (!date_range.empty()) words += " dates=" + date_range;
  if (!week_days.empty()) words += " days=" + week_days;
  if (time_range.empty()) return words + " time=\"\" (all day)";
  if (time_range == "-") return words + " time=- (never)";
  return words + " time=" + time_range;
}

int WeekMaskFromDays(const std::string& days) {
  int mask = 0;
  for (char c : days) {
    if (c < '0' || c > '6') return -1;
    const int day = c - '0';
    mask |= 1 << (day == 0 ? 0 : (7 - day) * 4);
  }
  return mask;
}

std::string DaysFromWeekMask(int week_mask) {
  std::string days;
  for (int day = 0; day <= 6; ++day)
    if (text::MaskNamesWeekday(week_mask, day)) days += static_cast<char>('0' + day);
  return days;
}

}  // namespace cli
