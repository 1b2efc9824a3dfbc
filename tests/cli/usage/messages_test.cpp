// Bad usage exits 2 and a failure 1, each with one line that says what is wrong: an unknown
// option is called one, a mistyped verb or field gets the name meant, a long value is cut with
// its length, a value with a line break stays on the line, an option without its value is named.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/ToolRunner.h"

namespace {

TEST(Messages, EachBadInputIsOneLineWithTheRightExitStatus) {
  TempDir home;
  ASSERT_EQ(0, RunTool(home.path(),
                       {"schedule", "add", "3", "type=weekly", "days=12345", "time=09:00-18:00"})
                   .exit_code);
  const std::string long_value(10240, 'a');
  const struct {
    std::vector<std::string> args;
    int exit_code;
    std::string says;
  } cases[] = {
      {{"dsskey", "set", "321", "type=1"}, 2, "dsskey 321 is read-only; set takes 48..57"},
      {{"xml", "fetch", "notaurl"}, 2, "cannot fetch \"notaurl\": an http or https URL"},
      {{"dialrule", "now", "delete", "0"}, 2, "dial-now rules are numbered from 1, not 0"},
      {{"--unknown-flag"}, 2, "unknown option \"--unknown-flag\"; try help"},
      {{"acount", "show", "0"}, 2, "unknown verb \"acount\" (did you mean \"account\"?)"},
      {{"account", "set", "0", "txt_2=x"},
       2,
       "account has no field \"txt_2\" (did you mean \"text_2\"?)"},
      {{"lan", "set", "ip=" + long_value},
       2,
       "not \"" + std::string(48, 'a') + "...\" (10240 bytes)"},
      {{"lan", "set", "ip=1.2.3\n4"}, 2, "not \"1.2.3\\n4\""},
      {{"key-volume", "set", "volume=16"}, 2, "volume may be 0..15, not \"16\""},
      {{"schedule", "add", "3", "type=daily"},
       1,
       "schedule 3 exists already; change it with schedule set 3 FIELD=VALUE..."},
      {{"relay", "status", "--at"}, 2, "--at needs a local time"},
  };
  const std::string before = RunTool(home.path(), {"export"}).out;
  for (const auto& c : cases) {
    ToolResult r = RunTool(home.path(), c.args);
    EXPECT_EQ(c.exit_code, r.exit_code) << c.args[0] << ": " << r.err;
    EXPECT_EQ(1, std::count(r.err.begin(), r.err.end(), '\n')) << r.err;
    EXPECT_NE(std::string::npos, r.err.find(c.says)) << r.err;
    EXPECT_LT(r.err.size(), 300u) << c.args[0];
  }
  EXPECT_EQ(before, RunTool(home.path(), {"export"}).out);
}

}  // namespace
