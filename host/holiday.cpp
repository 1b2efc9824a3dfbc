// The holiday calendar: dates kept in the store's records, checked against the local date.
#include <algorithm>
#include <string>
#include <vector>

#include "common/Calendar.h"
#include "common/Text.h"
#include "host/holidays.h"
#include "host/journal.h"
#include "host/phonehost.h"
#include "host/runtime/internal.h"
#include "platform/holiday.h"
#include "platform/runtime.h"

namespace phonehost {
namespace {

namespace calendar = ps::calendar;

// Keeps dates as store records keyed by day, and answers 1 or 0 for whether today is among them.
// Adding and removing get their key from KeyOf, while CheckInHoliday looks for LocalToday() among
// the same keys, so both must number a day alike. HolidayOn remembers one answer per thread and
// reads the records again when the day or their version differs.
constexpr const char* kHolidayKind = "holiday";

bool KeyOf(const std::string& date, int* key) {
  int year = 0, month = 0, day = 0;
  if (!calendar::ParseDate(date, &year, &month, &day)) return false;
  *key = ps::text::YearMonthDay(year, month, day);
  return true;
}

bool Contains(int key) {
  for (const auto& record : ListRecords(kHolidayKind))
    if (record.first == key) return true;
  return false;
}

}  // namespace

bool IsHolidayRecord(int key, const std::string& text) {
  int expected = 0;
  return KeyOf(text, &expected) && expected == key;
}

int AddHoliday(const std::string& date) {
  int key = 0;
  if (!KeyOf(date, &key)) {
    phonehost::HostLogError("AddHoliday failed, \"%.32s\" is not a date (YYYY-MM-DD).",
                            date.c_str());
    return -1;
  }
  EnsureInitialized();
  if (PutRecord(kHolidayKind, key, date) != 0) {
    phonehost::HostLogError("AddHoliday failed, %s was not stored.", date.c_str());
    return -1;
  }
  return 0;
}

int RemoveHoliday(const std::string& date) {
  int key = 0;
  if (!KeyOf(date, &key)) {
    phonehost::HostLogError("RemoveHoliday failed, \"%.32s\" is not a date (YYYY-MM-DD).",
                            date.c_str());
    return -1;
  }
  EnsureInitialized();
  if (!Contains(key)) {
    phonehost::HostLogError("RemoveHoliday failed, %s is not a holiday.", date.c_str());
    return -1;
  }
  return DeleteRecord(kHolidayKind, key) == 0 ? 0 : -1;
}

std::vector<std::string> ListHolidays() {
  EnsureInitialized();
  auto records = ListRecords(kHolidayKind);
  // Pairs compare by key first, so the dates come out in key order.
  std::sort(records.begin(), records.end());
  std::vector<std::string> dates;
  for (const auto& record : records) dates.push_back(record.second);
  return dates;
}

}  // namespace phonehost

namespace phonehost {
namespace {

// The last answer of this thread, for one day and one state of the records: relays ask at
// every check, and the calendar changes seldom.
struct HolidayAnswer {
  // Stays false while the records' version cannot be read, which makes the next call list the
  // records again.
  bool valid = false;
  int day = 0;
  RecordsVersionKey version;
  int answer = 0;
};
// initial-exec reaches the variable without a call to __tls_get_addr, but a shared object using it
// needs room in the static TLS block, which is limited under dlopen.
__attribute__((tls_model("initial-exec"))) thread_local HolidayAnswer t_holiday;

int HolidayOn(int day) {
  RecordsVersionKey version;
  // The version is taken before the records are listed. A change in between leaves the newer
  // answer under the older version, so the next call reads again; the other order could keep a
  // stale answer under the new version.
  const bool known = RecordsVersion(&version);
  if (known && t_holiday.valid && t_holiday.day == day && t_holiday.version == version)
    return t_holiday.answer;
  std::vector<std::pair<int, std::string>> records;
  // A failed read counts as no holiday and is not remembered, so the next call tries again.
  if (ListRecords(kHolidayKind, &records) != StoreStatus::kOk) return 0;
  int answer = 0;
  for (const auto& record : records)
    if (record.first == day) answer = 1;
  t_holiday.valid = known;
  t_holiday.day = day;
  t_holiday.version = version;
  t_holiday.answer = answer;
  return answer;
}

}  // namespace
}  // namespace phonehost

// The answer depends on the date alone; text and flag go only to the journal, with a null text
// recorded as "".
int UserControl::CheckInHoliday(char* text, bool flag) {
  if (phonehost::JournalOn())
    phonehost::JournalRecord("CheckInHoliday", {text != nullptr ? text : "", flag ? "1" : "0"});
  const int32_t today = phonehost::LocalToday();
  phonehost::EnsureInitialized();
  return phonehost::HolidayOn(today);
}

UserControl* GetUserControl() {
  // One calendar per process; UserControl holds no state of its own.
  static UserControl control;
  return &control;
}
