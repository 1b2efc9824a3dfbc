// The fixed and the system clock, and the uptime override.
#include <gtest/gtest.h>
#include <time.h>

#include <string>
#include <vector>

#include "host/phonehost.h"
#include "platform/runtime.h"
#include "tests/support/HostFixture.h"

namespace {

// Checks the time and uptime that the runtime reports, both when a test dictates them and when
// they follow the machine. SetFixedTime parses a text that rl_get_parsedtime then returns field by
// field, until ClearFixedTime hands over to the local clock. SetUptime works likewise, with -1 as
// the release. Comparisons with the real clocks take a reading before and after the call, because
// time moves on in between.
class ClockTest : public HostTest {};

struct DateCase {
  const char* text;
  // Months and year days count from 0 and week days from 0 for Sunday, as in struct tm, but the
  // year is the full number.
  int week_day, day, month, year, hour, minute, second, year_day;
};

TEST_F(ClockTest, FixedTimeFillsEveryField) {
  // The year day is the number of days already gone: 29 February is 31 + 28 = 59. Seconds left out
  // of the text count as 0.
  const DateCase cases[] = {
      {"2024-02-29 23:59:58", 4, 29, 1, 2024, 23, 59, 58, 59},  // leap day, Thursday
      {"2025-03-26 16:00", 3, 26, 2, 2025, 16, 0, 0, 84},
      {"2000-01-01 00:00:00", 6, 1, 0, 2000, 0, 0, 0, 0},
      {"2023-12-31 12:30:05", 0, 31, 11, 2023, 12, 30, 5, 364},
      {"2024-12-31 07:08", 2, 31, 11, 2024, 7, 8, 0, 365},
      {"2100-02-28 01:02:03", 0, 28, 1, 2100, 1, 2, 3, 58},  // 2100 is not a leap year
  };
  for (const auto& c : cases) {
    ASSERT_EQ(0, phonehost::SetFixedTime(c.text)) << c.text;
    PARSED_TIME_T now{};
    ASSERT_EQ(0, rl_get_parsedtime(&now));
    EXPECT_EQ(c.week_day, now.week_day) << c.text;
    EXPECT_EQ(c.day, now.day) << c.text;
    EXPECT_EQ(c.month, now.month) << c.text;
    EXPECT_EQ(c.year, now.year) << c.text;
    EXPECT_EQ(c.hour, now.hour) << c.text;
    EXPECT_EQ(c.minute, now.minute) << c.text;
    EXPECT_EQ(c.second, now.second) << c.text;
    EXPECT_EQ(c.year_day, now.year_day) << c.text;
  }
}

TEST_F(ClockTest, MalformedTimeIsRejectedAndThePreviousOneKept) {
  const char* malformed[] = {
      "", "2025-02-29 10:00", "2025-13-01 10:00", "2025-00-10 10:00", "2025-04-31 10:00",
      "2025-01-01 24:00", "2025-01-01 10:60", "2025-01-01 10:00:60", "2025-1-01 10:00",
      "2025-01-01T10:00", "2025-01-01 10:00:", "2025-01-01 10:00 ", "2025-01-01",
      "20x5-01-01 10:00", "2025-01-01 1a:00", "0999-01-01 10:00",
  };
  ASSERT_EQ(0, phonehost::SetFixedTime("2025-06-15 08:30:00"));
  // The format is strict: fixed digit counts, a blank between date and time, nothing trailing, and
  // a day that exists in that month and year.
  for (const char* text : malformed) EXPECT_EQ(-1, phonehost::SetFixedTime(text)) << text;
  PARSED_TIME_T now{};
  rl_get_parsedtime(&now);
  EXPECT_EQ(2025, now.year);
  // Counted from 0, so 5 is June.
  EXPECT_EQ(5, now.month);
  EXPECT_EQ(15, now.day);
  EXPECT_EQ(30, now.minute);
}

TEST_F(ClockTest, ClearedTimeFollowsTheLocalClock) {
  phonehost::ClearFixedTime();
  const time_t before_seconds = time(nullptr);
  PARSED_TIME_T now{};
  ASSERT_EQ(0, rl_get_parsedtime(&now));
  const time_t after_seconds = time(nullptr);
  struct tm before {}, after {};
  localtime_r(&before_seconds, &before);
  localtime_r(&after_seconds, &after);
  const auto matches = [&](const struct tm& t) {
    return now.year == t.tm_year + 1900 && now.year_day == t.tm_yday && now.month == t.tm_mon &&
           now.day == t.tm_mday && now.week_day == t.tm_wday;
  };
  // Midnight may pass between the readings, so a match with either one will do. Only date fields
  // are compared, as they seldom change in so short a span.
  EXPECT_TRUE(matches(before) || matches(after));
}

TEST_F(ClockTest, UptimeCanBeFixedAndReleased) {
  phonehost::SetUptime(1234);
  EXPECT_EQ(1234, rl_get_uptime_seconds());
  // 0 is an uptime that can be fixed like any other; only the -1 below releases the override.
  phonehost::SetUptime(0);
  EXPECT_EQ(0, rl_get_uptime_seconds());

  phonehost::SetUptime(-1);
  struct timespec before {}, after {};
  clock_gettime(CLOCK_BOOTTIME, &before);
  const int uptime = rl_get_uptime_seconds();
  clock_gettime(CLOCK_BOOTTIME, &after);
  EXPECT_GE(uptime, before.tv_sec);
  EXPECT_LE(uptime, after.tv_sec);
}

TEST_F(ClockTest, ClockReadsAreJournaled) {
  PARSED_TIME_T now{};
  rl_get_parsedtime(&now);
  rl_get_uptime_seconds();
  // A null pointer is refused, yet the call is still journaled, which accounts for the second
  // rl_get_parsedtime entry.
  EXPECT_EQ(-1, rl_get_parsedtime(nullptr));
  EXPECT_EQ((std::vector<std::string>{"rl_get_parsedtime()", "rl_get_uptime_seconds()",
                                      "rl_get_parsedtime()"}),
            Calls({"rl_get_parsedtime", "rl_get_uptime_seconds"}));
}

}  // namespace
