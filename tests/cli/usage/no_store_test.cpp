// Help, describe, completion, version and the bare tool read no setting: they answer on a home
// that cannot be used, and create nothing in a fresh one.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <string>
#include <vector>

#include "tests/support/ToolRunner.h"

namespace {

const std::vector<std::vector<std::string>> kReaders = {
    {"help"},
    {"help", "account"},
    {"account", "--help"},
    {"describe", "account"},
    {"completion", "bash"},
    {"version"},
    {"--version"},
    {},
    {"--at", "2025-01-01 00:00", "help"},
};

std::string Words(const std::vector<std::string>& args) {
  std::string text;
  for (const std::string& word : args) text += word + " ";
  return text;
}

TEST(NoStore, ReadersAnswerOnAnUnusableHome) {
  TempDir dir;
  const std::string home = dir.path() + "/home";
  std::ofstream(home) << "not a directory";
  for (const auto& args : kReaders) {
    ToolResult r = RunTool(home, args);
    EXPECT_EQ(0, r.exit_code) << Words(args) << r.err;
    EXPECT_NE("", r.out) << Words(args);
  }
  // A verb that reads the store still says why it cannot.
  EXPECT_EQ(1, RunTool(home, {"get", "0", "2"}).exit_code);
}

TEST(NoStore, ReadersCreateNothingInAFreshHome) {
  TempDir dir;
  const std::string home = dir.path() + "/fresh";
  for (const auto& args : kReaders) {
    ToolResult r = RunTool(home, args);
    EXPECT_EQ(0, r.exit_code) << Words(args) << r.err;
    struct stat info;
    EXPECT_NE(0, lstat(home.c_str(), &info)) << Words(args) << "created the home";
  }
}

}  // namespace
