// Relay and card schedules in the store's records ("relay_schedule", "card_schedule"), one
// tab-separated row per schedule, keyed by schedule id.
#include "host/schedules.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "host/phonehost.h"
#include "platform/runtime.h"
#include "platform/store_records.h"

namespace phonehost {
namespace {

// Packs each typed schedule row into one text record and back, and refuses rows that storing would
// damage. An add checks the texts, looks for the id among the records of its kind, then encodes
// and puts the row; a listing sorts the records by id and decodes them, logging and dropping those
// that do not parse. Encoder and decoder of a kind must agree on the number and order of the
// fields, and the text check keeps a stray tab from shifting them. No state is held between calls.
constexpr const char* kRelayKind = "relay_schedule";
constexpr const char* kCardKind = "card_schedule";
// Widest text each field of the list nodes holds, its terminator aside.
constexpr size_t kDatesMax = sizeof(SCHEDULE_LIST_NODE_T::date_range) - 1;
constexpr size_t kDaysMax = sizeof(SCHEDULE_LIST_NODE_T::week_days) - 1;
constexpr size_t kTimeMax = sizeof(SCHEDULE_LIST_NODE_T::time_range) - 1;
// Both dates of a card schedule are checked against this one width and both times against the
// next, so end_date and end_time must not be narrower than their start fields.
constexpr size_t kCardDateMax = sizeof(CARD_SCHEDULE_T::start_date) - 1;
constexpr size_t kCardTimeMax = sizeof(CARD_SCHEDULE_T::start_time) - 1;

// Gives one field more than the row has tabs, so empty texts keep their place: "0\t2\t\t\t" yields
// "0", "2" and three empty fields.
std::vector<std::string> SplitTabs(const std::string& row) {
  std::vector<std::string> fields;
  size_t begin = 0;
  while (true) {
    size_t tab = row.find('\t', begin);
    fields.push_back(row.substr(begin, tab == std::string::npos ? std::string::npos : tab - begin));
    if (tab == std::string::npos) return fields;
    // After a trailing tab this equals the row's size, where find reports nothing and substr gives
    // the last, empty field.
    begin = tab + 1;
  }
}

bool ParseWhole(const std::string& word, int* value) {
  if (word.empty()) return false;
  // strtol sets errno on overflow but does not clear it on success, so an old error would
  // otherwise reject a good number.
  errno = 0;
  char* end = nullptr;
  long parsed = std::strtol(word.c_str(), &end, 0);
  // Text after the digits fails the whole word. The range test matters where long has 64 bits:
  // 3000000000 parses without an error but does not fit an int.
  if (errno != 0 || *end != '\0' || parsed < INT32_MIN || parsed > INT32_MAX) return false;
  *value = static_cast<int>(parsed);
  return true;
}

bool DecodeRelay(int id, const std::string& row, RelayScheduleRow* out) {
  std::vector<std::string> fields = SplitTabs(row);
  // A row with a tab too many or too few is refused as a whole, never read with its fields
  // shifted.
  if (fields.size() != 5) return false;
  // Filled locally and copied at the end, so *out stays untouched when a number does not parse.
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

// The id is left out because it is the record's key. Source 0, type 1 and days "135" with no dates
// or time give "0\t1\t\t135\t".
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

// Why `value` cannot be kept in a field of `width` characters of a tab-separated record
// ("" when it can): a tab would split the row, a line break or NUL would not survive the
// list node's C text.
std::string FieldError(const char* name, const std::string& value, size_t width) {
  // The length 4 is given because a plain C string would end at the NUL and leave it out of the
  // search.
  if (value.find_first_of(std::string("\t\n\r\0", 4)) != std::string::npos)
    return std::string("the ") + name + " text holds a tab, line break or NUL, which the store "
           "cannot keep";
  // A text of exactly `width` passes, since the widths already leave room for the terminator.
  if (value.size() > width)
    return std::string("the ") + name + " text is " + std::to_string(value.size()) +
           " characters; the store keeps at most " + std::to_string(width);
  return "";
}

}  // namespace

int AddRelaySchedule(const RelayScheduleRow& row, std::string* error) {
  std::string why;
  // The store's lists are read by source, so a row of any other source would be lost.
  if (row.source != -1 && row.source != 0)
    why = "source is -1 (relays A, B, C) or 0 (cloud relays)";
  if (why.empty()) why = FieldError("dates", row.date_range, kDatesMax);
  if (why.empty()) why = FieldError("days", row.week_days, kDaysMax);
  if (why.empty()) why = FieldError("time", row.time_range, kTimeMax);
  if (!why.empty()) {
    if (error != nullptr) *error = why;
    return -1;
  }
  // PutRecord replaces a row with the same key, so without this look an add would overwrite the
  // existing schedule.
  if (HasKey(kRelayKind, row.id)) {
    if (error != nullptr)
      *error = "schedule " + std::to_string(row.id) + " exists already; remove it first";
    return -2;
  }
  // Shares -2 with a taken id; only the error text tells the two apart.
  if (PutRecord(kRelayKind, row.id, EncodeRelay(row)) != 0) {
    if (error != nullptr) *error = "the store did not keep schedule " + std::to_string(row.id);
    return -2;
  }
  return 0;
}

int AddCardSchedule(const CardScheduleRow& row, std::string* error) {
  // Only the texts are checked; mode and week mask are stored as given. The first text that fails
  // decides the message.
  std::string why = FieldError("from", row.start_date, kCardDateMax);
  if (why.empty()) why = FieldError("to", row.end_date, kCardDateMax);
  if (why.empty()) why = FieldError("start", row.start_time, kCardTimeMax);
  if (why.empty()) why = FieldError("end", row.end_time, kCardTimeMax);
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
  // A missing id and a failed delete both answer -1. The look goes by key alone, so a record that
  // does not decode can still be removed.
  if (!HasKey(kRelayKind, id)) return -1;
  return DeleteRecord(kRelayKind, id) == 0 ? 0 : -1;
}

int RemoveCardSchedule(int id) {
  if (!HasKey(kCardKind, id)) return -1;
  return DeleteRecord(kCardKind, id) == 0 ? 0 : -1;
}

std::vector<RelayScheduleRow> ListRelaySchedules() {
  auto records = ListRecords(kRelayKind);
  // Pairs compare by id first, which gives the listing its order.
  std::sort(records.begin(), records.end());
  std::vector<RelayScheduleRow> rows;
  for (const auto& record : records) {
    RelayScheduleRow row;
    // One unreadable record does not hide the others. Its id still counts as taken when a schedule
    // is added, as HasKey does not decode.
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

}  // namespace phonehost
