// A device that changes hands: a factory reset leaves nothing of the previous owner, and an
// import restores exactly what its file carries (--merge adds to what is there instead).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/ToolRunner.h"

namespace {

using Words = std::vector<std::string>;

void Ok(const std::string& home, const Words& args, const std::string& input = "") {
  ToolResult r = RunTool(home, args, input);
  ASSERT_EQ(0, r.exit_code) << args[0] << ": " << r.err;
}

// The former tenant's PIN must not open the door after a reset and an import of a file that
// holds another key.
TEST(OwnerChange, FactoryResetThenImportLeavesNoStalePin) {
  TempDir home;
  Ok(home.path(), {"doorkey", "pin", "add", "5", "code=0000", "status=always"});
  Ok(home.path(), {"schedule", "add", "3", "type=weekly", "days=12345", "time=09:00-18:00"});
  Ok(home.path(), {"holiday", "add", "2025-12-25"});
  Ok(home.path(), {"dialrule", "now", "add", "rule=9xx"});
  Ok(home.path(), {"relay", "open", "A"});
  Ok(home.path(), {"reset-to-factory", "--yes"});
  EXPECT_EQ(1, RunTool(home.path(), {"card", "check", "--key", "pin:5"}).exit_code);
  for (const Words& list : {Words{"schedule", "list"}, Words{"holiday", "list"},
                            Words{"doorkey", "pin", "list"}, Words{"dialrule", "now", "list"}}) {
    ToolResult r = RunTool(home.path(), list);
    EXPECT_EQ(std::string::npos, r.out.find_first_of("0123456789")) << list[0] << ": " << r.out;
  }
  // The shipped lists answer as before.
  EXPECT_NE("", RunTool(home.path(), {"timezone", "list"}).out);

  TempDir other;
  Ok(other.path(), {"doorkey", "pin", "add", "6", "code=4321", "status=always"});
  const std::string exported = RunTool(other.path(), {"export"}).out;
  Ok(home.path(), {"doorkey", "pin", "add", "5", "code=0000", "status=always"});
  Ok(home.path(), {"import"}, exported);
  EXPECT_EQ(1, RunTool(home.path(), {"card", "check", "--key", "pin:5"}).exit_code);
  EXPECT_EQ(0, RunTool(home.path(), {"card", "check", "--key", "pin:6"}).exit_code);
}

// Each section and record kind the file names holds exactly the file's rows; what it does
// not name stays. --merge adds instead.
TEST(OwnerChange, ImportReplacesWhatTheFileNamesAndMergeAdds) {
  const std::string file =
      "5 1 new\n"
      "record holiday 20260101 2026-01-01\n";
  struct Case {
    Words import;
    const char* export_after;
  } cases[] = {
      {{"import"}, "5 1 new\n6 1 other\nrecord holiday 20260101 2026-01-01\n"},
      {{"import", "--merge"},
       "5 1 new\n5 2 stale\n6 1 other\n"
       "record holiday 20251225 2025-12-25\nrecord holiday 20260101 2026-01-01\n"},
  };
  for (const Case& c : cases) {
    TempDir home;
    Ok(home.path(), {"import"},
       "5 1 old\n5 2 stale\n6 1 other\nrecord holiday 20251225 2025-12-25\n");
    Ok(home.path(), c.import, file);
    EXPECT_EQ(c.export_after, RunTool(home.path(), {"export"}).out) << c.import.size();
    // Durable: a reboot brings back the same.
    Ok(home.path(), {"powercycle"});
    EXPECT_EQ(c.export_after, RunTool(home.path(), {"export"}).out) << c.import.size();
  }
}

// A record row that no list would read back is refused with its line, and nothing changes.
TEST(OwnerChange, ImportRefusesRowsNoListKeeps) {
  const struct {
    const char* line;
    const char* reason;
  } cases[] = {
      {"record nosuchkind 1 text", "line 2: no record list is kept as \"nosuchkind\""},
      {"record holiday 1 2025-12-25", "line 2: a holiday is a date"},
      {"record timezone 1 x", "line 2: the time zone list is data of the host"},
      {"record relay_level 0 1", "line 2: the relays' levels are the device's state"},
      {"record private_doorkey 1 x", "line 2: a PIN key has"},
      {"record relay_schedule 1 \t\t\t", "line 2: a schedule has"},
  };
  for (const auto& c : cases) {
    TempDir home;
    ToolResult r = RunTool(home.path(), {"import"}, std::string("5 1 first\n") + c.line + "\n");
    EXPECT_EQ(2, r.exit_code) << c.line;
    EXPECT_NE(std::string::npos, r.err.find(c.reason)) << r.err;
    EXPECT_EQ("", RunTool(home.path(), {"export"}).out) << c.line;
  }
}

}  // namespace
