// RECORD reset N [FIELD]: the store items behind a record's fields leave the live area, so the
// factory defaults answer again; one field's reset leaves the others as they were.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/ReferenceFile.h"
#include "tests/support/ToolRunner.h"

namespace {

class RecordResetTest : public ::testing::Test {
 protected:
  // Runs the tool and adds "$ ARGS", its output, its errors and its exit status to the
  // transcript.
  ToolResult Step(const std::vector<std::string>& args) {
    ToolResult r = RunTool(home_.path(), args);
    transcript_ += "$";
    for (const std::string& arg : args) transcript_ += " " + arg;
    transcript_ += "\n" + r.out + r.err + "exit " + std::to_string(r.exit_code) + "\n";
    return r;
  }
  std::string Show(const std::vector<std::string>& args) { return RunTool(home_.path(), args).out; }
  TempDir home_;
  std::string transcript_;
};

TEST_F(RecordResetTest, FieldAndWholeRecordBackToDefaults) {
  const std::string defaults = Show({"account", "show", "1"});
  Step({"account", "set", "1", "text_2=alice", "text_3=bob", "server_1_port=5070"});
  Step({"account", "reset", "1", "text_2"});
  Step({"account", "show", "1"});
  Step({"changes"});
  Step({"account", "reset", "1"});
  EXPECT_EQ(defaults, Step({"account", "show", "1"}).out);
  Step({"changes", "1"});
  // The other index is not touched by a reset of index 1.
  Step({"account", "set", "0", "text_2=carol"});
  Step({"account", "set", "1", "text_2=dave"});
  Step({"account", "reset", "1"});
  EXPECT_NE(std::string::npos, Show({"account", "show", "0"}).find("text_2=carol\n"));
  EXPECT_NE(std::string::npos, Show({"account", "show", "1"}).find("text_2=\n"));
  Step({"backlight", "set", "text_80=3"});
  Step({"backlight", "reset"});
  Step({"backlight", "show"});
  EXPECT_EQ(transcript_, ReferenceText("tests/cli/store/record_reset.expected", transcript_));
}

// The reset made durable: a save of the section, then a power cycle, keeps the default.
TEST_F(RecordResetTest, SaveMakesTheResetDurable) {
  ASSERT_EQ(0, RunTool(home_.path(), {"account", "set", "1", "text_2=alice"}).exit_code);
  ASSERT_EQ(0, RunTool(home_.path(), {"save", "1"}).exit_code);
  ASSERT_EQ(0, RunTool(home_.path(), {"account", "reset", "1", "text_2"}).exit_code);
  ASSERT_EQ(0, RunTool(home_.path(), {"save", "1"}).exit_code);
  ASSERT_EQ(0, RunTool(home_.path(), {"powercycle"}).exit_code);
  EXPECT_NE(std::string::npos, Show({"account", "show", "1"}).find("text_2=\n"));
}

// Refusals exit 2 and change nothing.
TEST_F(RecordResetTest, RefusalsChangeNothing) {
  ASSERT_EQ(0, RunTool(home_.path(), {"account", "set", "1", "text_2=alice"}).exit_code);
  const std::string before = Show({"export"});
  const std::vector<std::vector<std::string>> refused = {
      {"account", "reset", "1", "account_index"},  // shown, not stored
      {"conference", "reset", "1"},                // a read-only record
      {"account", "reset", "1", "nope"},
      {"account", "reset", "9"},
      {"account", "reset"},
      {"account", "reset", "1", "text_2", "text_3"},
      {"--json", "account", "reset", "1"},
  };
  for (const auto& args : refused) {
    const ToolResult r = RunTool(home_.path(), args);
    EXPECT_EQ(2, r.exit_code) << args[1] << " " << r.err;
    EXPECT_FALSE(r.err.empty());
  }
  EXPECT_EQ(before, Show({"export"}));
}

}  // namespace
