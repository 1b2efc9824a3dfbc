// The schedule verbs as a person uses them: relay status and why, doors by schedule, card
// checks and their reasons, holidays, and bad input refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "host/phonehost.h"
#include "tests/support/ToolRunner.h"

namespace {

// Drives the command-line tool as a user would, one command at a time, and compares exit status,
// stdout and stderr with exact text. A test stores its rules through Ok, then asks its question
// through Run, mostly with --at so that the answer doesn't depend on the real clock. What one
// command leaves for the next lives in the test's home directory, so the order of calls inside a
// test matters. Has and Line pick parts out of longer output. Exit status 0 stands for success or
// yes, 1 for a no or a refusal, and 2 for bad usage.
bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// GoogleTest builds a new fixture for every test, so each starts with its own home directory and
// ids such as 3 or 9 can be used again from test to test.
class ScheduleToolTest : public ::testing::Test {
 protected:
  // The input becomes the third argument of RunTool, which the shell test uses to feed several
  // command lines to one process.
  ToolResult Run(const std::vector<std::string>& args, const std::string& input = "") {
    return RunTool(home_.path(), args, input);
  }
  // For setup steps that have to succeed. ASSERT_EQ returns from this helper only: a failed step
  // marks the test as failed, but the test body goes on to its next line.
  void Ok(const std::vector<std::string>& args) {
    ToolResult r = Run(args);
    ASSERT_EQ(0, r.exit_code) << args.at(0) << ": " << r.err;
  }
  // The line of `out` that starts with `head`.
  static std::string Line(const std::string& out, const std::string& head) {
    // This finds the first occurrence anywhere in the text, not just at a line start, so heads are
    // written to be unique. The colon in "relay A:" keeps it from matching "relay A is outside".
    size_t at = out.find(head);
    // An absent head gives an empty string, which lets a test check that a relay was not listed at
    // all.
    if (at == std::string::npos) return "";
    // If the last line has no newline, find gives npos, and the oversized length makes substr run
    // to the end of the text.
    return out.substr(at, out.find('\n', at) - at);
  }
  TempDir home_;
};

// Follows one set of rules through several moments, so each expected reason depends on the
// schedules stored at the top. Changing a window there changes the answers further down.
TEST_F(ScheduleToolTest, RelayStatusSaysWhetherAndWhy) {
  Ok({"schedule", "add", "3", "type=daily", "time=08:00-17:00"});
  // The window ends before it starts. It isn't read as running past midnight: the status output
  // below flags it as never matching.
  Ok({"schedule", "add", "5", "type=weekly", "days=6", "time=22:00-06:00"});
  Ok({"schedule", "add", "7", "type=date", "dates=20251220-20260105", "time=18:00-19:00"});
  Ok({"schedule", "add", "9", "type=daily", "source=cloud", "time=12:00-13:00"});
  // 99 names no schedule: refused unless forced, as another writer of the store might.
  ToolResult refused = Run({"relay", "set", "A", "ids=5/99/3/", "enable=1"});
  EXPECT_EQ(2, refused.exit_code);
  EXPECT_EQ("phonesetting: id 99 names no local schedule; the engine would drop it (give "
            "--force to store the list as it is)\n",
            refused.err);
  // Exit status 1 here means the item has no value, which shows that the refused command stored
  // nothing before it gave up.
  EXPECT_EQ(1, Run({"get", "51", "542"}).exit_code);  // unset
  // With --force the same list goes in whole, unknown id included. Id 5 comes first but can't
  // match, so an inside answer has to come from id 3, at the end of the list.
  Ok({"relay", "set", "A", "ids=5/99/3/", "enable=1", "--force"});
  Ok({"relay", "set", "C", "ids=7/"});
  Ok({"relay", "set", "cloud1", "ids=9/"});
  Ok({"holiday", "add", "2025-12-25"});

  ToolResult r = Run({"--at", "2025-12-22 09:30", "relay", "status"});
  ASSERT_EQ(0, r.exit_code) << r.err;
  EXPECT_TRUE(Has(r.out, "at 2025-12-22 09:30, Monday\n")) << r.out;
  EXPECT_EQ("relay A: inside (schedule 3 matches at 2025-12-22 09:30)", Line(r.out, "relay A:"));
  // The unknown id is shown with what the engine's reload would do; the store keeps it.
  EXPECT_TRUE(Has(r.out, "  enable=1 ids=5/99/3/ level=undriven\n")) << r.out;
  // The expected text runs on into "relay B:", so it also proves that the warning about id 99 is
  // the last line of relay A's block.
  EXPECT_TRUE(Has(r.out, "  schedule 3: type=daily time=08:00-17:00 -> inside\n"
                         "  ! id 99 names no schedule; the engine drops it at its next reload\n"
                         "relay B:"))
      << r.out;
  // The flag sits on the rule's own line, next to its outside verdict, so a reader can tell a rule
  // that can't match from one that just doesn't match now.
  EXPECT_EQ("  schedule 5: type=weekly days=6 time=22:00-06:00 -> outside  ! never matches: "
            "window 22:00-06:00 ends before it starts",
            Line(r.out, "  schedule 5:"));
  EXPECT_EQ("relay B: outside (no rules loaded)", Line(r.out, "relay B:"));
  EXPECT_EQ("relay C: outside (no rule matches at 2025-12-22 09:30)", Line(r.out, "relay C:"));
  EXPECT_EQ("relay cloud1: outside (no rule matches at 2025-12-22 09:30)",
            Line(r.out, "relay cloud1:"));
  // Items 541 and 542 hold relay A's enable flag and id list. Reading them after the status
  // command shows that id 99 was reported but not removed.
  EXPECT_EQ("1\n", Run({"get", "51", "541"}).out);
  EXPECT_EQ("5/99/3/\n", Run({"get", "51", "542"}).out);

  // A date range across the year end, and the cloud relay at noon.
  r = Run({"--at", "2026-01-02 18:30", "relay", "status"});
  // January 2 lies between 20251220 and 20260105, and 18:30 lies in 18:00-19:00. Comparing month
  // and day without the year would miss this match.
  EXPECT_EQ("relay C: inside (schedule 7 matches at 2026-01-02 18:30)", Line(r.out, "relay C:"))
      << r.out;
  r = Run({"--at", "2026-01-02 12:00", "relay", "status"});
  EXPECT_EQ("relay cloud1: inside (schedule 9 matches at 2026-01-02 12:00)",
            Line(r.out, "relay cloud1:"))
      << r.out;

  // On a holiday relays A and B stay shut; C answers as on any day.
  r = Run({"--at", "2025-12-25 18:30", "relay", "status"});
  EXPECT_TRUE(Has(r.out, "at 2025-12-25 18:30, Thursday, a holiday\n")) << r.out;
  // At 18:30 schedule 3 would be outside its window anyway, so the reason text is what matters:
  // the holiday is named instead of "no rule matches".
  EXPECT_EQ("relay A: outside (today is a holiday)", Line(r.out, "relay A:"));
  EXPECT_EQ("relay C: inside (schedule 7 matches at 2025-12-25 18:30)", Line(r.out, "relay C:"));

  r = Run({"--json", "--at", "2025-12-22 09:30", "relay", "status"});
  // In JSON an undriven relay has level -1, where the text output prints the word.
  EXPECT_TRUE(Has(r.out, "{\"relay\":\"A\",\"enable\":1,\"ids\":\"5/99/3/\",\"level\":-1,"
                         "\"inside\":true,\"reason\":\"schedule 3 matches at 2025-12-22 09:30\""))
      << r.out;
  EXPECT_TRUE(Has(r.out, "\"naming_no_schedule\":[99]},")) << r.out;
  EXPECT_EQ('[', r.out.front()) << r.out;

  // One relay: its answer is the exit status, for scripts.
  r = Run({"--at", "2025-12-22 09:30", "relay", "status", "A"});
  EXPECT_EQ(0, r.exit_code) << r.err;
  EXPECT_EQ("relay A: inside (schedule 3 matches at 2025-12-22 09:30)", Line(r.out, "relay A:"));
  EXPECT_EQ("", Line(r.out, "relay B:"));
  // 07:59 is one minute before schedule 3 starts, which tests the edge of the window. The
  // lower-case name is accepted and printed back as A.
  r = Run({"--at", "2025-12-22 07:59", "relay", "status", "a"});
  EXPECT_EQ(1, r.exit_code) << r.err;
  EXPECT_EQ("relay A: outside (no rule matches at 2025-12-22 07:59)", Line(r.out, "relay A:"));
  // A holiday gives the same exit status as a time outside the rules, so a script sees a plain no
  // in both cases.
  EXPECT_EQ(1, Run({"--at", "2025-12-25 18:30", "relay", "status", "A"}).exit_code);
  EXPECT_EQ(0, Run({"relay", "status"}).exit_code);  // all relays: status is no verdict
}

// Without --at the clock answers, and the reason says "now".
TEST_F(ScheduleToolTest, ReasonSaysNowOnlyWhenTheClockAnswers) {
  // This test reads the real clock, so it can only use rules that match at any hour. A time window
  // would make the result depend on when the test runs.
  Ok({"schedule", "add", "4", "type=daily"});  // no window: the whole day
  Ok({"relay", "set", "C", "ids=4/"});
  ToolResult r = Run({"relay", "status", "C"});
  EXPECT_EQ(0, r.exit_code) << r.err;
  EXPECT_EQ("relay C: inside (schedule 4 matches now)", Line(r.out, "relay C:")) << r.out;
  Ok({"cardschedule", "add", "6", "mode=days"});  // no days, no window: always
  r = Run({"card", "check", "--status", "1", "--schedules", "6"});
  EXPECT_EQ("allowed: card schedule 6 (days) matches now\n", r.out);
}

// Whatever it finds, relay status changes nothing: not the id lists, not any other item.
TEST_F(ScheduleToolTest, RelayStatusNeverWritesTheStore) {
  Ok({"schedule", "add", "3", "type=daily", "time=08:00-17:00"});
  Ok({"schedule", "add", "9", "type=daily", "source=cloud"});
  Ok({"relay", "set", "A", "ids=3/7/", "--force"});
  Ok({"relay", "set", "B", "ids=8/", "--force"});
  Ok({"relay", "set", "cloud0", "ids=9/4/", "--force"});
  // The export is taken after all setup, so any later difference comes from the commands in the
  // loop.
  const std::string before = Run({"export"}).out;
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"relay", "status"}, {"--json", "relay", "status"}, {"relay", "status", "B"},
           {"relay", "next", "A"}, {"relay", "timeline", "A", "--days", "2"}}) {
    ToolResult r = Run(args);
    // Without --at the verdict depends on the time of the run, so both 0 and 1 are accepted. Only
    // 2 would mean that the command was not understood.
    EXPECT_NE(2, r.exit_code) << args[1] << r.err;
    EXPECT_EQ(before, Run({"export"}).out) << args[1];
  }
  ToolResult r = Run({"relay", "status", "cloud0"});
  // The wording differs from the one for relay A: there the engine drops the unknown id at a
  // reload, while for a cloud relay it passes it by.
  EXPECT_TRUE(Has(r.out, "  ! id 4 names no schedule; the engine passes it by\n")) << r.out;
  // Saved and power-cycled, the lists are still whole.
  Ok({"save", "51"});
  Ok({"powercycle"});
  // Items 542 and 544 are the id lists of relays A and B. Both still name ids without a schedule,
  // so neither the status commands nor the restart trimmed them.
  EXPECT_EQ("3/7/\n", Run({"get", "51", "542"}).out);
  EXPECT_EQ("8/\n", Run({"get", "51", "544"}).out);
}

TEST_F(ScheduleToolTest, ListsFlagRulesThatNeverMatch) {
  Ok({"schedule", "add", "3", "type=daily", "time=-"});
  Ok({"schedule", "add", "4", "type=weekly", "time=-"});  // no days: matches all day
  Ok({"cardschedule", "add", "6", "mode=normal", "from=2025-05-10", "to=2025-03-15"});
  {
    // A rule written by another writer of the store, in no form the engine reads.
    phonehost::UseSqliteStore(home_.path());
    ASSERT_EQ(0, phonehost::PutRecord("relay_schedule", 12, "-1\t2\t\t\t8h-9h"));
    // Returns this process to the memory store before the tool is run on the home.
    phonehost::UseMemoryStore();
  }
  ToolResult r = Run({"schedule", "list"});
  ASSERT_EQ(0, r.exit_code) << r.err;
  // The ids come in numeric order, since a text sort would put 12 before 3. Schedule 4 has the
  // same "-" window as schedule 3 but no flag, because a weekly rule without days matches all day.
  EXPECT_EQ("3 source=local type=daily time=- (never)  ! never matches: window \"-\" never matches\n"
            "4 source=local type=weekly time=- (never)\n"
            "12 source=local type=daily time=8h-9h  ! never matches: window \"8h-9h\" does not "
            "read as HH:MM-HH:MM\n",
            r.out);
  r = Run({"cardschedule", "list"});
  EXPECT_TRUE(Has(r.out, "  ! never matches: dates 2025-05-10 to 2025-03-15 end before they start"))
      << r.out;
  r = Run({"--json", "schedule", "list"});
  // A rule that can match carries null rather than a missing field. Schedule 4 is the one expected
  // to give it.
  EXPECT_TRUE(Has(r.out, "\"never_matches\":null},")) << r.out;
}

TEST_F(ScheduleToolTest, DoorsByScheduleFollowPolarityAndReportLevels) {
  // Relay B has no rules, so it is outside its schedules, yet the command still opens it and exits
  // 0.
  ToolResult r = Run({"relay", "open", "B"});
  ASSERT_EQ(0, r.exit_code) << r.err;
  EXPECT_EQ("relay B opened by schedule: level 1; levels A=undriven B=1 C=undriven\n"
            "relay B is outside its schedules now (see relay status B)\n", r.out);
  // After this setting relay C opens at level 0 instead of 1. Relay B is not affected: it still
  // closes at level 0 further down.
  Ok({"set", "51", "317", "1"});
  r = Run({"relay", "open", "c"});
  // B=1 was driven by an earlier command, so the levels outlive the process that set them.
  EXPECT_EQ("relay C opened by schedule: level 0; levels A=undriven B=1 C=0\n"
            "relay C is outside its schedules now (see relay status C)\n", r.out);
  // In one process the second close finds the relay shut by schedule already.
  r = Run({"shell"}, "relay close B\nrelay close B\n");
  // Only the first close prints to stdout. The second goes to stderr and gives the whole shell run
  // exit status 1.
  EXPECT_EQ("relay B closed by schedule: level 0; levels A=undriven B=0 C=0\n", r.out);
  EXPECT_EQ(1, r.exit_code);
  EXPECT_TRUE(Has(r.err, "relay B is not open by schedule; nothing driven")) << r.err;
  // A power cycle lets go of every relay, as the hardware does.
  Ok({"powercycle"});
  r = Run({"relay", "open", "B"});
  EXPECT_EQ("relay B opened by schedule: level 1; levels A=undriven B=1 C=undriven\n"
            "relay B is outside its schedules now (see relay status B)\n", r.out);
}

// Schedule 4 limits only the hour, and schedule 9 only the dates and weekdays, so each refusal can
// be traced to one condition.
TEST_F(ScheduleToolTest, CardCheckAnswersWithTheReason) {
  Ok({"cardschedule", "add", "4", "mode=time", "start=08:00", "end=09:00"});
  Ok({"cardschedule", "add", "9", "mode=normal", "from=2024-11-01", "to=2025-02-28",
      "days=12345"});
  // Traced for Monday 2025-03-03 at 08:30 with the list 9,8,4: 9 ended on February 28, 8 doesn't
  // exist, and 4 covers 08:00-09:00, so the key is allowed. At 10:00 the 4 fails too, and the
  // reasons come in the order of the list. 2025-01-18 is a Saturday, outside days 12345.
  const struct {
    const char* at;
    std::vector<std::string> key;
    const char* answer;
  } cases[] = {
      {"2025-01-15 10:00", {"--status", "1", "--schedules", "4,9"},
       "allowed: card schedule 9 (normal) matches at 2025-01-15 10:00\n"},
      {"2025-01-15 10:00", {"--status", "1", "--schedules", "9,4"},
       "allowed: card schedule 9 (normal) matches at 2025-01-15 10:00\n"},
      {"2024-12-31 08:30", {"--status", "1", "--schedules", "9"},
       "allowed: card schedule 9 (normal) matches at 2024-12-31 08:30\n"},
      {"2025-03-03 08:30", {"--status", "1", "--schedules", "9,8,4"},
       "allowed: card schedule 4 (time) matches at 2025-03-03 08:30\n"},
      {"2025-03-03 10:00", {"--status", "1", "--schedules", "9,8,4"},
       "refused: no named card schedule matches at 2025-03-03 10:00 (9: today is outside its "
       "dates; 8: no such card schedule; 4: outside its time window)\n"},
      {"2025-01-18 10:00", {"--status", "3", "--schedules", "9"},
       "refused: no named card schedule matches at 2025-01-18 10:00 (9: not on this weekday)\n"},
      {"2025-01-15 10:00", {"--status", "1"}, "refused: the key names no card schedule\n"},
      {"2025-01-15 10:00", {"--status", "0"}, "allowed: status 0: always allowed\n"},
      {"2025-01-15 10:00", {"--status", "2", "--schedules", "9"},
       "refused: status 2: never allowed\n"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"--at", c.at, "card", "check"};
    args.insert(args.end(), c.key.begin(), c.key.end());
    ToolResult r = Run(args);
    // Refused exits 1, as test does, so that scripts can use the answer.
    EXPECT_EQ(c.answer[0] == 'a' ? 0 : 1, r.exit_code) << c.at << r.err;
    // A refusal is an answer and not an error, so it is printed on stdout and stderr stays empty.
    EXPECT_EQ("", r.err) << c.at;
    EXPECT_EQ(c.answer, r.out) << c.at;
  }
}

TEST_F(ScheduleToolTest, BadInputGetsOneLineAndExitTwoAndChangesNothing) {
  Ok({"schedule", "add", "3", "type=daily", "time=08:00-17:00"});
  Ok({"holiday", "add", "2025-12-25"});
  // Snapshots taken before the bad commands. Schedules, items and holidays are compared separately
  // at the end.
  const std::string schedules = Run({"schedule", "list"}).out;
  const std::string items = Run({"export"}).out;
  // Some rows are well formed and fail only against what is stored. Schedule 3 exists but 4
  // doesn't, so "ids=3/4/" is refused as a whole, and cloud0 can't take 3 because that schedule is
  // a local one.
  const std::vector<std::vector<std::string>> cases = {
      {"schedule"},
      {"schedule", "add", "4"},
      {"schedule", "add", "0", "type=daily"},
      {"schedule", "add", "4", "type=hourly"},
      {"schedule", "add", "4", "type=daily", "time=25:00-26:00"},
      {"schedule", "add", "4", "type=daily", "time=08:00-17:00x"},
      {"schedule", "add", "4", "type=date"},
      {"schedule", "add", "4", "type=date", "dates=20250230-20250301"},
      {"schedule", "add", "4", "type=weekly", "days=17"},
      {"schedule", "add", "4", "type=daily", "source=2"},
      {"schedule", "add", "4", "type=daily", "colour=red"},
      {"schedule", "remove", "x"},
      {"relay", "set", "D", "ids=3/"},
      {"relay", "set", "A", "ids=3;7"},
      {"relay", "set", "A", "ids=" + std::string(64, '1')},
      {"relay", "set", "A", "enable=2"},
      {"relay", "open", "cloud0"},
      {"relay", "status", "now"},
      {"relay", "status", "A", "B"},
      {"relay", "set", "A", "ids=3/4/"},
      {"relay", "set", "cloud0", "ids=3/"},
      {"relay", "set", "A", "--force"},
      {"relay", "next"},
      {"relay", "next", "D"},
      {"relay", "next", "A", "--count", "0"},
      {"relay", "next", "A", "--count"},
      {"relay", "timeline", "A", "--days", "32"},
      {"--json", "relay", "timeline", "A"},
      {"card", "next"},
      {"card", "next", "--status", "1", "--count", "x"},
      {"cardschedule", "add", "4", "mode=normal"},
      {"cardschedule", "add", "4", "mode=time", "start=8h"},
      {"cardschedule", "add", "4", "mode=days", "mask=0x10000000"},
      {"cardschedule", "add", "4", "mode=days", "days=1", "mask=1"},
      {"card", "check"},
      {"card", "check", "--status", "one"},
      {"card", "check", "--status", "1", "--schedules", "4,,9"},
      {"holiday", "add", "2025-02-30"},
      {"holiday", "remove", "tomorrow"},
  };
  for (const auto& args : cases) {
    ToolResult r = Run(args);
    std::string words;
    for (const auto& word : args) words += word + " ";
    EXPECT_EQ(2, r.exit_code) << words;
    // Exactly one newline means exactly one line of error, so a long usage text would fail here as
    // well as silence.
    EXPECT_EQ(1, std::count(r.err.begin(), r.err.end(), '\n')) << words << r.err;
  }
  EXPECT_EQ(schedules, Run({"schedule", "list"}).out);
  EXPECT_EQ(items, Run({"export"}).out);
  EXPECT_EQ("2025-12-25\n", Run({"holiday", "list"}).out);

  // Refusals that are not bad usage: a taken id, a schedule or holiday that is not there.
  EXPECT_EQ(1, Run({"schedule", "add", "3", "type=daily"}).exit_code);
  // Every refused add above used id 4, so failing to remove it also shows that none of them was
  // stored.
  EXPECT_EQ(1, Run({"schedule", "remove", "4"}).exit_code);
  EXPECT_EQ(1, Run({"holiday", "remove", "2025-12-26"}).exit_code);
  Ok({"holiday", "remove", "2025-12-25"});
  EXPECT_EQ("", Run({"holiday", "list"}).out);
}

}  // namespace
