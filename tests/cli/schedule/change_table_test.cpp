// When answers change, over a table of weekly, date-range and holiday cases: relay next,
// relay timeline and card next, each line's output kept in one reference file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/ReferenceFile.h"
#include "tests/support/ToolRunner.h"

namespace {

using Words = std::vector<std::string>;

class ChangeTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const Words& args : std::vector<Words>{
             // Weekly: one minute on weekends; two rules overlapping on Mondays; no days at all.
             {"schedule", "add", "1", "type=weekly", "days=06", "time=10:00-10:00"},
             {"schedule", "add", "2", "type=weekly", "days=135", "time=09:00-17:00"},
             {"schedule", "add", "3", "type=weekly", "days=12", "time=16:00-19:00"},
             {"schedule", "add", "4", "type=weekly", "time=-"},
             // Date ranges: whole days across the year end; a leap day; an evening that runs
             // into a daily early-morning window; the last minute of every day.
             {"schedule", "add", "5", "type=date", "dates=20251230-20260102"},
             {"schedule", "add", "6", "type=date", "dates=20280227-20280301", "days=2",
              "time=00:00-23:59"},
             {"schedule", "add", "7", "type=date", "dates=20260105-20260109",
              "time=22:00-23:59"},
             {"schedule", "add", "8", "type=daily", "time=00:00-01:00"},
             {"schedule", "add", "10", "type=weekly", "days=0123456", "time=23:59-23:59"},
             {"schedule", "add", "20", "type=daily", "source=cloud", "time=06:00-07:30"},
             {"schedule", "add", "21", "type=date", "source=cloud", "dates=20251224-20251226",
              "days=35", "time=12:00-13:00"},
             {"holiday", "add", "2025-12-25"},
             {"holiday", "add", "2025-12-26"},
             {"holiday", "add", "2026-01-01"},
             {"cardschedule", "add", "31", "mode=time", "start=08:00", "end=08:00"},
             {"cardschedule", "add", "32", "mode=days", "days=12345", "start=08:00",
              "end=12:00"},
             {"cardschedule", "add", "33", "mode=normal", "from=2025-12-30", "to=2026-01-02"},
             {"cardschedule", "add", "34", "mode=normal", "from=2026-02-26", "to=2026-03-03",
              "days=135", "start=10:00", "end=11:00"},
             {"cardschedule", "add", "35", "mode=days"},
         }) {
      ToolResult r = RunTool(home_.path(), args);
      ASSERT_EQ(0, r.exit_code) << args[0] << " " << args[2] << ": " << r.err;
    }
  }
  TempDir home_;
};

TEST_F(ChangeTableTest, NextAndTimelineOverWeeksDateRangesAndHolidays) {
  struct Case {
    const char* relay;  // its list is set first; null for a card case
    const char* ids;
    Words args;
  };
  const std::vector<Case> cases = {
      // Weekly rules, holidays on the 25th and 26th for A and B only.
      {"A", "2/3/", {"--at", "2025-12-20 12:00", "relay", "next", "A", "--count", "12"}},
      {"C", "2/3/", {"--at", "2025-12-22 00:00", "relay", "next", "C", "--count", "10"}},
      {"B", "1/", {"--at", "2025-12-19 10:00", "relay", "next", "B", "--count", "6"}},
      {"A", "4/", {"--at", "2025-12-20 00:00", "relay", "next", "A", "--count", "6"}},
      {"C", "4/", {"--at", "2025-12-20 00:00", "relay", "next", "C"}},
      {"A", "2/", {"--at", "2025-12-22 17:00", "relay", "next", "A", "--count", "2"}},
      {"A", "2/", {"--at", "2025-12-22 08:59", "relay", "next", "A", "--count", "2"}},
      {"A", "10/", {"--at", "2025-12-30 23:00", "relay", "next", "A", "--count", "5"}},
      // Date ranges: across the year end with a holiday inside, a leap day, past midnight.
      {"A", "5/", {"--at", "2025-12-01 00:00", "relay", "next", "A", "--count", "6"}},
      {"C", "5/", {"--at", "2025-12-01 00:00", "relay", "next", "C", "--count", "6"}},
      {"B", "6/", {"--at", "2028-02-01 00:00", "relay", "next", "B", "--count", "4"}},
      {"C", "7/8/", {"--at", "2026-01-04 12:00", "relay", "next", "C", "--count", "14"}},
      {"A", "5/", {"--at", "2026-01-03 00:00", "relay", "next", "A"}},
      // Cloud relays never ask the holiday calendar.
      {"cloud0", "20/", {"--at", "2025-12-25 06:30", "relay", "next", "cloud0", "--count", "3"}},
      {"cloud1", "21/", {"--at", "2025-12-23 00:00", "relay", "next", "cloud1", "--count", "6"}},
      {"A", "2/3/", {"--json", "--at", "2025-12-24 12:00", "relay", "next", "A", "--count", "4"}},
      // Charts.
      {"A", "2/3/", {"--at", "2025-12-22 10:00", "relay", "timeline", "A", "--days", "7"}},
      {"C", "7/8/", {"--at", "2026-01-04 00:00", "relay", "timeline", "C", "--days", "7"}},
      {"B", "1/", {"--at", "2025-12-26 00:00", "relay", "timeline", "B", "--days", "2"}},
      {"A", "5/", {"--at", "2025-12-29 12:00", "relay", "timeline", "A", "--days", "5"}},
      {"cloud1", "21/", {"--at", "2025-12-23 00:00", "relay", "timeline", "cloud1", "--days",
                         "4"}},
      // Cards ask no holiday calendar either; the holidays are only marked.
      {nullptr, "", {"--at", "2025-12-24 07:00", "card", "next", "--status", "1", "--schedules",
                     "31", "--count", "4"}},
      {nullptr, "", {"--at", "2025-12-28 00:00", "card", "next", "--status", "1", "--schedules",
                     "32,33", "--count", "10"}},
      {nullptr, "", {"--at", "2026-02-20 00:00", "card", "next", "--status", "1", "--schedules",
                     "34", "--count", "6"}},
      {nullptr, "", {"--at", "2025-12-01 00:00", "card", "next", "--status", "3", "--schedules",
                     "99,33"}},
      {nullptr, "", {"--at", "2025-12-01 00:00", "card", "next", "--status", "1", "--schedules",
                     "35"}},
      {nullptr, "", {"--at", "2025-12-01 00:00", "card", "next", "--status", "0"}},
      {nullptr, "", {"--at", "2025-12-01 00:00", "card", "next", "--status", "2", "--schedules",
                     "35"}},
      {nullptr, "", {"--json", "--at", "2025-12-25 11:00", "card", "next", "--status", "1",
                     "--schedules", "32", "--count", "3"}},
  };
  std::string transcript;
  for (const Case& c : cases) {
    if (c.relay != nullptr) {
      ToolResult set = RunTool(home_.path(), {"relay", "set", c.relay,
                                              std::string("ids=") + c.ids});
      ASSERT_EQ(0, set.exit_code) << set.err;
      transcript += std::string("# relay ") + c.relay + " ids=" + c.ids + "\n";
    }
    std::string line = "$";
    for (const std::string& word : c.args) line += " " + word;
    ToolResult r = RunTool(home_.path(), c.args);
    EXPECT_EQ(0, r.exit_code) << line << ": " << r.err;
    EXPECT_EQ("", r.err) << line;
    transcript += line + "\n" + r.out + "\n";
  }
  EXPECT_EQ(ReferenceText("tests/cli/schedule/expected/change_table.txt", transcript),
            transcript);
}

}  // namespace
