// Input the tool used to pass on unchecked: a NUL in a shell line is refused, control
// characters in stored values are shown escaped in every text view, and weekday lists are
// kept in one form (sorted, each day once).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/ToolRunner.h"

namespace {

using Words = std::vector<std::string>;

TEST(InputChecks, ANulInAShellLineIsRefusedAndRunsNothing) {
  TempDir home;
  const char lines[] = "set 5 2 ok\nset 5 2 ab\0cd\n";
  ToolResult r = RunTool(home.path(), {"shell"}, std::string(lines, sizeof lines - 1));
  EXPECT_EQ(2, r.exit_code);
  EXPECT_EQ("phonesetting: line 2 holds a NUL byte; not run\n", r.err);
  EXPECT_EQ("ok\n", RunTool(home.path(), {"get", "5", "2"}).out);
}

TEST(InputChecks, ControlCharactersInValuesAreShownEscaped) {
  TempDir home;
  const std::string red = "a\x1b[31mred";
  // The same escape byte goes in through five different commands, since each kind of record has
  // its own view to check.
  for (const Words& step :
       {Words{"set", "5", "1", red}, Words{"account", "set", "0", "text_2=" + red},
        Words{"doorkey", "pin", "add", "7", "code=1234", "name=" + red},
        Words{"dialrule", "now", "add", "rule=1\x1b"},
        Words{"dsskey-info", "add", "48", "type=16", "label=" + red, "value=7"}})
    ASSERT_EQ(0, RunTool(home.path(), step).exit_code) << step[0];
  // `shown` is only a part of the output, as a view may print other fields too. The one ESC byte
  // must appear as the four characters \x1b.
  const struct {
    Words view;
    std::string shown;
  } cases[] = {
      {{"get", "5", "1"}, "a\\x1b[31mred\n"},
      {{"show", "5"}, "5.1=a\\x1b[31mred\n"},
      {{"account", "show", "0"}, "text_2=a\\x1b[31mred\n"},
      {{"doorkey", "pin", "list"}, "name=a\\x1b[31mred\n"},
      {{"dialrule", "now", "list"}, "rule=1\\x1b "},
      {{"dsskey-info", "list"}, "a\\x1b[31mred"},
  };
  for (const auto& c : cases) {
    ToolResult r = RunTool(home.path(), c.view);
    EXPECT_EQ(0, r.exit_code) << c.view[0] << ": " << r.err;
    // Both checks are needed: a view that simply dropped the byte would pass this one but fail the
    // next.
    EXPECT_EQ(std::string::npos, r.out.find('\x1b')) << c.view[0] << ": " << r.out;
    EXPECT_NE(std::string::npos, r.out.find(c.shown)) << c.view[0] << ": " << r.out;
  }
}

TEST(InputChecks, WeekdayListsAreKeptSortedAndEachDayOnce) {
  TempDir home;
  // The cases share one home and run in order, as the second edits the entry the first adds. 5311
  // becomes 135 and 6006 becomes 06, while type and time stay as they were.
  const struct {
    Words step;
    const char* listed;
  } cases[] = {
      {{"schedule", "add", "3", "type=weekly", "days=5311", "time=09:00-18:00"},
       "3 source=local type=weekly days=135 time=09:00-18:00\n"},
      {{"schedule", "set", "3", "days=6006"},
       "3 source=local type=weekly days=06 time=09:00-18:00\n"},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(0, RunTool(home.path(), c.step).exit_code) << c.step[1];
    EXPECT_EQ(c.listed, RunTool(home.path(), {"schedule", "list"}).out);
  }
  // The export shows the row as stored, so the days were put in order when written and not just
  // when listed.
  EXPECT_EQ("record relay_schedule 3 -1\\t1\\t\\t06\\t09:00-18:00\n",
            RunTool(home.path(), {"export"}).out);
}

}  // namespace
