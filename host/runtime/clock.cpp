// Local time and uptime, each either from the system clocks or fixed by the host API.
#include <time.h>

#include <atomic>
#include <climits>
#include <mutex>
#include <string>

#include "common/Calendar.h"
#include "common/Text.h"
#include "host/journal.h"
#include "host/phonehost.h"
#include "host/runtime/internal.h"
#include "platform/runtime.h"

namespace phonehost {
namespace {

namespace calendar = ps::calendar;

std::mutex g_time_mutex;
// Set and cleared under g_time_mutex; read without it, so that the real clock takes no lock.
std::atomic<bool> g_time_fixed{false};
PARSED_TIME_T g_fixed_time{};

std::atomic<int> g_fixed_uptime{-1};

bool ParseLocalTime(const std::string& text, PARSED_TIME_T* out) {
  // "YYYY-MM-DD HH:MM" or "YYYY-MM-DD HH:MM:SS", every field with its exact digit count.
  if (text.size() != 16 && text.size() != 19) return false;
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  if (!calendar::ParseDate(text.substr(0, 10), &year, &month, &day)) return false;
  if (text[10] != ' ' || text[13] != ':') return false;
  if (!calendar::ReadDigits(text, 11, 2, &hour) || !calendar::ReadDigits(text, 14, 2, &minute))
    return false;
  if (text.size() == 19 &&
      (text[16] != ':' || !calendar::ReadDigits(text, 17, 2, &second)))
    return false;
  if (hour > 23 || minute > 59 || second > 59) return false;

  out->week_day = calendar::WeekDay(year, month, day);
  out->day = day;
  out->month = month - 1;
  out->year = year;
  out->second = second;
  out->minute = minute;
  out->hour = hour;
  out->year_day = calendar::DayOfYear(year, month, day);
  return true;
}

// The broken-down local time changes once a second: each thread keeps the last one it made,
// so that a check reads the clock through the vDSO alone, without localtime_r.
struct LocalSecond {
  time_t seconds = -1;
  PARSED_TIME_T parsed{};
};
// Initial-exec: the host library is linked at start, and a check then reaches it without a call.
__attribute__((tls_model("initial-exec"))) thread_local LocalSecond t_second;

void SystemLocalTime(PARSED_TIME_T* now) {
  struct timespec ts {};
  clock_gettime(CLOCK_REALTIME, &ts);
  if (ts.tv_sec == t_second.seconds) {
    *now = t_second.parsed;
    return;
  }
  struct tm local {};
  time_t seconds = ts.tv_sec;
  localtime_r(&seconds, &local);
  now->week_day = local.tm_wday;
  now->day = local.tm_mday;
  now->month = local.tm_mon;
  now->year = local.tm_year + 1900;
  now->second = local.tm_sec;
  now->minute = local.tm_min;
  now->hour = local.tm_hour;
  now->year_day = local.tm_yday;
  t_second.seconds = seconds;
  t_second.parsed = *now;
}

// The local date, for calls that need nothing finer: each thread keeps the span of real
// time [from, until) over which it stays the day it read, up to the next local midnight and
// at most a quarter of an hour (zone offsets change on quarter hours), and tests the span
// against the coarse clock, which costs a fraction of a full reading and lags it by at most
// a timer tick.
struct LocalDay {
  time_t from = 0;
  time_t until = 0;
  int32_t day = 0;
};
__attribute__((tls_model("initial-exec"))) thread_local LocalDay t_day;

constexpr time_t kDaySpanLimit = 15 * 60;

}  // namespace

int32_t LocalToday() {
  PARSED_TIME_T now;
  if (!g_time_fixed.load(std::memory_order_acquire)) {
    struct timespec coarse {};
    if (clock_gettime(CLOCK_REALTIME_COARSE, &coarse) == 0 && coarse.tv_sec >= t_day.from &&
        coarse.tv_sec < t_day.until)
      return t_day.day;
    struct timespec ts {};
    clock_gettime(CLOCK_REALTIME, &ts);
    SystemLocalTime(&now);
    const time_t midnight = ts.tv_sec + (86400 - (now.hour * 3600 + now.minute * 60 + now.second));
    const time_t quarter = (ts.tv_sec / kDaySpanLimit + 1) * kDaySpanLimit;
    // The broken-down time is of ts or a later second (read after it): the span then ends
    // early, never late.
    t_day.from = ts.tv_sec;
    t_day.until = midnight < quarter ? midnight : quarter;
    t_day.day = ps::text::YearMonthDayOf(now);
    return t_day.day;
  }
  LocalNow(&now);
  return ps::text::YearMonthDayOf(now);
}

void LocalNow(PARSED_TIME_T* now) {
  if (g_time_fixed.load(std::memory_order_acquire)) {
    std::lock_guard<std::mutex> lock(g_time_mutex);
    if (g_time_fixed) {
      *now = g_fixed_time;
      return;
    }
  }
  SystemLocalTime(now);
}

int SetFixedTime(const std::string& local_time) {
  PARSED_TIME_T parsed{};
  if (!ParseLocalTime(local_time, &parsed)) return -1;
  std::lock_guard<std::mutex> lock(g_time_mutex);
  g_fixed_time = parsed;
  g_time_fixed = true;
  return 0;
}

void ClearFixedTime() {
  std::lock_guard<std::mutex> lock(g_time_mutex);
  g_time_fixed = false;
}

void SetUptime(int seconds) { g_fixed_uptime = seconds < 0 ? -1 : seconds; }

}  // namespace phonehost

extern "C" {

int rl_get_parsedtime(PARSED_TIME_T* now) {
  if (phonehost::JournalOn()) phonehost::JournalRecord("rl_get_parsedtime", {});
  if (now == nullptr) {
    phonehost::HostLogError("rl_get_parsedtime failed, the buffer is NULL.");
    return -1;
  }
  phonehost::LocalNow(now);
  return 0;
}

int rl_get_uptime_seconds(void) {
  if (phonehost::JournalOn()) phonehost::JournalRecord("rl_get_uptime_seconds", {});
  const int fixed = phonehost::g_fixed_uptime.load();
  if (fixed >= 0) return fixed;
  // Boot time counts suspended time too: the device's notion of "since it started".
  struct timespec ts {};
  if (clock_gettime(CLOCK_BOOTTIME, &ts) != 0) clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec > INT_MAX ? INT_MAX : static_cast<int>(ts.tv_sec);
}

}  // extern "C"
