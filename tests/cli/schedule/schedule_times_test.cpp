// When the answers change: relay next, relay timeline and card next against reference output,
// and the card check's output at the log level a user gets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/ReferenceFile.h"
#include "tests/support/ToolRunner.h"

namespace {

class ScheduleTimesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Weekdays at the office, and three days of a late-December event; the 25th a holiday.
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"schedule", "add", "3", "type=weekly", "days=12345", "time=08:00-17:30"},
             {"schedule", "add", "4", "type=date", "dates=20251224-20251226", "time=10:00-12:00"},
             {"schedule", "add", "9", "type=daily", "source=cloud", "time=22:00-23:59"},
             {"relay", "set", "A", "ids=3/4/"},
             {"relay", "set", "C", "ids=4/"},
             {"relay", "set", "cloud0", "ids=9/"},
             {"holiday", "add", "2025-12-25"},
             {"cardschedule", "add", "6", "mode=days", "days=12345", "start=08:00", "end=09:00"},
         }) {
      ToolResult r = Run(args);
      ASSERT_EQ(0, r.exit_code) << args[0] << " " << args[1] << ": " << r.err;
    }
  }
  ToolResult Run(const std::vector<std::string>& args) { return RunTool(home_.path(), args); }
  // Runs `args` and compares its output with the reference file `name`.
  void ExpectReference(const std::vector<std::string>& args, const std::string& name) {
    ToolResult r = Run(args);
    EXPECT_EQ(0, r.exit_code) << name << ": " << r.err;
    EXPECT_EQ("", r.err) << name;
    EXPECT_EQ(ReferenceText("tests/cli/schedule/expected/" + name, r.out), r.out) << name;
  }
  TempDir home_;
};

TEST_F(ScheduleTimesTest, RelayNextListsTheComingChangesWithHolidaysMarked) {
  ExpectReference({"--at", "2025-12-22 09:00", "relay", "next", "A", "--count", "8"},
                  "relay_next_a.txt");
  // Relay C never asks the holiday calendar: the event's hours on the 25th count.
  ExpectReference({"--at", "2025-12-01 00:00", "relay", "next", "C", "--count", "4"},
                  "relay_next_c.txt");
  ExpectReference({"--json", "--at", "2025-12-24 11:00", "relay", "next", "A", "--count", "3"},
                  "relay_next_a.json");
  // No rule: no change in the whole horizon.
  ExpectReference({"--at", "2025-12-22 09:00", "relay", "next", "B"}, "relay_next_b.txt");
}

TEST_F(ScheduleTimesTest, RelayTimelineChartsEachHour) {
  ExpectReference({"--at", "2025-12-22 15:00", "relay", "timeline", "A"}, "relay_timeline_a.txt");
  ExpectReference({"--at", "2025-12-24 15:00", "relay", "timeline", "cloud0", "--days", "1"},
                  "relay_timeline_cloud0.txt");
}

TEST_F(ScheduleTimesTest, CardNextFollowsTheKeysSchedules) {
  ExpectReference({"--at", "2025-12-24 07:00", "card", "next", "--status", "1", "--schedules",
                   "6", "--count", "5"},
                  "card_next.txt");
}

// The --at of a shell line ends with the line, even after the walk over the coming days.
TEST_F(ScheduleTimesTest, TheClockIsPutBackAfterTheWalk) {
  ToolResult r = RunTool(home_.path(), {"--at", "2025-12-22 09:00", "shell"},
                         "relay next A --count 2\nrelay status A\n");
  EXPECT_EQ(0, r.exit_code) << r.err;
  EXPECT_NE(r.out.find("at 2025-12-22 09:00, Monday\nrelay A: inside"), std::string::npos)
      << r.out;
  r = RunTool(home_.path(), {"shell"},
              "--at \"2025-12-22 09:00\" relay next A --count 2\ncard next --status 0\n");
  EXPECT_EQ(0, r.exit_code) << r.err;
  EXPECT_EQ(r.out.find("2025-12-22 17:31"), r.out.rfind("2025-12-22 17:31")) << r.out;
  EXPECT_EQ(r.out.find("key status 0 at 2025-12-22"), std::string::npos) << r.out;
}

// The library logs its window trace at error level; a user sees only the verdict unless -v
// or PHONESETTING_LOG asks for the log.
TEST_F(ScheduleTimesTest, CardCheckShowsLibraryLogLinesOnlyWhenAsked) {
  const std::vector<std::string> check = {"--at", "2025-12-24 10:00", "card", "check",
                                          "--status", "1", "--schedules", "6"};
  ToolResult r = RunTool(home_.path(), check, "", {{"PHONESETTING_LOG", nullptr}});
  EXPECT_EQ(1, r.exit_code);
  EXPECT_EQ("refused: no named card schedule matches at 2025-12-24 10:00 (6: outside its time "
            "window)\n",
            r.out);
  EXPECT_EQ("", r.err);

  std::vector<std::string> verbose = check;
  verbose.insert(verbose.begin(), "-v");
  r = RunTool(home_.path(), verbose, "", {{"PHONESETTING_LOG", nullptr}});
  EXPECT_EQ(1, r.exit_code);
  EXPECT_NE(r.err.find("err: CheckCardScheduleTime"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("info:"), std::string::npos) << r.err;

  r = RunTool(home_.path(), check, "", {{"PHONESETTING_LOG", "err"}});
  EXPECT_NE(r.err.find("err: CheckCardScheduleTime"), std::string::npos) << r.err;
}

}  // namespace
