// The three record tests of the relay engine against the fixed clock: windows, weekdays, dates.
#include <string.h>

#include <vector>

#include "platform/runtime.h"
#include "schedule/RelayDecision.h"
#include "schedule/RelaySchedule.h"
#include "tests/support/HostFixture.h"
#include "tests/support/RelayRule.h"

namespace {

// One rule's texts, the clock to test it at, and the answer: 0 for inside, -1 for outside. An
// empty text means something different in each field, as the tables below show.
struct Case {
  const char* dates;
  const char* days;
  const char* window;
  const char* at;  // local time; 2025-06-16 is a Monday, 2025-06-15 a Sunday
  int expected;
};

class RelayRuleTest : public HostTest {
 protected:
  // The member pointer lets one runner serve all three record tests. The clock is set first
  // because the test reads the time itself. A failed clock change is reported by EXPECT_EQ, since
  // ASSERT_EQ cannot be used in a function that returns a value. The expected field is left to the
  // caller.
  int Run(int (CRelaySchedule::*test)(RELAY_SCHEDULE_T*), const Case& c, int type) {
    EXPECT_EQ(0, phonehost::SetFixedTime(c.at)) << c.at;
    RELAY_SCHEDULE_T rule = Rule(type, c.dates, c.days, c.window);
    return (engine.*test)(&rule);
  }
  CRelaySchedule engine;
};

// Times compare as minutes of the day, both ends included. For "22:00-06:00" the time would have
// to be at least 1320 and at most 360, which no minute is. An empty window is open all day while
// "-" is shut all day, and one-digit parts are accepted: "8:5-9:0" runs from 08:05 to 09:00.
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

// Noon is chosen so that a lenient reading would show: "08:60-17:00" taken as minutes 540 to 1020
// would contain 720 and answer 0. A bad hour, minute, separator, leading blank or overlong part
// must shut the window instead of being repaired.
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
  // Every byte is filled, so the fields hold no terminator and a plain string read would run on
  // into whatever follows. The fillers also name no valid date range, window or weekday, so all
  // three answers are -1.
  memset(rule.date_range, '2', sizeof(rule.date_range));
  memset(rule.time_range, '1', sizeof(rule.time_range));
  memset(rule.week_days, '9', sizeof(rule.week_days));
  EXPECT_EQ(-1, engine.CheckRelayScheduleTime(&rule));
  EXPECT_EQ(-1, engine.CheckRelayScheduleWeek(&rule));
  EXPECT_EQ(-1, engine.CheckRelayScheduleDate(&rule));
}

// Days are digits from 0 for Sunday, and the commas in "1,3,5" are passed over. Empty and unusable
// texts differ: no weekdays means inside without looking at the window, while "x" names no day and
// so is outside.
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

// Dates compare as whole numbers, not month by month: 1 March 2025 lies in a month that
// "20250315-20250510" covers, but 20250301 is below 20250315. The same comparison carries a range
// across New Year, as 20250115 lies between 20241101 and 20250228. A reversed range holds no date.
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

// The clock is set to 15 June, inside the dates most of these texts seem to mean, so a loose
// reading would answer 0. An empty range is refused as well, unlike an empty window, which is open
// all day.
TEST_F(RelayRuleTest, MalformedDateRangeNeverMatches) {
  const char* ranges[] = {"", "2025061-20250620", "20250610_20250620", "20250610-2025062",
                          " 20250610-20250620", "2025-06-10-2025-06-20", "-"};
  for (const char* range : ranges)
    EXPECT_EQ(-1, Run(&CRelaySchedule::CheckRelayScheduleDate,
                      {range, "", "", "2025-06-15 12:00", 0}, 0))
        << range;
}

// Each record test has to check the pointer before it reads a field; a null record counts as a
// rule that does not match.
TEST_F(RelayRuleTest, NullRecordIsOutside) {
  EXPECT_EQ(-1, engine.CheckRelayScheduleTime(nullptr));
  EXPECT_EQ(-1, engine.CheckRelayScheduleWeek(nullptr));
  EXPECT_EQ(-1, engine.CheckRelayScheduleDate(nullptr));
}

}  // namespace

// The local relays judge rules read once and kept; the answer must be the record test's own,
// for every kind of rule and text, at every minute the cases name.
TEST_F(RelayRuleTest, KeptRulesAnswerAsTheRecordTestsDo) {
  // Covers each type with valid, empty and malformed texts, plus the unknown types 7 and -1, whose
  // otherwise usable texts must not make them match.
  const RELAY_SCHEDULE_T rules[] = {
      Rule(0, "20250601-20250630", "", ""),          Rule(0, "20250601-20250630", "1", "11:00-12:00"),
      Rule(0, "20250601-20250630", "06", ""),        Rule(0, "2025060-20250630", "", ""),
      Rule(0, "20250617-20250630", "", ""),          Rule(0, "20250101-20250615", "", "-"),
      Rule(1, "", "", "-"),                          Rule(1, "", "1", ""),
      Rule(1, "", "135", "08:00-09:30"),             Rule(1, "", "x9", ""),
      Rule(1, "", "0", "00:00-23:59"),               Rule(2, "", "", ""),
      Rule(2, "", "", "-"),                          Rule(2, "", "", "11:59-12:00"),
      Rule(2, "", "", "12:01-13:00"),                Rule(2, "", "", "12:00-11:00"),
      Rule(2, "", "", "1200-1300"),                  Rule(2, "", "", "24:00-25:00"),
      Rule(7, "", "", ""),                           Rule(-1, "20250601-20250630", "1", ""),
  };
  // A Monday at noon and at 08:00, the first minute of a Sunday, the last minute of the June range
  // and a day just past it, so that window ends, weekdays and date limits each change some
  // answers.
  const char* times[] = {"2025-06-16 12:00", "2025-06-16 08:00", "2025-06-15 00:00",
                         "2025-06-30 23:59", "2025-07-01 12:00"};
  for (const char* at : times) {
    ASSERT_EQ(0, phonehost::SetFixedTime(at));
    // Read once per clock setting for RuleAt, while the engine reads the time itself; the two
    // agree because the clock is fixed.
    PARSED_TIME_T now;
    rl_get_parsedtime(&now);
    for (const RELAY_SCHEDULE_T& rule : rules) {
      // Each rule is alone in the array, so no other rule can hide a wrong answer. Relay C is used
      // because its check takes no notice of holidays. Replacing the content every time also makes
      // the engine drop the rule it kept before.
      engine.relay_schedules[2] = {rule};
      // Any answer of RuleAt other than 0 counts as outside, as the relay check reports just 0 or
      // -1.
      const int expected = ps::relay_decision::RuleAt(rule, now) == 0 ? 0 : -1;
      EXPECT_EQ(expected, engine.CheckRelayCSchedule())
          << at << " type " << rule.schedule_type << " dates " << rule.date_range << " days "
          << rule.week_days << " window " << rule.time_range;
    }
  }
}

// Callers may write a relay's public array between checks, field by field: each change is
// seen by the next check, wherever in a field it falls.
TEST_F(RelayRuleTest, DirectWritesToTheArraysAreSeenByTheNextCheck) {
  ASSERT_EQ(0, phonehost::SetFixedTime("2025-06-16 12:00"));
  // The lambdas capture nothing, so they convert to plain function pointers, and the same change
  // can be applied to both relays.
  struct Write {
    const char* what;
    void (*change)(std::vector<RELAY_SCHEDULE_T>* rules);
    int expected;
  };
  // The steps build on each other, so their order matters. After "last minute digit" the window is
  // "11:00-12:09", still open at noon; the next step makes it "11:00-11:59", which is over. Once
  // the second rule's type is 9 it no longer matches, so later answers depend on the first rule
  // until one is appended.
  const Write writes[] = {
      {"window shut", [](std::vector<RELAY_SCHEDULE_T>* r) { strcpy((*r)[1].time_range, "-"); }, -1},
      {"window open again",
       [](std::vector<RELAY_SCHEDULE_T>* r) { strcpy((*r)[1].time_range, "11:00-12:00"); }, 0},
      {"last minute digit",
       [](std::vector<RELAY_SCHEDULE_T>* r) { (*r)[1].time_range[10] = '9'; }, 0},
      {"end before now", [](std::vector<RELAY_SCHEDULE_T>* r) { (*r)[1].time_range[3] = '0';
                                                                   (*r)[1].time_range[7] = '1';
                                                                   (*r)[1].time_range[9] = '5'; }, -1},
      {"type changed", [](std::vector<RELAY_SCHEDULE_T>* r) { (*r)[1].schedule_type = 9; }, -1},
      {"last day cut, third word",
       [](std::vector<RELAY_SCHEDULE_T>* r) {
         (*r)[0].schedule_type = 0;
         // The rule still names Tuesday, so it fails on both date and weekday. Naming Monday alone
         // is not enough, since the range ends on the 15th; turning character 16, the last digit,
         // into 6 lets in the 16th and gives 0.
         strcpy((*r)[0].date_range, "20250601-20250615");
       }, -1},
      {"Monday named", [](std::vector<RELAY_SCHEDULE_T>* r) { strcpy((*r)[0].week_days, "1"); }, -1},
      {"last day moved", [](std::vector<RELAY_SCHEDULE_T>* r) { (*r)[0].date_range[16] = '6'; }, 0},
      {"weekday dropped", [](std::vector<RELAY_SCHEDULE_T>* r) { strcpy((*r)[0].week_days, "2"); }, -1},
      {"unterminated days",
       [](std::vector<RELAY_SCHEDULE_T>* r) {
         // Filled to the last byte without a terminator, with Monday's digit in the final place:
         // the answer 0 shows that the whole width of the field is read.
         memset((*r)[0].week_days, '2', sizeof((*r)[0].week_days));
         (*r)[0].week_days[63] = '1';
       }, 0},
      {"rule erased", [](std::vector<RELAY_SCHEDULE_T>* r) { r->erase(r->begin()); }, -1},
      {"rule appended",
       [](std::vector<RELAY_SCHEDULE_T>* r) { r->push_back(Rule(2, "", "", "")); }, 0},
      {"emptied", [](std::vector<RELAY_SCHEDULE_T>* r) { r->clear(); }, -1},
  };
  // On Monday 16 June the first rule, for Tuesdays, does not match, so the starting answer of 0
  // comes from the second rule's window, whose last minute is noon.
  engine.relay_schedules[0] = {Rule(1, "", "2", ""), Rule(2, "", "", "11:00-12:00")};
  engine.relay_schedules[2] = engine.relay_schedules[0];
  // Makes relay A keep its rules before the first write, so that a change missed by the engine
  // would show as the old answer.
  EXPECT_EQ(0, engine.CheckRelayASchedule());
  for (const Write& write : writes) {
    write.change(&engine.relay_schedules[0]);
    write.change(&engine.relay_schedules[2]);
    EXPECT_EQ(write.expected, engine.CheckRelayASchedule()) << write.what;
    EXPECT_EQ(write.expected, engine.CheckRelayCSchedule()) << write.what;
  }
}
