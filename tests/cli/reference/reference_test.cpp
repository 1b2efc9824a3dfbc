// What people read, compared with the reference files beside this test: each case runs its
// set-up lines, then one command, and its standard output must equal NAME.out byte for byte.
// After a deliberate change of the output, PS_UPDATE_REFERENCE=1 rewrites the files, which
// then show the change in review.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/ReferenceFile.h"
#include "tests/support/ToolRunner.h"

namespace {

using Words = std::vector<std::string>;

// Builds an absolute path from PS_SOURCE_DIR, so that comparing and rewriting use the same file in
// the source tree, whatever the working directory is.
std::string ReferencePath(const std::string& name) {
  return std::string(PS_SOURCE_DIR) + "/tests/cli/reference/" + name + ".out";
}

struct Case {
  // Serves as the file name and as the GoogleTest parameter name, so it must be unique and hold
  // only letters, digits and underscores.
  const char* name;
  // Commands run in order before the compared one; each must exit with 0.
  std::vector<Words> setup;
  Words command;
};

const Case kCases[] = {
    {"help", {}, {"help"}},
    {"account_show",
     {{"account", "set", "1", "text_2=front door", "server_1_address=sip.example.test",
       "server_1_port=5070", "value_32=010"}},
     {"account", "show", "1"}},
    {"account_show_json",
     {{"account", "set", "0", "text_2=say \"hi\"\\now", "server_2_port=5062"}},
     {"--json", "account", "show", "0"}},
    {"conference_show", {}, {"conference", "show", "0"}},
    {"schedule_list",
     {{"schedule", "add", "3", "type=daily", "time=08:00-17:30"},
      {"schedule", "add", "12", "type=weekly", "days=135", "time=-", "source=cloud"},
      {"schedule", "add", "7", "type=date", "dates=20251220-20260105"},
      {"schedule", "add", "5", "type=date", "dates=20250301-20250201", "source=local"},
      {"schedule", "set", "3", "days=06"}},
     {"schedule", "list"}},
    {"schedule_list_json",
     {{"schedule", "add", "3", "type=daily", "time=08:00-17:30"},
      {"schedule", "add", "4", "type=daily", "time=18:00-07:00"}},
     {"--json", "schedule", "list"}},
    {"cardschedule_list",
     {{"cardschedule", "add", "4", "mode=time", "start=08:00", "end=09:00"},
      {"cardschedule", "add", "9", "mode=normal", "from=2024-11-01", "to=2025-02-28",
       "days=12345"},
      {"cardschedule", "add", "2", "mode=days", "mask=010"},
      {"cardschedule", "add", "6", "mode=days", "mask=0x0100000"}},
     {"cardschedule", "list"}},
};

// The help's verb rows are the command table's, which the usage tests check row by row; the
// reference holds the rest, so that a new verb changes no file here.
std::string WithoutVerbRows(const std::string& text) {
  const size_t verbs = text.find("\nverbs:\n");
  if (verbs == std::string::npos) return text;
  const size_t rows = verbs + 8;
  const size_t end = text.find("\n\n", rows);
  if (end == std::string::npos) return text;
  return text.substr(0, rows) + "  (one row a verb, from the command table)" + text.substr(end);
}

class ReferenceTest : public ::testing::TestWithParam<Case> {};

TEST_P(ReferenceTest, OutputMatchesTheReferenceFile) {
  const Case& c = GetParam();
  TempDir home;
  for (const Words& words : c.setup) {
    const ToolResult r = RunTool(home.path(), words);
    ASSERT_EQ(0, r.exit_code) << words[0] << ": " << r.err;
  }
  ToolResult r = RunTool(home.path(), c.command);
  ASSERT_EQ(0, r.exit_code) << r.err;
  if (c.command == Words{"help"}) r.out = WithoutVerbRows(r.out);
  const std::string path = ReferencePath(c.name);
  if (std::getenv("PS_UPDATE_REFERENCE") != nullptr) {
    std::ofstream(path, std::ios::binary) << r.out;
    return;
  }
  EXPECT_EQ(FileText(path), r.out) << "differs from " << path;
}

INSTANTIATE_TEST_SUITE_P(Cli, ReferenceTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           // Names each test after its case instead of a number, so that one case
                           // can be picked with a filter.
                           return std::string(info.param.name);
                         });

}  // namespace
