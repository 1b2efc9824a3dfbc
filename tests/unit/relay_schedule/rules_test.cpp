// The three record tests of the relay engine against the fixed clock: windows, weekdays, dates.
#include <string.h>

#include "schedule/RelaySchedule.h"
#include "tests/support/HostFixture.h"

namespace {

RELAY_SCHEDULE_T Rule(int type, const char* dates, const char* days, const char* window) {
  RELAY_SCHEDULE_T rule;
  memset(&rule, 0, sizeof(rule));
  rule.schedule_type = type;
  strncpy(rule.date_range, dates, sizeof(rule.date_range) - 1);
  strncpy(rule.week_days, days, sizeof(rule.week_days) - 1);
  strncpy(rule.time_range, window, sizeof(rule.time_range) - 1);
  return rule;
}

struct Case {
  const char* dates;
  const char* days;
  const char* window;
  const char* at;  // local time; 2025-06-16 is a Monday, 2025-06-15 a Sunday
  int expected;
};

class RelayRuleTest : public HostTest {
 protected:
  int Run(int (CRelaySchedule::*test)(RELAY_SCHEDULE_T*), const Case& c, int type) {
    EXPECT_EQ(0, phonehost::SetFixedTime(c.at)) << c.at;
    RELAY_SCHEDULE_T rule = Rule(type, c.dates, c.days, c.window);
    return (engine.*test)(&rule);
  }
  CRelaySchedule engine;
};

TEST_F(RelayRuleTest, TimeWindowIncludesBothEndsToTheMinute) {
  const Case cases[] = {
      {"", "", "08:00-17:00", "2025-06-16 08:00", 0},
      {"", "", "08:00-17:00", "2025-06-16 17:00", 0},
      {"", "", "08:00-17:00", "2025-06-16 07:59", -1},
      {"", "", "08:00-17:00", "2025-06-16 17:01", -1},
      {"", "", "", "2025-06-16 00:00", 0},
      {"", "", "", "2025-06-16 23:59", 0},
      {"", "", "-", "2025-06-16 12:00", -1},
      // A window across midnight never matches, on either side of it.
      {"", "", "22:00-06:00", "2025-06-16 23:00", -1},
      {"", "", "22:00-06:00", "2025-06-16 03:00", -1},
      {"", "", "8:5-9:0", "2025-06-16 08:05", 0},
      // The scan leaves what follows the end part unread.
      {"", "", "08:00-17:00 office", "2025-06-16 12:00", 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.expected, Run(&CRelaySchedule::CheckRelayScheduleTime, c, 2))
        << c.window << " at " << c.at;
}

TEST_F(RelayRuleTest, MalformedWindowNeverMatches) {
  const char* windows[] = {"24:00-25:00", "08:60-17:00", "0800-1700",  "-17:00",
                           "08:00-",      "08:00",       " 08:00-17:00", "08:00:00-17:00",
                           "08:00_17:00", "1234567890123-17:00", "08:00-1234567890123"};
  for (const char* window : windows)
    EXPECT_EQ(-1, Run(&CRelaySchedule::CheckRelayScheduleTime,
                      {"", "", window, "2025-06-16 12:00", 0}, 2))
        << window;
}

TEST_F(RelayRuleTest, UnterminatedFieldsAreReadWithinTheirWidth) {
  ASSERT_EQ(0, phonehost::SetFixedTime("2025-06-16 12:00"));
  RELAY_SCHEDULE_T rule = Rule(0, "", "", "");
  memset(rule.date_range, '2', sizeof(rule.date_range));
  memset(rule.time_range, '1', sizeof(rule.time_range));
  memset(rule.week_days, '9', sizeof(rule.week_days));
  EXPECT_EQ(-1, engine.CheckRelayScheduleTime(&rule));
  EXPECT_EQ(-1, engine.CheckRelayScheduleWeek(&rule));
  EXPECT_EQ(-1, engine.CheckRelayScheduleDate(&rule));
}

TEST_F(RelayRuleTest, WeekdaysSelectDaysThenTheWindow) {
  const Case cases[] = {
      // No weekdays: inside at every minute of every day, whatever the window says.
      {"", "", "-", "2025-06-15 03:00", 0},
      {"", "", "22:00-06:00", "2025-06-16 12:00", 0},
      {"", "12345", "09:00-18:00", "2025-06-16 12:00", 0},
      {"", "12345", "09:00-18:00", "2025-06-15 12:00", -1},
      {"", "12345", "09:00-18:00", "2025-06-16 18:01", -1},
      {"", "1,3,5", "", "2025-06-18 12:00", 0},
      {"", "1,3,5", "", "2025-06-17 12:00", -1},
      {"", "0", "", "2025-06-15 12:00", 0},
      {"", "x", "", "2025-06-16 12:00", -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.expected, Run(&CRelaySchedule::CheckRelayScheduleWeek, c, 1))
        << c.days << " " << c.window << " at " << c.at;
}

TEST_F(RelayRuleTest, DateRangeIncludesBothDaysAndWholeDatesCompare) {
  const Case cases[] = {
      {"20250610-20250620", "", "", "2025-06-10 00:00", 0},
      {"20250610-20250620", "", "", "2025-06-20 23:59", 0},
      {"20250610-20250620", "", "", "2025-06-09 12:00", -1},
      {"20250610-20250620", "", "", "2025-06-21 12:00", -1},
      {"20250315-20250510", "", "", "2025-03-01 12:00", -1},
      {"20250315-20250510", "", "", "2025-05-31 12:00", -1},
      {"20241101-20250228", "", "", "2025-01-15 12:00", 0},
      {"20241101-20250228", "", "", "2024-12-31 12:00", 0},
      {"20241101-20250228", "", "", "2025-03-01 12:00", -1},
      // Within the dates the window is tested even without weekdays.
      {"20250610-20250620", "", "09:00-10:00", "2025-06-16 11:00", -1},
      {"20250610-20250620", "", "09:00-10:00", "2025-06-16 09:30", 0},
      {"20250610-20250620", "1", "", "2025-06-16 12:00", 0},
      {"20250610-20250620", "1", "", "2025-06-17 12:00", -1},
      {"20250620-20250610", "", "", "2025-06-15 12:00", -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.expected, Run(&CRelaySchedule::CheckRelayScheduleDate, c, 0))
        << c.dates << " at " << c.at;
}

TEST_F(RelayRuleTest, MalformedDateRangeNeverMatches) {
  const char* ranges[] = {"", "2025061-20250620", "20250610_20250620", "20250610-2025062",
                          " 20250610-20250620", "2025-06-10-2025-06-20", "-"};
  for (const char* range : ranges)
    EXPECT_EQ(-1, Run(&CRelaySchedule::CheckRelayScheduleDate,
                      {range, "", "", "2025-06-15 12:00", 0}, 0))
        << range;
}

TEST_F(RelayRuleTest, NullRecordIsOutside) {
  EXPECT_EQ(-1, engine.CheckRelayScheduleTime(nullptr));
  EXPECT_EQ(-1, engine.CheckRelayScheduleWeek(nullptr));
  EXPECT_EQ(-1, engine.CheckRelayScheduleDate(nullptr));
}

}  // namespace
