// changes, revert, reset, save without a section and get of an unset item, as a person runs
// them one process at a time; the transcript is compared with a reference file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/ReferenceFile.h"
#include "tests/support/ToolRunner.h"

namespace {

class ChangesTest : public ::testing::Test {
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
  void Ok(const std::vector<std::string>& args) {
    ASSERT_EQ(0, RunTool(home_.path(), args).exit_code) << args[0];
  }
  TempDir home_;
  std::string transcript_;
};

TEST_F(ChangesTest, ChangesRevertResetAndSaveEveryChangedSection) {
  Ok({"set", "5", "1", "kept"});
  Ok({"set", "29", "1", "Front gate"});
  Ok({"save", "5"});
  Ok({"save", "29"});
  Ok({"set", "5", "1", "changed"});
  Ok({"set", "5", "2", "new\tline"});
  Step({"changes"});
  Step({"reset", "29", "1"});
  Step({"get", "29", "1"});
  Step({"changes", "29"});
  Step({"--json", "changes"});
  Step({"revert", "5", "2"});
  Step({"changes"});
  Step({"revert", "5"});
  Step({"get", "5", "1"});
  Step({"save"});
  Step({"changes"});
  Step({"--json", "changes"});
  Step({"save"});
  Step({"powercycle"});
  Step({"get", "29", "1"});
  Step({"get", "77", "1"});
  Step({"set", "77", "1", ""});
  Step({"get", "77", "1"});
  Step({"--json", "get", "77", "2"});
  Step({"changes", "five"});
  Step({"revert"});
  Step({"reset", "77"});
  EXPECT_EQ(transcript_, ReferenceText("tests/cli/store/changes.expected", transcript_));
}

// changes only looks: the live and saved areas are as they were.
TEST_F(ChangesTest, ChangesChangesNothing) {
  Ok({"set", "5", "1", "kept"});
  Ok({"save", "5"});
  Ok({"set", "5", "1", "live"});
  Ok({"reset", "5", "1"});
  Ok({"set", "6", "1", "unsaved"});
  const std::string before = RunTool(home_.path(), {"export"}).out;
  const std::string changes = RunTool(home_.path(), {"changes"}).out;
  EXPECT_EQ(changes, RunTool(home_.path(), {"changes"}).out);
  EXPECT_EQ(0, RunTool(home_.path(), {"--json", "changes"}).exit_code);
  EXPECT_EQ(before, RunTool(home_.path(), {"export"}).out);
  // A power cycle brings back what was saved, so changes listed it as not yet durable.
  Ok({"powercycle"});
  EXPECT_EQ("5 1 kept\n", RunTool(home_.path(), {"export"}).out);
  EXPECT_EQ("", RunTool(home_.path(), {"changes"}).out);
}

}  // namespace
