// Relay and card schedules in the store's records ("relay_schedule", "card_schedule"), one
// tab-separated row per schedule, keyed by schedule id.
#include "host/schedules.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "host/phonehost.h"
#include "host/runtime/calendar.h"
#include "platform/runtime.h"
#include "schedule/ScheduleText.h"

namespace phonehost {
namespace {

namespace text = ps::schedule_text;

constexpr const char* kRelayKind = "relay_schedule";
constexpr const char* kCardKind = "card_schedule";
// Widest text a 64-byte rule field and a 12-byte card field hold.
constexpr size_t kRuleTextMax = 63;
constexpr size_t kCardTextMax = 11;

std::vector<std::string> SplitTabs(const std::string& row) {
  std::vector<std::string> fields;
  size_t begin = 0;
  while (true) {
    size_t tab = row.find('\t', begin);
    fields.push_back(row.substr(begin, tab == std::string::npos ? std::string::npos : tab - begin));
    if (tab == std::string::npos) return fields;
    begin = tab + 1;
  }
}

bool ParseWhole(const std::string& word, int* value) {
  if (word.empty()) return false;
  errno = 0;
  char* end = nullptr;
  long parsed = std::strtol(word.c_str(), &end, 0);
  if (errno != 0 || *end != '\0' || parsed < INT32_MIN || parsed > INT32_MAX) return false;
  *value = static_cast<int>(parsed);
  return true;
}

bool DecodeRelay(int id, const std::string& row, RelayScheduleRow* out) {
  std::vector<std::string> fields = SplitTabs(row);
  if (fields.size() != 5) return false;
  RelayScheduleRow decoded;
  decoded.id = id;
  if (!ParseWhole(fields[0], &decoded.source) || !ParseWhole(fields[1], &decoded.type))
    return false;
  decoded.date_range = fields[2];
  decoded.week_days = fields[3];
  decoded.time_range = fields[4];
  *out = decoded;
  return true;
}

std::string EncodeRelay(const RelayScheduleRow& row) {
  return std::to_string(row.source) + "\t" + std::to_string(row.type) + "\t" + row.date_range +
         "\t" + row.week_days + "\t" + row.time_range;
}

bool DecodeCard(int id, const std::string& row, CardScheduleRow* out) {
  std::vector<std::string> fields = SplitTabs(row);
  if (fields.size() != 6) return false;
  CardScheduleRow decoded;
  decoded.id = id;
  if (!ParseWhole(fields[0], &decoded.mode) || !ParseWhole(fields[1], &decoded.week_mask))
    return false;
  decoded.start_date = fields[2];
  decoded.end_date = fields[3];
  decoded.start_time = fields[4];
  decoded.end_time = fields[5];
  *out = decoded;
  return true;
}

std::string EncodeCard(const CardScheduleRow& row) {
  return std::to_string(row.mode) + "\t" + std::to_string(row.week_mask) + "\t" +
         row.start_date + "\t" + row.end_date + "\t" + row.start_time + "\t" + row.end_time;
}

bool HasKey(const std::string& kind, int id) {
  for (const auto& record : ListRecords(kind))
    if (record.first == id) return true;
  return false;
}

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
  return year >= 1900 && day >= 1 && day <= calendar::DaysInMonth(year, month);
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
  return calendar::ParseDate(value, &year, &month, &day);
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

std::string CardWindowProblem(const CardScheduleRow& row) {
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

int AddRelaySchedule(const RelayScheduleRow& row, std::string* error) {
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
  if (!why.empty()) {
    if (error != nullptr) *error = why;
    return -1;
  }
  if (HasKey(kRelayKind, row.id)) {
    if (error != nullptr)
      *error = "schedule " + std::to_string(row.id) + " exists already; remove it first";
    return -2;
  }
  if (PutRecord(kRelayKind, row.id, EncodeRelay(row)) != 0) {
    if (error != nullptr) *error = "the store did not keep schedule " + std::to_string(row.id);
    return -2;
  }
  return 0;
}

int AddCardSchedule(const CardScheduleRow& row, std::string* error) {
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
  if (!why.empty()) {
    if (error != nullptr) *error = why;
    return -1;
  }
  if (HasKey(kCardKind, row.id)) {
    if (error != nullptr)
      *error = "card schedule " + std::to_string(row.id) + " exists already; remove it first";
    return -2;
  }
  if (PutRecord(kCardKind, row.id, EncodeCard(row)) != 0) {
    if (error != nullptr)
      *error = "the store did not keep card schedule " + std::to_string(row.id);
    return -2;
  }
  return 0;
}

int RemoveRelaySchedule(int id) {
  if (!HasKey(kRelayKind, id)) return -1;
  return DeleteRecord(kRelayKind, id) == 0 ? 0 : -1;
}

int RemoveCardSchedule(int id) {
  if (!HasKey(kCardKind, id)) return -1;
  return DeleteRecord(kCardKind, id) == 0 ? 0 : -1;
}

std::vector<RelayScheduleRow> ListRelaySchedules() {
  auto records = ListRecords(kRelayKind);
  std::sort(records.begin(), records.end());
  std::vector<RelayScheduleRow> rows;
  for (const auto& record : records) {
    RelayScheduleRow row;
    if (DecodeRelay(record.first, record.second, &row)) {
      rows.push_back(row);
    } else {
      rl_log_err("ListRelaySchedules: record %d does not read as a relay schedule.",
                 record.first);
    }
  }
  return rows;
}

std::vector<CardScheduleRow> ListCardSchedules() {
  auto records = ListRecords(kCardKind);
  std::sort(records.begin(), records.end());
  std::vector<CardScheduleRow> rows;
  for (const auto& record : records) {
    CardScheduleRow row;
    if (DecodeCard(record.first, record.second, &row)) {
      rows.push_back(row);
    } else {
      rl_log_err("ListCardSchedules: record %d does not read as a card schedule.",
                 record.first);
    }
  }
  return rows;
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

std::string CardScheduleProblem(const CardScheduleRow& row) {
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

}  // namespace phonehost
