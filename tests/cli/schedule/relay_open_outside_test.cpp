// relay open drives the relay whatever its schedules say, as the library does; outside every
// rule it says so in a second line.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/ToolRunner.h"

namespace {

TEST(RelayOpenOutside, OutsideEveryRuleASecondLineSaysSo) {
  TempDir home;
  ASSERT_EQ(0, RunTool(home.path(),
                       {"schedule", "add", "3", "type=weekly", "days=12345", "time=09:00-18:00"})
                   .exit_code);
  ASSERT_EQ(0, RunTool(home.path(), {"relay", "set", "A", "ids=3/", "enable=1"}).exit_code);
  const std::string opened =
      "relay A opened by schedule: level 1; levels A=1 B=undriven C=undriven\n";
  const struct {
    const char* at;
    std::string out;
  } cases[] = {
      {"2025-03-24 12:00", opened},  // a Monday, inside
      {"2025-03-24 20:00", opened + "relay A is outside its schedules now (see relay status A)\n"},
      {"2025-03-23 12:00", opened + "relay A is outside its schedules now (see relay status A)\n"},
  };
  for (const auto& c : cases) {
    ToolResult r = RunTool(home.path(), {"--at", c.at, "relay", "open", "A"});
    EXPECT_EQ(0, r.exit_code) << c.at << ": " << r.err;
    EXPECT_EQ(c.out, r.out) << c.at;
  }
}

}  // namespace
