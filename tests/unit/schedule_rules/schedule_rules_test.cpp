// The tool's schedule rules: which rows it refuses and why, and why a rule never matches.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/phonesetting/schedules/ScheduleRules.h"

namespace {

// Checks the tool's schedule rules from two sides. The row checks return the reason a row is
// refused, and the rule checks return the reason a rule can never match; in both an empty text
// means nothing is wrong. Relay and Card build the rows, and tables pair each row with its exact
// message. The last test covers the conversion between weekday digits and the card mask.
phonehost::RelayScheduleRow Relay(int type, const std::string& dates, const std::string& days,
                                  const std::string& time) {
  phonehost::RelayScheduleRow row;
  row.id = 4;
  row.type = type;
  row.date_range = dates;
  row.week_days = days;
  row.time_range = time;
  return row;
}

// The order is mode, mask, the date pair, then the time pair. The last four are all strings, so
// swapped arguments would compile and quietly test another rule.
phonehost::CardScheduleRow Card(int mode, int mask, const std::string& from,
                                const std::string& to, const std::string& start,
                                const std::string& end) {
  phonehost::CardScheduleRow row;
  row.id = 4;
  row.mode = mode;
  row.week_mask = mask;
  row.start_date = from;
  row.end_date = to;
  row.start_time = start;
  row.end_time = end;
  return row;
}

TEST(ScheduleRules, RelayRowsRefusedWithTheirReason) {
  struct Case {
    phonehost::RelayScheduleRow row;
    std::string error;
  };
  // Relay takes no source and leaves the row's default, which the accepted cases show to be a
  // valid one; only this row needs it changed.
  phonehost::RelayScheduleRow cloud3 = Relay(2, "", "", "");
  cloud3.source = 3;
  // The whole text has to fit the form, so the x after 17:00 is enough for a refusal. 20250230 has
  // eight digits but is no calendar date, and it is refused although the row is of the daily type.
  // In "17" the 7 is the digit out of range.
  const std::vector<Case> cases = {
      {Relay(2, "", "", "08:00-17:00"), ""},
      {Relay(1, "", "135", "-"), ""},
      {Relay(0, "20251220-20260105", "", ""), ""},
      {cloud3, "source is -1 (relays A, B, C) or 0 (cloud relays)"},
      {Relay(3, "", "", ""), "type is 0 (date), 1 (weekly) or 2 (daily)"},
      {Relay(0, "", "", ""), "a date schedule needs dates=YYYYMMDD-YYYYMMDD"},
      {Relay(2, "20250230-20250301", "", ""),
       "dates \"20250230-20250301\" are not YYYYMMDD-YYYYMMDD of two calendar dates"},
      {Relay(1, "", "17", ""),
       "days \"17\" are not weekday digits 0 (Sunday) .. 6 (Saturday)"},
      {Relay(1, "", std::string(64, '1'), ""),
       "days \"" + std::string(64, '1') + "\" are not weekday digits 0 (Sunday) .. 6 (Saturday)"},
      {Relay(2, "", "", "25:00-26:00"),
       "time \"25:00-26:00\" is not HH:MM-HH:MM, empty (all day) or - (never)"},
      {Relay(2, "", "", "08:00-17:00x"),
       "time \"08:00-17:00x\" is not HH:MM-HH:MM, empty (all day) or - (never)"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.error, cli::RelayRowError(c.row)) << c.row.time_range << c.row.week_days;
  // This row passes with id 4, so the message can only come from the zero.
  phonehost::RelayScheduleRow zero = Relay(2, "", "", "");
  zero.id = 0;
  EXPECT_EQ("a schedule id is a positive number", cli::RelayRowError(zero));
}

TEST(ScheduleRules, CardRowsRefusedWithTheirReason) {
  struct Case {
    phonehost::CardScheduleRow row;
    std::string error;
  };
  // "8:5" shows that one-digit hours and minutes are accepted, and that one end of the window may
  // stay empty. 0x1000000 sets a bit in the seventh 4-bit group, while 0x10000000 lies in an
  // eighth and is too large. 2025 is no leap year, so 2025-02-29 is refused, and 24:00 is past the
  // last time of a day.
  const std::vector<Case> cases = {
      {Card(2, 0x1000000, "2024-11-01", "2025-02-28", "08:00", "17:00"), ""},
      {Card(0, 0, "", "", "8:5", ""), ""},
      {Card(3, 0, "", "", "", ""), "mode is 0 (only time), 1 (only days) or 2 (normal)"},
      {Card(1, 0x10000000, "", "", "", ""),
       "the week mask holds seven 4-bit groups (at most 0xFFFFFFF)"},
      {Card(2, 0, "2024-11-01", "", "", ""),
       "a normal card schedule needs from=YYYY-MM-DD and to=YYYY-MM-DD"},
      {Card(1, 0, "2025-02-29", "", "", ""), "dates are YYYY-MM-DD calendar dates"},
      {Card(0, 0, "", "", "8h", ""), "times are HH:MM"},
      {Card(0, 0, "", "", "", "24:00"), "times are HH:MM"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.error, cli::CardRowError(c.row)) << c.row.start_date << c.row.start_time;
}

TEST(ScheduleRules, RulesThatCanNeverMatch) {
  struct Case {
    int type;
    const char* dates;
    const char* days;
    const char* time;
    std::string problem;
  };
  // A window does not run over midnight: 22:00-06:00 counts as ending before it starts. The
  // messages quote a text that could not be read and print one that was understood without quotes.
  // Days of ", " are not empty but hold no digit, which differs from the empty days that match
  // every day.
  const std::vector<Case> cases = {
      {2, "", "", "08:00-17:00", ""},
      {2, "", "", "22:00-06:00", "window 22:00-06:00 ends before it starts"},
      {2, "", "", "8h-9h", "window \"8h-9h\" does not read as HH:MM-HH:MM"},
      {2, "", "", "-", "window \"-\" never matches"},
      // A weekly rule without days matches every day, window unread.
      {1, "", "", "-", ""},
      {1, "", ", ", "", "days \", \" name no weekday"},
      {0, "20260101-20250101", "", "", "dates 20260101-20250101 end before they start"},
      {0, "2026-01-01", "", "", "dates \"2026-01-01\" do not read as YYYYMMDD-YYYYMMDD"},
      {3, "", "", "", "type 3 is never tested"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.problem, cli::RelayRuleProblem(c.type, c.dates, c.days, c.time)) << c.time;

  struct CardCase {
    phonehost::CardScheduleRow row;
    std::string problem;
  };
  // The same reversed window is a problem in modes 0 and 2 but not in mode 1 without a mask.
  // 0x30000000 is not zero, so it counts as a mask, but its bits lie above the seven weekday
  // groups and name no day.
  const std::vector<CardCase> cards = {
      {Card(0, 0, "", "", "09:00", "08:00"), "window 09:00-08:00 ends before it starts"},
      {Card(1, 0, "", "", "09:00", "08:00"), ""},  // no mask: the window is never read
      {Card(2, 0, "2025-01-01", "2025-12-31", "09:00", "08:00"),
       "window 09:00-08:00 ends before it starts"},
      {Card(2, 0, "2025-05-10", "2025-03-15", "", ""),
       "dates 2025-05-10 to 2025-03-15 end before they start"},
      {Card(1, 0x30000000, "", "", "", ""), "mask names no weekday"},
      {Card(0, 0, "", "", "8h", "9:00"), "time \"8h\"-\"9:00\" does not read as HH:MM"},
  };
  for (const CardCase& c : cards)
    EXPECT_EQ(c.problem, cli::CardScheduleProblem(c.row)) << c.row.start_time;
}

// The digits come back in ascending order whatever order they were given in, as 6543210 returning
// as 0123456 shows. A digit past 6 makes the whole text fail with -1. A group with all four bits
// set names its day just as a group with only its lowest bit set does.
TEST(ScheduleRules, WeekdayDigitsAndMasks) {
  EXPECT_EQ(0x01010100, cli::WeekMaskFromDays("135"));
  EXPECT_EQ(1, cli::WeekMaskFromDays("0"));
  EXPECT_EQ(-1, cli::WeekMaskFromDays("7"));
  EXPECT_EQ("0123456", cli::DaysFromWeekMask(cli::WeekMaskFromDays("6543210")));
  EXPECT_EQ("135", cli::DaysFromWeekMask(0x0F0F0F00));
}

}  // namespace
