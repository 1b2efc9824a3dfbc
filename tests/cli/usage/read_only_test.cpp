// Verbs that only look never change the store: not an item, not a record list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/ToolRunner.h"

namespace {

// Fills a store, takes one snapshot and compares with it after each looking verb. The baseline is
// not renewed, so a change that stays makes the later lines fail too; the first failure names the
// verb to look at.
TEST(ReadOnlyVerbs, ChangeNothingInTheStore) {
  TempDir home;
  auto run = [&](const std::vector<std::string>& args) { return RunTool(home.path(), args); };
  // Schedules 7, 12 and 4 are named by relays but not added, so the verbs also meet ids without a
  // record. The set has no save after it, which leaves a pending item that must stay as it is.
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"schedule", "add", "3", "type=weekly", "days=12345", "time=08:00-17:30"},
           {"schedule", "add", "9", "type=daily", "source=cloud"},
           {"relay", "set", "A", "ids=3/7/", "enable=1", "--force"},
           {"relay", "set", "C", "ids=12/", "--force"},
           {"relay", "set", "cloud1", "ids=9/4/", "--force"},
           {"cardschedule", "add", "6", "mode=time", "start=08:00", "end=09:00"},
           {"holiday", "add", "2025-12-25"},
           {"set", "5", "1", "unsaved"},
       })
    ASSERT_EQ(0, run(args).exit_code) << args[0] << " " << args[1];
  // Everything the store holds, as the tool lists it.
  auto snapshot = [&] {
    std::string all;
    // The "--" line after each listing keeps their outputs apart in the joined text.
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"export"}, {"changes"}, {"schedule", "list"}, {"cardschedule", "list"},
             {"holiday", "list"}})
      all += run(args).out + "--\n";
    return all;
  };
  const std::string before = snapshot();
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"show"},
           {"show", "51"},
           {"get", "51", "542"},
           {"export"},
           {"relay", "status"},
           {"--json", "relay", "status"},
           {"--at", "2025-12-25 10:00", "relay", "status", "A"},
           {"relay", "status", "C"},
           {"relay", "next", "A", "--count", "20"},
           {"relay", "next", "cloud1"},
           {"relay", "timeline", "C", "--days", "3"},
           {"card", "check", "--status", "1", "--schedules", "6"},
           {"card", "next", "--status", "1", "--schedules", "6,8"},
           {"schedule", "list"},
           {"cardschedule", "list"},
           {"holiday", "list"},
           {"account", "show", "0"},
           {"help", "relay"},
           {"version"},
           {"changes"},
           {"changes", "5"},
           {"--json", "changes"},
           {"describe", "schedule"},
       }) {
    ToolResult r = run(args);
    // A line refused as bad usage would change nothing and prove nothing, so exit 2 fails here.
    // Other codes are let through, since the answer itself is not what is tested.
    EXPECT_NE(2, r.exit_code) << args[0] << ": " << r.err;
    // Some lines are a single word, such as show, so args[1] is read only when it exists.
    EXPECT_EQ(before, snapshot()) << args[0] << " " << (args.size() > 1 ? args[1] : "");
  }
}

}  // namespace
