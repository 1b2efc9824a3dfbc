// save SECTION --confirm SECONDS, confirm and rollback as a person types them; the process that
// rolls back at the deadline by itself.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <string>

#include "tests/support/ToolRunner.h"

namespace {

// Waits until every deadline watcher of the store has ended (each holds a shared lock).
void WaitForWatchers(const std::string& home) {
  // O_CREAT lets this work in a home where no watcher ever ran, as in the bad usage test: the new
  // file has no locks and the wait ends at once.
  const int fd = open((home + "/apply.watcher").c_str(), O_RDWR | O_CREAT, 0600);
  ASSERT_GE(fd, 0);
  // The exclusive lock blocks while any shared one is held. It therefore counts on a watcher
  // holding its lock by the time `save` returns, or the wait could end too early.
  ASSERT_EQ(0, flock(fd, LOCK_EX));
  close(fd);
}

std::string Get(const std::string& home) { return RunTool(home, {"get", "19", "3"}).out; }

class ApplyCli : public ::testing::Test {
 protected:
  // Leaves the saved value "on" and the live one "off", so each outcome can be told apart: an
  // apply that is kept reads "off", one rolled back reads "on".
  void SetUp() override {
    ASSERT_EQ(RunTool(home_.path(), {"set", "19", "3", "on"}).exit_code, 0);
    ASSERT_EQ(RunTool(home_.path(), {"save", "19"}).exit_code, 0);
    ASSERT_EQ(RunTool(home_.path(), {"set", "19", "3", "off"}).exit_code, 0);
  }
  // TearDown runs before home_ is destroyed, so no watcher outlives the directory it works in.
  void TearDown() override { WaitForWatchers(home_.path()); }
  TempDir home_;
};

TEST_F(ApplyCli, RollbackPutsTheSavedStateBeforeTheApplyBack) {
  const ToolResult applied = RunTool(home_.path(), {"save", "19", "--confirm", "60"});
  ASSERT_EQ(applied.exit_code, 0) << applied.err;
  EXPECT_EQ(applied.out,
            "applied section 19: `phonesetting confirm` within 60 s keeps it, else it goes back "
            "by itself\n");
  EXPECT_EQ(Get(home_.path()), "off\n");
  const ToolResult back = RunTool(home_.path(), {"rollback"});
  EXPECT_EQ(back.exit_code, 0) << back.err;
  EXPECT_EQ(back.out, "rolled back: section 19 is as saved before the apply\n");
  EXPECT_EQ(Get(home_.path()), "on\n");
  // The power cycle brings the live area back from the saved one, so a second "on" shows that the
  // rollback restored the saved value as well as the live one.
  ASSERT_EQ(RunTool(home_.path(), {"powercycle"}).exit_code, 0);
  EXPECT_EQ(Get(home_.path()), "on\n");
  EXPECT_EQ(RunTool(home_.path(), {"rollback"}).exit_code, 1) << "nothing is pending";
}

TEST_F(ApplyCli, ConfirmKeepsTheApply) {
  ASSERT_EQ(RunTool(home_.path(), {"save", "19", "--confirm", "60"}).exit_code, 0);
  const ToolResult kept = RunTool(home_.path(), {"confirm"});
  EXPECT_EQ(kept.exit_code, 0) << kept.err;
  EXPECT_EQ(kept.out, "confirmed: section 19 stays as saved\n");
  // Without the power cycle, "off" could be just the live value from SetUp; after it, "off" must
  // come from the saved area.
  ASSERT_EQ(RunTool(home_.path(), {"powercycle"}).exit_code, 0);
  EXPECT_EQ(Get(home_.path()), "off\n");
  const ToolResult again = RunTool(home_.path(), {"confirm"});
  EXPECT_EQ(again.exit_code, 1);
  EXPECT_EQ(again.err, "phonesetting: no apply is waiting for a confirm\n");
}

TEST_F(ApplyCli, TheDeadlineWatcherRollsBackByItself) {
  ASSERT_EQ(RunTool(home_.path(), {"save", "19", "--confirm", "1"}).exit_code, 0);
  // The watcher that save started ends once it has rolled back.
  WaitForWatchers(home_.path());
  EXPECT_EQ(Get(home_.path()), "on\n");
  EXPECT_EQ(RunTool(home_.path(), {"confirm"}).exit_code, 1) << "nothing is left to confirm";
}

TEST_F(ApplyCli, BadUsageChangesNothing) {
  for (const auto& words :
       std::vector<std::vector<std::string>>{{"save", "19", "--confirm", "0"},
                                             {"save", "19", "--confirm", "soon"},
                                             {"save", "19", "--confirm"},
                                             {"save", "--confirm", "60"},
                                             {"save", "19", "--confirm", "86401"},
                                             {"confirm", "now"},
                                             {"rollback", "19"}}) {
    SCOPED_TRACE(words.back());
    // Exit 2 marks a usage error, while a well-formed `confirm` or `rollback` with nothing pending
    // exits 1.
    EXPECT_EQ(RunTool(home_.path(), words).exit_code, 2);
  }
  // The live "off" is dropped here, so "on" can only be the value SetUp saved; had one of the rows
  // saved the section, this would read "off".
  ASSERT_EQ(RunTool(home_.path(), {"powercycle"}).exit_code, 0);
  EXPECT_EQ(Get(home_.path()), "on\n") << "no save was made";
}

}  // namespace
