// Relay and cloud relay tests, rebuilds from the store, change detection and door actions.
#include <stdio.h>
#include <string.h>
#include <time.h>

#include <string>
#include <vector>

#include "host/holidays.h"
#include "host/phonehost.h"
#include "host/schedules.h"
#include "platform/store.h"
#include "schedule/RelaySchedule.h"
#include "tests/support/HostFixture.h"

namespace {

// Section that holds the relay settings used here. As the tests below show, items 541, 543 and 545
// are the enables of relays A, B and C, and 542, 544 and 546 their id lists. Items 547 and 549 are
// the cloud enables, 548 and 550 the cloud id lists, and 315 the polarity of the door actions.
const int kSection = 51;

// The record is zeroed first, so its date and weekday texts are empty, and copying at most size -
// 1 bytes leaves a terminator even behind a window that fills the field.
RELAY_SCHEDULE_T Rule(int type, const char* window) {
  RELAY_SCHEDULE_T rule;
  memset(&rule, 0, sizeof(rule));
  rule.schedule_type = type;
  strncpy(rule.time_range, window, sizeof(rule.time_range) - 1);
  return rule;
}

// Source -1 puts the schedule in the list the local relays rebuild from, source 0 in the cloud
// list. A failed ASSERT_EQ leaves just this helper: the test is marked failed but runs on.
void AddSchedule(int id, int source, int type, const std::string& window,
                 const std::string& dates = "", const std::string& days = "") {
  phonehost::RelayScheduleRow row;
  row.id = id;
  row.source = source;
  row.type = type;
  row.time_range = window;
  row.date_range = dates;
  row.week_days = days;
  std::string error;
  ASSERT_EQ(0, phonehost::AddRelaySchedule(row, &error)) << error;
}

// The read goes through cfg_get_string, which the journal records, so calling this before a
// comparison that lists cfg_get_string would add an entry to it.
std::string Item(int item) {
  char text[64];
  cfg_get_string(kSection, item, text, sizeof(text), "");
  return text;
}

// Texts of the journal's log lines at `level` ("rl_log_err", "rl_log_info").
std::vector<std::string> LogLines(const std::string& level) {
  std::vector<std::string> lines;
  // The text is taken from the call's first argument; at(0) throws if an entry at this level was
  // logged without arguments.
  for (const auto& entry : phonehost::Journal())
    if (entry.call == level) lines.push_back(entry.args.at(0));
  return lines;
}

// Matches a log line as head, then a run of digits, then tail, so a test can pin the wording
// without pinning the number in the middle. With head "ReloadRelayBSchedule-" and tail "
// schedule_header is null", the number may be 7 or 1234, but not absent.
bool HasLine(const std::vector<std::string>& lines, const std::string& head,
             const std::string& tail) {
  for (const std::string& line : lines) {
    // Keeps head and tail from overlapping in a short line, and keeps the unsigned subtractions
    // below from wrapping round.
    if (line.size() < head.size() + tail.size()) continue;
    if (line.compare(0, head.size(), head) != 0) continue;
    if (line.compare(line.size() - tail.size(), tail.size(), tail) != 0) continue;
    const std::string middle = line.substr(head.size(), line.size() - head.size() - tail.size());
    if (!middle.empty() && middle.find_first_not_of("0123456789") == std::string::npos)
      return true;
  }
  return false;
}

// Tests in this group count on the clock of HostTest standing at 2025-03-26 16:00 until they move
// it: "15:00-17:00" is open, "08:00-09:00" is over, and a holiday on that date is in force.
class RelayTest : public HostTest {};

// The type 5 rule stands first, so an answer of 0 proves that the walk went on to the second rule
// instead of stopping at the unknown type.
TEST_F(RelayTest, EveryRelayTestsItsRulesInOrderAndSkipsUnknownTypes) {
  CRelaySchedule engine;
  const std::vector<RELAY_SCHEDULE_T> rules = {Rule(5, ""), Rule(2, "15:00-17:00")};
  for (int relay = 0; relay < 3; ++relay) engine.relay_schedules[relay] = rules;
  for (int id = 0; id < 2; ++id) engine.cloud_relay_schedules[id] = rules;
  EXPECT_EQ(0, engine.CheckRelayASchedule());
  EXPECT_EQ(0, engine.CheckRelayBSchedule());
  EXPECT_EQ(0, engine.CheckRelayCSchedule());
  EXPECT_EQ(0, engine.CheckCloudRelaySchedule(0));
  EXPECT_EQ(0, engine.CheckCloudRelaySchedule(1));
  // Only the cloud walk reports the unknown type.
  EXPECT_EQ(2u, LogLines("rl_log_err").size());
  EXPECT_TRUE(HasLine(LogLines("rl_log_err"), "[RelaySchedule-CheckCloudRelaySchedule-",
                      "]: Schedule Type does not exist.\n"));

  // Each rule fails for its own reason: an unknown type, a window that matches no minute, and one
  // that ended at 09:00. A relay with no rules at all gives the same -1.
  const std::vector<RELAY_SCHEDULE_T> none = {Rule(5, ""), Rule(2, "-"), Rule(2, "08:00-09:00")};
  engine.relay_schedules[2] = none;
  EXPECT_EQ(-1, engine.CheckRelayCSchedule());
  engine.relay_schedules[2].clear();
  EXPECT_EQ(-1, engine.CheckRelayCSchedule());
}

TEST_F(RelayTest, HolidayClosesOnlyRelaysAAndB) {
  ASSERT_EQ(0, phonehost::AddHoliday("2025-03-26"));
  CRelaySchedule engine;
  // An empty window matches at every minute, so a -1 below can come from the holiday alone.
  const std::vector<RELAY_SCHEDULE_T> rules = {Rule(2, "")};
  for (int relay = 0; relay < 3; ++relay) engine.relay_schedules[relay] = rules;
  for (int id = 0; id < 2; ++id) engine.cloud_relay_schedules[id] = rules;
  EXPECT_EQ(-1, engine.CheckRelayASchedule());
  EXPECT_EQ(-1, engine.CheckRelayBSchedule());
  EXPECT_EQ(0, engine.CheckRelayCSchedule());
  EXPECT_EQ(0, engine.CheckCloudRelaySchedule(0));
  EXPECT_EQ(0, engine.CheckCloudRelaySchedule(1));
  // Moving the clock one day past the holiday opens relay A again with its rules untouched.
  ASSERT_EQ(0, phonehost::SetFixedTime("2025-03-27 16:00"));
  EXPECT_EQ(0, engine.CheckRelayASchedule());
}

// The calendar's answer is kept between checks: a date added or removed, or a new day, is
// seen by the very next check.
TEST_F(RelayTest, HolidayChangesAreSeenByTheNextCheck) {
  CRelaySchedule engine;
  engine.relay_schedules[0] = {Rule(2, "")};
  EXPECT_EQ(0, engine.CheckRelayASchedule());
  ASSERT_EQ(0, phonehost::AddHoliday("2025-03-26"));
  EXPECT_EQ(-1, engine.CheckRelayASchedule());
  // A change to some other date must leave today's answer as it was, even if it makes the engine
  // ask the calendar again.
  ASSERT_EQ(0, phonehost::AddHoliday("2025-03-28"));
  EXPECT_EQ(-1, engine.CheckRelayASchedule());
  ASSERT_EQ(0, phonehost::RemoveHoliday("2025-03-26"));
  EXPECT_EQ(0, engine.CheckRelayASchedule());
  // No holiday is written here; the clock alone moves onto the 28th, added above. The answer kept
  // for the 26th must not be used for the new day, from its first minute on.
  ASSERT_EQ(0, phonehost::SetFixedTime("2025-03-28 00:00"));
  EXPECT_EQ(-1, engine.CheckRelayASchedule());
  // Changing the store has to drop the kept answer as well, or the holiday on the 28th would still
  // hold the relay shut.
  ASSERT_EQ(0, phonehost::UseMemoryStore());
  EXPECT_EQ(0, engine.CheckRelayASchedule());
}

// On the real clock the calendar is asked about the local date of now.
TEST_F(RelayTest, HolidayOnTheRealClockIsTodaysDate) {
  phonehost::ClearFixedTime();
  CRelaySchedule engine;
  engine.relay_schedules[0] = {Rule(2, "")};
  // tm_year counts from 1900 and tm_mon from 0, so 125 and 2 become "2025-03", the zero-padded
  // form the calendar calls take.
  const auto date_of = [](time_t seconds) {
    struct tm local {};
    localtime_r(&seconds, &local);
    char text[40];
    snprintf(text, sizeof(text), "%04d-%02d-%02d", local.tm_year + 1900, local.tm_mon + 1,
             local.tm_mday);
    return std::string(text);
  };
  // Taken once and used for both adding and removing, so the same two dates are cleared even if
  // the day changes during the test.
  const time_t start = time(nullptr);
  // Run before any date is added, so the engine already holds a "no holiday" answer that the next
  // check has to replace.
  EXPECT_EQ(0, engine.CheckRelayASchedule());
  ASSERT_EQ(0, phonehost::AddHoliday(date_of(start)));
  ASSERT_EQ(0, phonehost::AddHoliday(date_of(start + 86400)));  // in case midnight passes
  EXPECT_EQ(-1, engine.CheckRelayASchedule());
  ASSERT_EQ(0, phonehost::RemoveHoliday(date_of(start)));
  ASSERT_EQ(0, phonehost::RemoveHoliday(date_of(start + 86400)));
  EXPECT_EQ(0, engine.CheckRelayASchedule());
}

// Local relays are numbered 0 to 2 and cloud relays 0 to 1. The ids tried lie just outside these
// ranges, and a refused door action must not drive any output.
TEST_F(RelayTest, UnknownIdsAreRefused) {
  CRelaySchedule engine;
  EXPECT_EQ(-1, engine.CheckCloudRelaySchedule(2));
  EXPECT_TRUE(HasLine(LogLines("rl_log_err"), "RelaySchedule-CheckCloudRelaySchedule-",
                      ", Relay ID 2 does not need to exist\n"));
  engine.ReloadCloudRelaySchedule(-1);
  EXPECT_TRUE(HasLine(LogLines("rl_log_err"), "RelaySchedule-ReloadCloudRelaySchedule-",
                      ", Relay ID -1 does not need to exist\n"));
  EXPECT_EQ(-1, engine.GetRelayScheduleEnable(3));
  EXPECT_EQ(-1, engine.GetCloudRelayScheduleEnable(2));
  EXPECT_EQ(-1, engine.OpenDoorBySchedule(3));
  EXPECT_EQ(-1, engine.CloseDoorBySchedule(-1));
  EXPECT_TRUE(Calls({"devctrl_set_relay"}).empty());
}

TEST_F(RelayTest, RebuildKeepsTheIdsTheStoreHoldsInListOrder) {
  AddSchedule(3, -1, 2, "15:00-15:30");
  AddSchedule(5, -1, 2, "16:00-17:00");
  AddSchedule(7, 0, 2, "");  // a cloud schedule: not in the local list
  // Id 99 is not in the store and 7 belongs to the cloud source, so both drop out. The second 5
  // stays: a repeated id yields a repeated rule, giving "5/3/5/" and three rules in the order of
  // the text, not of the store.
  cfg_set_string(kSection, 542, "5/3/99/7/5");
  CRelaySchedule engine;
  // The test's own cfg_set_string above is in the journal too and would show up in the comparison
  // at the end.
  phonehost::ClearJournal();
  engine.ReloadRelayASchedule();
  ASSERT_EQ(3u, engine.relay_schedules[0].size());
  EXPECT_STREQ("16:00-17:00", engine.relay_schedules[0][0].time_range);
  EXPECT_STREQ("15:00-15:30", engine.relay_schedules[0][1].time_range);
  EXPECT_STREQ("5/3/5/", engine.relay_schedule_ids[0]);
  EXPECT_EQ("5/3/5/", Item(542));
  EXPECT_EQ(0, engine.CheckRelayASchedule());
  // One fetch serves the whole rebuild, and the fetched list is released after the cleaned ids are
  // written back.
  EXPECT_EQ(std::vector<std::string>({"cfg_get_schedule_list_by_source(-1)",
                                      "cfg_set_string(51, 542, 5/3/5/)",
                                      "cfg_destroy_schedule_list()"}),
            Calls({"cfg_get_schedule_list_by_source", "cfg_set_string",
                   "cfg_destroy_schedule_list"}));
}

TEST_F(RelayTest, IdListPiecesReadAsNumbers) {
  AddSchedule(3, -1, 2, "");
  AddSchedule(5, -1, 2, "");
  // Each piece is read for its leading number: "3x" and "03" give 3, "+5" gives 5, "abc" gives 0.
  // Numbers with no stored schedule, such as 0, -3 and 99, are dropped, and empty pieces between
  // slashes add nothing.
  const struct {
    const char* held;
    const char* rebuilt;
  } cases[] = {
      {"3/99/5", "3/5/"},  {" 3/+5/", "3/5/"}, {"//3//5//", "3/5/"},
      {"abc/3x/5", "3/5/"}, {"03/005/", "3/5/"}, {"", ""},
      {"-3/0/", ""},
  };
  for (const auto& c : cases) {
    // Has to come before the engine is built, since the constructor reads the id list and the
    // rebuild works from that held text.
    cfg_set_string(kSection, 542, c.held);
    CRelaySchedule engine;
    engine.ReloadRelayASchedule();
    EXPECT_STREQ(c.rebuilt, engine.relay_schedule_ids[0]) << c.held;
    // Each surviving id is one digit and a slash, so half the text length is the number of rules:
    // "3/5/" has 4 characters and 2 rules.
    EXPECT_EQ(strlen(c.rebuilt) / 2, engine.relay_schedules[0].size()) << c.held;
  }
}

TEST_F(RelayTest, RebuiltListStaysWithin63Characters) {
  AddSchedule(1, -1, 2, "");
  // 63 characters without the final "/": written back it would need 64.
  std::string held;
  // 31 times "1/" makes 62 characters and the last "1" makes 63, which names 32 ids. The rebuild
  // ends each id with a slash, so the 32nd would bring the text to 64; it is left out, and 31
  // rules in 62 characters remain.
  for (int i = 0; i < 31; ++i) held += "1/";
  held += "1";
  ASSERT_EQ(63u, held.size());
  cfg_set_string(kSection, 542, held.c_str());
  CRelaySchedule engine;
  engine.ReloadRelayASchedule();
  EXPECT_EQ(62u, strlen(engine.relay_schedule_ids[0]));
  EXPECT_EQ(31u, engine.relay_schedules[0].size());
  EXPECT_EQ(std::string(engine.relay_schedule_ids[0]), Item(542));
}

TEST_F(RelayTest, StoreWithoutListsEmptiesTheRelay) {
  cfg_set_string(kSection, 544, "3/5/");
  cfg_set_string(kSection, 548, "4/");
  CRelaySchedule engine;
  // Put in by hand, so that the empty array after the rebuild shows it was cleared and not just
  // never filled.
  engine.relay_schedules[1] = {Rule(2, "")};
  engine.ReloadRelayBSchedule();
  EXPECT_TRUE(engine.relay_schedules[1].empty());
  EXPECT_STREQ("", engine.relay_schedule_ids[1]);
  // A local rebuild that finds no schedules also writes the empty list back, so the ids "3/5/" are
  // gone from the store. The cloud relay below loses its rules but keeps its text.
  EXPECT_EQ("", Item(544));
  EXPECT_TRUE(HasLine(LogLines("rl_log_info"), "ReloadRelayBSchedule-", " schedule_header is null"));

  engine.ReloadCfg();  // cloud relay 0's list is new: rebuilt, but the store has none
  EXPECT_TRUE(engine.cloud_relay_schedules[0].empty());
  EXPECT_STREQ("4/", engine.cloud_relay_schedule_ids[0]);
  EXPECT_EQ("4/", Item(548));
  EXPECT_TRUE(HasLine(LogLines("rl_log_err"), "RelaySchedule-ReloadCloudRelaySchedule-",
                      ", pstScheduleHeader is null\n"));
}

// Load reads the three enables before the three id lists; ReloadCfg rebuilds a changed local
// relay before it reads the cloud lists.
TEST_F(RelayTest, LoadAndReloadCfgReadTheStoreInOrder) {
  const std::vector<std::string> store = {"cfg_get_int", "cfg_get_string",
                                          "cfg_get_schedule_list_by_source", "cfg_set_string"};
  // Building the engine does the load: it reads the settings of the local relays and leaves the
  // cloud items and the schedule lists alone.
  CRelaySchedule engine;
  EXPECT_EQ(std::vector<std::string>({"cfg_get_int(51, 541, 0)", "cfg_get_int(51, 543, 0)",
                                      "cfg_get_int(51, 545, 0)", "cfg_get_string(51, 542, 64, )",
                                      "cfg_get_string(51, 544, 64, )",
                                      "cfg_get_string(51, 546, 64, )"}),
            Calls(store));

  // Changed after the load, so ReloadCfg sees a new list for relay C. The store has no schedule 3,
  // which is why the expected write-back of 546 is empty.
  cfg_set_string(kSection, 546, "3/");
  phonehost::ClearJournal();
  engine.ReloadCfg();
  EXPECT_EQ(std::vector<std::string>(
                {"cfg_get_int(51, 541, 0)", "cfg_get_int(51, 543, 0)", "cfg_get_int(51, 545, 0)",
                 "cfg_get_int(51, 547, 0)", "cfg_get_int(51, 549, 0)",
                 "cfg_get_string(51, 542, 64, )", "cfg_get_string(51, 544, 64, )",
                 "cfg_get_string(51, 546, 64, )", "cfg_get_schedule_list_by_source(-1)",
                 "cfg_set_string(51, 546, )", "cfg_get_string(51, 548, 64, )",
                 "cfg_get_string(51, 550, 64, )"}),
            Calls(store));
}

TEST_F(RelayTest, ReloadCfgRebuildsOnlyWhatChanged) {
  AddSchedule(3, -1, 2, "");
  AddSchedule(4, 0, 2, "");
  cfg_set_int(kSection, 541, 1);
  cfg_set_int(kSection, 549, 1);
  cfg_set_string(kSection, 542, "3/");
  CRelaySchedule engine;  // reads 542 at load: relay A is not new to ReloadCfg
  cfg_set_string(kSection, 546, "3/");
  cfg_set_string(kSection, 550, "4/");
  phonehost::ClearJournal();
  engine.ReloadCfg();
  EXPECT_EQ(1, engine.GetRelayScheduleEnable(0));
  EXPECT_EQ(1, engine.GetCloudRelayScheduleEnable(1));
  // The load took over the text "3/" without building rules from it, and ReloadCfg found that text
  // unchanged, so relay A has no rules until ReloadSchedule runs below.
  EXPECT_TRUE(engine.relay_schedules[0].empty());
  EXPECT_EQ(1u, engine.relay_schedules[2].size());
  EXPECT_EQ(1u, engine.cloud_relay_schedules[1].size());
  EXPECT_EQ(std::vector<std::string>({"cfg_get_schedule_list_by_source(-1)",
                                      "cfg_get_schedule_list_by_source(0)"}),
            Calls({"cfg_get_schedule_list_by_source"}));

  // The lists now held equal those in the store, so a second pass has nothing to rebuild.
  phonehost::ClearJournal();
  engine.ReloadCfg();
  EXPECT_TRUE(Calls({"cfg_get_schedule_list_by_source"}).empty());

  // ReloadSchedule uses the held lists: A, B, C from the store, then both cloud relays.
  phonehost::ClearJournal();
  engine.ReloadSchedule();
  EXPECT_EQ(1u, engine.relay_schedules[0].size());
  EXPECT_EQ(1u, engine.cloud_relay_schedules[1].size());
  // Every relay fetches its own list, even those with no ids: three local fetches and two cloud
  // ones.
  EXPECT_EQ(5u, Calls({"cfg_get_schedule_list_by_source"}).size());
}

TEST_F(RelayTest, CloudListsAreNeverWrittenBack) {
  AddSchedule(4, 0, 2, "");
  // Id 99 gives no rule, so two rules are built, yet the text keeps all three ids both in the
  // engine and in the store. A local relay would have rewritten it as "4/4/".
  cfg_set_string(kSection, 548, "4/99/4");
  CRelaySchedule engine;
  engine.ReloadCfg();
  EXPECT_EQ(2u, engine.cloud_relay_schedules[0].size());
  EXPECT_STREQ("4/99/4", engine.cloud_relay_schedule_ids[0]);
  EXPECT_EQ("4/99/4", Item(548));
  EXPECT_EQ(0, engine.CheckCloudRelaySchedule(0));
  EXPECT_EQ(-1, engine.CheckCloudRelaySchedule(1));
}

// Polarity 0 drives level 1 to open and 0 to close; any other value tried swaps the two, so 7 acts
// like 1.
TEST_F(RelayTest, DoorActionsFollowPolarity) {
  const struct {
    int polarity;
    int open_level;
    int close_level;
  } cases[] = {{0, 1, 0}, {1, 0, 1}, {7, 0, 1}};
  for (const auto& c : cases) {
    // Clears the levels left by the case before, so each level read below comes from this case's
    // own actions.
    phonehost::ResetRelays();
    cfg_set_int(kSection, 315, c.polarity);
    CRelaySchedule engine;
    EXPECT_EQ(0, engine.OpenDoorBySchedule(0));
    EXPECT_EQ(c.open_level, phonehost::RelayLevel(0));
    EXPECT_EQ(0, engine.CloseDoorBySchedule(0));
    EXPECT_EQ(c.close_level, phonehost::RelayLevel(0));
  }
}

// A freshly loaded engine counts its relays as opened by schedule, so the first close drives the
// output. The second finds nothing to close and returns -1 without driving. Opening has no such
// check: two opens drive twice, which with the one close makes three calls.
TEST_F(RelayTest, CloseDrivesOnlyAfterAnOpen) {
  CRelaySchedule engine;
  EXPECT_EQ(0, engine.CloseDoorBySchedule(1));  // open by schedule after load
  EXPECT_EQ(0, phonehost::RelayLevel(1));
  EXPECT_EQ(-1, engine.CloseDoorBySchedule(1));
  EXPECT_EQ(std::vector<std::string>({"devctrl_set_relay(1, 0)"}), Calls({"devctrl_set_relay"}));
  EXPECT_EQ(0, engine.OpenDoorBySchedule(1));
  EXPECT_EQ(0, engine.OpenDoorBySchedule(1));  // drives again
  EXPECT_EQ(3u, Calls({"devctrl_set_relay"}).size());
}

}  // namespace
