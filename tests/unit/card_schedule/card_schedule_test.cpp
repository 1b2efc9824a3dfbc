// Card admission: key status, schedule search and the time, weekday and whole-date tests.
#include <string.h>

#include <string>
#include <vector>

#include "host/phonehost.h"
#include "host/schedules.h"
#include "schedule/CardSchedule.h"
#include "tests/support/HostFixture.h"

namespace {

// Builds keys and schedules, fixes the clock and asks CCardSchedule whether a card may pass, where
// 0 admits and -1 refuses. Tests of the whole search put rows in the host's store with AddCard and
// name them in a key, while tests of a single check hand a schedule record straight to it through
// Run. Log texts are read back from the journal and show which branch gave the answer. Tests that
// set no time depend on the one the fixture starts with, so changing that time changes their
// results.
const int kMonday = 0x1000000;

CARD_SCHEDULE_T Schedule(int mode, int mask, const char* from, const char* to,
                         const char* start, const char* end) {
  CARD_SCHEDULE_T s;
  // Zeroing first and copying at most one byte less than each field keeps the texts terminated,
  // since strncpy adds no terminator when the source fills its limit.
  memset(&s, 0, sizeof(s));
  s.schedule_mode = mode;
  s.week_mask = mask;
  strncpy(s.start_date, from, sizeof(s.start_date) - 1);
  strncpy(s.end_date, to, sizeof(s.end_date) - 1);
  strncpy(s.start_time, start, sizeof(s.start_time) - 1);
  strncpy(s.end_time, end, sizeof(s.end_time) - 1);
  return s;
}

// Slots after the given numbers stay 0, and a 0 ends the list for the search. The caller must not
// pass more numbers than schedule_ids has room for, as the loop copies them all.
DOOR_KEY_T Key(int status, const std::vector<int>& schedules) {
  DOOR_KEY_T key;
  memset(&key, 0, sizeof(key));
  key.card_status = status;
  for (size_t i = 0; i < schedules.size(); ++i) key.schedule_ids[i] = schedules[i];
  return key;
}

// Returns void because ASSERT_EQ leaves the function with a plain return. A failed assertion ends
// only this helper, and the calling test goes on.
void AddCard(int id, int mode, int mask, const std::string& from, const std::string& to,
             const std::string& start, const std::string& end) {
  phonehost::CardScheduleRow row;
  row.id = id;
  row.mode = mode;
  row.week_mask = mask;
  row.start_date = from;
  row.end_date = to;
  row.start_time = start;
  row.end_time = end;
  std::string error;
  ASSERT_EQ(0, phonehost::AddCardSchedule(row, &error)) << error;
}

// The journal keeps a log line as an entry whose call is the name of the log function and whose
// first argument is the text, so the level is chosen by that name.
std::vector<std::string> LogLines(const std::string& level) {
  std::vector<std::string> lines;
  for (const auto& entry : phonehost::Journal())
    if (entry.call == level) lines.push_back(entry.args.at(0));
  return lines;
}

// "<function>-<line><rest>" with any line number.
bool HasLine(const std::vector<std::string>& lines, const std::string& function,
             const std::string& rest) {
  for (const std::string& line : lines) {
    // Comparing the dash as well keeps a search for CheckCardSchedule from accepting lines of
    // CheckCardScheduleTime.
    if (line.compare(0, function.size() + 1, function + "-") != 0) continue;
    const size_t digits = line.find_first_not_of("0123456789", function.size() + 1);
    // At least one digit must follow the dash and some text must follow the digits. In
    // "CheckCardStatus-120::Bad parameters" the digits end before the first colon, and the rest is
    // compared whole. The npos test comes before substr, which would throw on that position.
    if (digits > function.size() + 1 && digits != std::string::npos &&
        line.substr(digits) == rest)
      return true;
  }
  return false;
}

struct Case {
  CARD_SCHEDULE_T schedule;
  const char* at;  // 2025-06-16 is a Monday
  int expected;
};

class CardScheduleTest : public HostTest {
 protected:
  // Takes the case by value, because the check wants a pointer to a writable schedule while the
  // tables are const. The clock is set first since the check compares the schedule with the
  // current time.
  int Run(int (CCardSchedule::*test)(CARD_SCHEDULE_T*), Case c) {
    EXPECT_EQ(0, phonehost::SetFixedTime(c.at)) << c.at;
    return (cards.*test)(&c.schedule);
  }
  CCardSchedule cards;
};

TEST_F(CardScheduleTest, StatusDecidesBeforeSchedules) {
  AddCard(4, 0, 0, "", "", "", "");
  DOOR_KEY_T always = Key(0, {});
  EXPECT_EQ(0, cards.CheckCardStatus(&always));
  // No list was fetched, so status 0 admits the card without looking at schedules.
  EXPECT_TRUE(Calls({"cfg_get_cardschedule_list"}).empty());
  EXPECT_TRUE(HasLine(LogLines("rl_log_info"), "CheckCardStatus", "::Card is always allowed to pass"));

  // Schedule 4 has no times and admits the scheduled key further down, so the refusal here can
  // only come from status 2.
  DOOR_KEY_T never = Key(2, {4});
  EXPECT_EQ(-1, cards.CheckCardStatus(&never));
  EXPECT_TRUE(HasLine(LogLines("rl_log_info"), "CheckCardStatus", "::Card is not allowed to pass"));

  EXPECT_EQ(-1, cards.CheckCardStatus(nullptr));
  EXPECT_TRUE(HasLine(LogLines("rl_log_err"), "CheckCardStatus", "::Bad parameters"));
  EXPECT_EQ(-1, cards.CheckCardSchedule(nullptr));

  DOOR_KEY_T scheduled = Key(1, {4});
  EXPECT_EQ(0, cards.CheckCardStatus(&scheduled));
  // The list is fetched once and released once for a search, also when a match is found.
  EXPECT_EQ(1u, Calls({"cfg_get_cardschedule_list"}).size());
  EXPECT_EQ(1u, Calls({"cfg_destory_cardschedule_list"}).size());
}

TEST_F(CardScheduleTest, KeyPassesWhenAnyNamedScheduleMatches) {
  AddCard(4, 0, 0, "", "", "08:00", "09:00");   // not at 16:00
  AddCard(9, 0, 0, "", "", "15:00", "17:00");   // at 16:00
  // A 0 ends the list, so {0, 9} refuses although 9 would match. Numbers the store does not hold
  // are passed over, so {7, 9} still reaches 9, and the order of 4 and 9 makes no difference.
  const struct {
    std::vector<int> named;
    int expected;
  } cases[] = {
      {{4, 9}, 0}, {{9, 4}, 0}, {{4}, -1}, {{0, 9}, -1}, {{}, -1}, {{7, 8}, -1}, {{7, 9}, 0},
  };
  for (const auto& c : cases) {
    DOOR_KEY_T key = Key(1, c.named);
    EXPECT_EQ(c.expected, cards.CheckCardStatus(&key)) << c.named.size();
  }
  // All 32 numbers are read when none is 0.
  DOOR_KEY_T full = Key(3, std::vector<int>(31, 4));
  // The first 31 slots name schedule 4, which does not match now, so only a search that reaches
  // the last slot can admit this key.
  full.schedule_ids[31] = 9;
  EXPECT_EQ(0, cards.CheckCardSchedule(&full));
}

TEST_F(CardScheduleTest, NoSchedulesInTheStoreRefuses) {
  DOOR_KEY_T key = Key(1, {4});
  EXPECT_EQ(-1, cards.CheckCardStatus(&key));
  // The text is compared letter for letter, so its spelling has to stay the same as in the logged
  // line.
  EXPECT_TRUE(HasLine(LogLines("rl_log_err"), "CheckCardSchedule", " scheduel_header is null"));
}

TEST_F(CardScheduleTest, TimeWindowIncludesBothEnds) {
  // If either end is empty the time is not limited at all: 03:00 passes with only a start of
  // 08:00. With both ends the minute itself counts, so 17:00 passes and 17:01 does not. A window
  // such as 22:00 to 06:00 matches neither 23:00 nor 03:00, because its start lies after its end.
  // A text that is not a valid time refuses, even when the other end is good.
  const Case cases[] = {
      {Schedule(0, 0, "", "", "08:00", ""), "2025-06-16 03:00", 0},
      {Schedule(0, 0, "", "", "", "17:00"), "2025-06-16 23:00", 0},
      {Schedule(0, 0, "", "", "08:00", "17:00"), "2025-06-16 08:00", 0},
      {Schedule(0, 0, "", "", "08:00", "17:00"), "2025-06-16 17:00", 0},
      {Schedule(0, 0, "", "", "08:00", "17:00"), "2025-06-16 17:01", -1},
      {Schedule(0, 0, "", "", "08:00", "17:00"), "2025-06-16 07:59", -1},
      {Schedule(0, 0, "", "", "22:00", "06:00"), "2025-06-16 23:00", -1},
      {Schedule(0, 0, "", "", "22:00", "06:00"), "2025-06-16 03:00", -1},
      {Schedule(0, 0, "", "", "8h00", "17:00"), "2025-06-16 12:00", -1},
      {Schedule(0, 0, "", "", "08:00", "24:00"), "2025-06-16 12:00", -1},
      {Schedule(0, 0, "", "", "08:00", "17:00x"), "2025-06-16 12:00", -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.expected, Run(&CCardSchedule::CheckCardScheduleTime, c))
        << c.schedule.start_time << "-" << c.schedule.end_time << " at " << c.at;
  EXPECT_EQ(-1, cards.CheckCardScheduleTime(nullptr));
  EXPECT_TRUE(HasLine(LogLines("rl_log_err"), "CheckCardScheduleTime", "::bad parameters"));
}

TEST_F(CardScheduleTest, TimeTestLogsTheParsedWindow) {
  CARD_SCHEDULE_T s = Schedule(0, 0, "", "", "08:05", "17:30");
  ASSERT_EQ(0, phonehost::SetFixedTime("2025-06-16 12:07"));
  EXPECT_EQ(0, cards.CheckCardScheduleTime(&s));
  // The parsed window is logged at error level, while the current time and the result are logged
  // at debug level. The numbers are printed without leading zeros, so 08:05 gives hour 8 and min
  // 5.
  const std::vector<std::string> errors = LogLines("rl_log_err");
  const std::vector<std::string> debug = LogLines("rl_log_debug");
  for (const char* line : {":: start hour 8", ":: start min 5", ":: end hour 17", ":: end min 30"})
    EXPECT_TRUE(HasLine(errors, "CheckCardScheduleTime", line)) << line;
  EXPECT_TRUE(HasLine(debug, "CheckCardScheduleTime", ":parsedtime hour 12 min 7"));
  EXPECT_TRUE(HasLine(debug, "CheckCardScheduleTime", ": schedule time valid"));
}

TEST_F(CardScheduleTest, WeekMaskSelectsDaysThenTheWindow) {
  // Each day owns one hex digit of the mask: Sunday the lowest, then Saturday and Friday, up to
  // Monday in the seventh. 0x0111110 therefore leaves out Monday and Sunday. A mask of 0 admits
  // before the window is looked at, which is why 12:00 passes in the first row despite 22:00 to
  // 06:00.
  const Case cases[] = {
      {Schedule(1, 0, "", "", "22:00", "06:00"), "2025-06-15 12:00", 0},
      {Schedule(1, kMonday, "", "", "09:00", "18:00"), "2025-06-16 12:00", 0},
      {Schedule(1, kMonday, "", "", "09:00", "18:00"), "2025-06-16 19:00", -1},
      {Schedule(1, kMonday, "", "", "09:00", "18:00"), "2025-06-17 12:00", -1},
      {Schedule(1, kMonday, "", "", "09:00", "18:00"), "2025-06-15 12:00", -1},
      {Schedule(1, 0x0000001, "", "", "", ""), "2025-06-15 12:00", 0},  // Sunday
      {Schedule(1, 0x0000010, "", "", "", ""), "2025-06-21 12:00", 0},  // Saturday
      {Schedule(1, 0x0000F00, "", "", "", ""), "2025-06-20 12:00", 0},  // Friday
      {Schedule(1, 0x0111110, "", "", "", ""), "2025-06-16 12:00", -1},
      // Bits 28-31 name no day.
      {Schedule(1, static_cast<int>(0xF0000000u), "", "", "", ""), "2025-06-16 12:00", -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.expected, Run(&CCardSchedule::CheckCardScheduleWeek, c))
        << std::hex << c.schedule.week_mask << " at " << c.at;
  EXPECT_EQ(-1, cards.CheckCardScheduleWeek(nullptr));
}

// Whole dates compare: ranges across months and year ends admit every day between their ends.
TEST_F(CardScheduleTest, DateRangeComparesWholeDates) {
  // Comparing months or days on their own would fail here: 2025-04-02 lies between 2025-03-15 and
  // 2025-05-10 although its day 2 is below both 15 and 10. 2025-11-15 shares its month with the
  // start 2024-11-01 but lies past the end. Months and days of one digit are accepted.
  const Case cases[] = {
      {Schedule(2, 0, "2025-06-10", "2025-06-20", "", ""), "2025-06-10 00:00", 0},
      {Schedule(2, 0, "2025-06-10", "2025-06-20", "", ""), "2025-06-20 23:59", 0},
      {Schedule(2, 0, "2025-06-10", "2025-06-20", "", ""), "2025-06-09 12:00", -1},
      {Schedule(2, 0, "2025-06-10", "2025-06-20", "", ""), "2025-06-21 12:00", -1},
      {Schedule(2, 0, "2025-03-15", "2025-05-10", "", ""), "2025-03-01 12:00", -1},
      {Schedule(2, 0, "2025-03-15", "2025-05-10", "", ""), "2025-05-31 12:00", -1},
      {Schedule(2, 0, "2025-03-15", "2025-05-10", "", ""), "2025-03-15 12:00", 0},
      {Schedule(2, 0, "2025-03-15", "2025-05-10", "", ""), "2025-04-02 12:00", 0},
      {Schedule(2, 0, "2025-03-15", "2025-05-10", "", ""), "2025-05-10 12:00", 0},
      {Schedule(2, 0, "2024-11-01", "2025-02-28", "", ""), "2024-11-01 12:00", 0},
      {Schedule(2, 0, "2024-11-01", "2025-02-28", "", ""), "2024-12-31 12:00", 0},
      {Schedule(2, 0, "2024-11-01", "2025-02-28", "", ""), "2025-01-01 12:00", 0},
      {Schedule(2, 0, "2024-11-01", "2025-02-28", "", ""), "2025-02-28 12:00", 0},
      {Schedule(2, 0, "2024-11-01", "2025-02-28", "", ""), "2024-10-31 12:00", -1},
      {Schedule(2, 0, "2024-11-01", "2025-02-28", "", ""), "2025-03-01 12:00", -1},
      {Schedule(2, 0, "2024-11-01", "2025-02-28", "", ""), "2025-11-15 12:00", -1},
      // Within the dates: the window is tested even with no mask, then the mask.
      {Schedule(2, 0, "2025-06-10", "2025-06-20", "09:00", "10:00"), "2025-06-16 11:00", -1},
      {Schedule(2, 0, "2025-06-10", "2025-06-20", "09:00", "10:00"), "2025-06-16 09:30", 0},
      {Schedule(2, kMonday, "2025-06-10", "2025-06-20", "", ""), "2025-06-17 12:00", -1},
      {Schedule(2, kMonday, "2025-06-10", "2025-06-20", "", ""), "2025-06-16 12:00", 0},
      {Schedule(2, 0, "2025-6-1", "2025-6-30", "", ""), "2025-06-16 12:00", 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.expected, Run(&CCardSchedule::CheckCardScheduleDate, c))
        << c.schedule.start_date << ".." << c.schedule.end_date << " at " << c.at;
}

TEST_F(CardScheduleTest, MalformedOrMissingDatesNeverMatch) {
  const char* dates[] = {"", "2025-13-01", "2025/06/10", "25-06-10", "2025-06-10x", "2025-06-00"};
  // Each bad text is tried as the start and then as the end, with the other end valid and the
  // clock inside the range, so the bad text alone causes the refusal.
  for (const char* date : dates) {
    EXPECT_EQ(-1, Run(&CCardSchedule::CheckCardScheduleDate,
                      {Schedule(2, 0, date, "2025-06-20", "", ""), "2025-06-16 12:00", 0}))
        << date;
    EXPECT_EQ(-1, Run(&CCardSchedule::CheckCardScheduleDate,
                      {Schedule(2, 0, "2025-06-10", date, "", ""), "2025-06-16 12:00", 0}))
        << date;
  }
  // Fields filled to their width without a terminator are read within it.
  CARD_SCHEDULE_T s = Schedule(2, 0, "", "", "", "");
  // Every byte is filled, the last one included, so nothing in the field stops a read that ignores
  // the width. The repeated digits hold no separator and form neither a date nor a time.
  memset(s.start_date, '2', sizeof(s.start_date));
  memset(s.end_date, '2', sizeof(s.end_date));
  memset(s.start_time, '1', sizeof(s.start_time));
  memset(s.end_time, '1', sizeof(s.end_time));
  EXPECT_EQ(-1, cards.CheckCardScheduleDate(&s));
  EXPECT_EQ(-1, cards.CheckCardScheduleTime(&s));
  EXPECT_EQ(-1, cards.CheckCardScheduleDate(nullptr));
}

TEST_F(CardScheduleTest, SearchLogsEachModeAndSkipsOthers) {
  AddCard(1, 0, 0, "", "", "08:00", "09:00");
  AddCard(2, 1, kMonday, "", "", "", "");
  AddCard(3, 2, 0, "2025-01-01", "2025-01-02", "", "");
  // All three must fail for the search to reach the last one: the first closes at 09:00, the
  // second names only Monday and the third ended on 2025-01-02. Each leaves its own debug line.
  DOOR_KEY_T key = Key(1, {1, 2, 3});
  EXPECT_EQ(-1, cards.CheckCardSchedule(&key));  // 2025-03-26 is a Wednesday
  const std::vector<std::string> debug = LogLines("rl_log_debug");
  EXPECT_TRUE(HasLine(debug, "CheckCardSchedule", ":: Only Time ret -1"));
  EXPECT_TRUE(HasLine(debug, "CheckCardSchedule", ":: Only Days ret -1"));
  EXPECT_TRUE(HasLine(debug, "CheckCardSchedule", ":: Normal -1"));
  // Wednesday is logged as 3.
  EXPECT_TRUE(HasLine(debug, "CheckCardScheduleWeek", ":parsedtime week 3"));
}

}  // namespace
