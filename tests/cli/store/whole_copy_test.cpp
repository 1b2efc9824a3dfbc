// export and import as a whole copy: items and every record list (schedules, card schedules,
// holidays, door keys, dial rules, key-info lists) come back in a fresh home exactly.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/ReferenceFile.h"
#include "tests/support/ToolRunner.h"

namespace {

void Ok(const std::string& home, const std::vector<std::string>& args) {
  ToolResult r = RunTool(home, args);
  ASSERT_EQ(0, r.exit_code) << args[0] << ": " << r.err;
}

// What a person would look at to tell two homes apart.
std::string Lists(const std::string& home) {
  std::string all;
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"schedule", "list"}, {"cardschedule", "list"}, {"holiday", "list"},
           {"doorkey", "pin", "list", "--reveal"}, {"doorkey", "card", "list"},
           {"dialrule", "now", "list"}, {"dsskey-info", "list"},
           {"--at", "2025-06-02 09:00", "relay", "status"}})
    all += RunTool(home, args).out + "--\n";
  return all;
}

TEST(WholeCopy, ExportImportedIntoAnEmptyHomeExportsTheSame) {
  TempDir source;
  const std::string& home = source.path();
  Ok(home, {"set", "5", "1", "with spaces\tand a tab"});
  Ok(home, {"save", "5"});
  Ok(home, {"schedule", "add", "3", "type=weekly", "days=12345", "time=08:00-17:30"});
  Ok(home, {"relay", "set", "A", "ids=3/", "enable=1"});
  Ok(home, {"cardschedule", "add", "6", "mode=time", "start=08:00", "end=09:00"});
  Ok(home, {"holiday", "add", "2025-12-25"});
  Ok(home, {"doorkey", "pin", "add", "7", "code=1234", "name=front door", "schedules=6"});
  Ok(home, {"dialrule", "now", "add", "rule=9xx"});
  Ok(home, {"dsskey-info", "add", "48", "type=16", "label=Lobby desk", "value=sip:7@pbx"});
  Ok(home, {"relay", "open", "A"});  // a driven level is state, not a setting: not copied
  const std::string exported = RunTool(home, {"export"}).out;
  EXPECT_EQ(exported, ReferenceText("tests/cli/store/whole_copy.expected", exported));

  TempDir copy;
  ToolResult r = RunTool(copy.path(), {"import"}, exported);
  ASSERT_EQ(0, r.exit_code) << r.err;
  EXPECT_EQ(exported, RunTool(copy.path(), {"export"}).out);
  Ok(home, {"powercycle"});  // the source's relay levels go; the copy never had them
  EXPECT_EQ(Lists(home), Lists(copy.path()));
}

// A record line that does not read is refused with its line number, and nothing is imported.
TEST(WholeCopy, ABadRecordLineImportsNothing) {
  TempDir home;
  for (const char* bad : {"record holiday x 2025-12-25\n", "record  1 text\n",
                                 "record holiday\n", "record holi\\qday 1 t\n"}) {
    ToolResult r = RunTool(home.path(), {"import"}, std::string("5 1 first\n") + bad);
    EXPECT_EQ(2, r.exit_code) << bad;
    EXPECT_NE(std::string::npos, r.err.find("line 2 is not \"record KIND KEY TEXT\"")) << r.err;
    EXPECT_EQ("", RunTool(home.path(), {"export"}).out);
  }
}

}  // namespace
