// Apply with confirm over the SQLite store, with the applying, confirming and rolling-back
// process killed after each of its durable steps: a later store open, confirm or rollback
// always ends with the section saved either as applied (confirmed) or as before the apply.
#include <gtest/gtest.h>
#include <signal.h>

#include <map>
#include <string>

#include "host/confirmed_apply.h"
#include "host/phonehost.h"
#include "platform/store.h"
#include "tests/integration/store_sqlite/child_process.h"

namespace {

using Items = std::map<int, std::string>;
using phonehost::ApplyStep;

constexpr int kFirst = 5, kSecond = 6;
// A deadline that no test reaches on the wall clock, only by OpenLater.
constexpr int kSoon = 60;
const Items kBefore = {{1, "old-1"}, {2, "old-2"}};
const Items kApplied = {{1, "new-1"}, {3, "new-3"}};  // item 2 dropped

ApplyStep g_kill_at;
void KillAt(ApplyStep step) {
  if (step == g_kill_at) raise(SIGKILL);
}

Items Saved(int section) {
  std::vector<phonehost::StoreEntry> entries;
  EXPECT_EQ(phonehost::ListSaved(section, &entries), phonehost::StoreStatus::kOk);
  Items items;
  for (const auto& entry : entries) items[entry.item] = entry.value;
  return items;
}

Items Live(int section) {
  Items items;
  for (const auto& entry : phonehost::ListLive(section)) items[entry.item] = entry.value;
  return items;
}

void Write(int section, const Items& items) {
  for (const auto& entry : phonehost::ListLive(section))
    if (items.count(entry.item) == 0) phonehost::RemoveLive(section, entry.item);
  for (const auto& item : items) cfg_set_string(section, item.first, item.second.c_str());
}

bool Pending() {
  phonehost::PendingApply pending;
  std::string error;
  return phonehost::ReadPendingApply(&pending, &error) == 1;
}

class ApplyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    phonehost::ResetForTest();
    ASSERT_FALSE(dir_.path().empty());
    ASSERT_EQ(0, phonehost::UseSqliteStore(dir_.path()));
    for (int section : {kFirst, kSecond}) {
      Write(section, kBefore);
      ASSERT_EQ(0, cfg_save(section));
    }
    Close();
  }
  void TearDown() override {
    phonehost::SetApplyClockOffsetForTest(0);
    phonehost::ResetForTest();
  }

  // The store is closed before every fork: a child must not inherit SQLite's locks.
  void Close() { ASSERT_EQ(0, phonehost::UseMemoryStore("")); }
  void Open() { ASSERT_EQ(0, phonehost::UseSqliteStore(dir_.path())); }
  // Opens the store ten minutes later than the wall clock says: after any kSoon deadline.
  void OpenLater() {
    phonehost::SetApplyClockOffsetForTest(600);
    Open();
    phonehost::SetApplyClockOffsetForTest(0);
  }

  // Runs `body` in a child on the store, killed at `step` (kill_at false: runs to its end).
  int InChild(bool kill_at, ApplyStep step, const std::function<int()>& body) {
    ChildProcess child;
    EXPECT_TRUE(child.Start([&](int, int) {
      if (phonehost::UseSqliteStore(dir_.path()) != 0) return 90;
      g_kill_at = step;
      if (kill_at) phonehost::SetApplyStepHookForTest(KillAt);
      return body();
    }));
    return child.Wait();
  }

  // Applies the new state to both sections, confirm due in `seconds`.
  int ApplyBoth(bool kill_at, ApplyStep step, int seconds) {
    return InChild(kill_at, step, [seconds] {
      std::string error;
      for (int section : {kFirst, kSecond}) {
        Write(section, kApplied);
        if (phonehost::ApplyWithConfirm(section, seconds, &error) != 0) return 91;
      }
      return 0;
    });
  }

  TempDir dir_;
};

TEST_F(ApplyTest, KilledApplyComesBackAtTheFirstOpenAfterItsDeadlineAndAfterAPowerCycle) {
  struct Case {
    const char* what;
    bool kill;
    ApplyStep step;
  };
  const Case cases[] = {{"killed once the state is kept", true, ApplyStep::kKept},
                        {"killed once saved", true, ApplyStep::kApplied},
                        {"not killed", false, ApplyStep::kApplied}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int code = ApplyBoth(c.kill, c.step, kSoon);
    EXPECT_EQ(code, c.kill ? -SIGKILL : 0);
    Open();
    EXPECT_TRUE(Pending()) << "opened before the deadline";
    Close();
    OpenLater();
    EXPECT_FALSE(Pending());
    EXPECT_EQ(Saved(kFirst), kBefore);
    EXPECT_EQ(Saved(kSecond), kBefore);
    ASSERT_EQ(0, phonehost::PowerCycle());
    EXPECT_EQ(Live(kFirst), kBefore);
    EXPECT_EQ(Live(kSecond), kBefore);
    Close();
  }
}

TEST_F(ApplyTest, KilledApplyBeforeItsDeadlineStaysPendingUntilConfirmedOrRolledBack) {
  for (bool confirm : {false, true}) {
    for (ApplyStep step : {ApplyStep::kKept, ApplyStep::kApplied}) {
      SCOPED_TRACE(std::string(confirm ? "confirm" : "rollback") + " after a kill at step " +
                   std::to_string(static_cast<int>(step)));
      EXPECT_EQ(ApplyBoth(true, step, 3600), -SIGKILL);
      Open();
      EXPECT_TRUE(Pending()) << "the kept state is durable before anything is saved";
      // Killed after the first section's save: that one is applied, the second not yet.
      EXPECT_EQ(Saved(kFirst), step == ApplyStep::kApplied ? kApplied : kBefore);
      EXPECT_EQ(Saved(kSecond), kBefore);
      std::string error;
      if (confirm) {
        EXPECT_EQ(1, phonehost::ConfirmApply(&error)) << error;
        EXPECT_EQ(Saved(kFirst), step == ApplyStep::kApplied ? kApplied : kBefore);
      } else {
        EXPECT_EQ(1, phonehost::RollbackApply(&error)) << error;
        EXPECT_EQ(Saved(kFirst), kBefore);
        EXPECT_EQ(Live(kFirst), kBefore);
      }
      EXPECT_FALSE(Pending());
      // Put the saved state back for the next case.
      Write(kFirst, kBefore);
      ASSERT_EQ(0, cfg_save(kFirst));
      Close();
    }
  }
}

TEST_F(ApplyTest, KilledRollbackIsFinishedByTheNextOne) {
  for (ApplyStep step : {ApplyStep::kSectionRestored, ApplyStep::kRolledBack}) {
    SCOPED_TRACE("killed at step " + std::to_string(static_cast<int>(step)));
    ASSERT_EQ(ApplyBoth(false, step, 3600), 0);
    EXPECT_EQ(InChild(true, step,
                      [] {
                        std::string error;
                        return phonehost::RollbackApply(&error) == 1 ? 0 : 92;
                      }),
              -SIGKILL);
    Open();
    // Killed between the two sections: the first is back, the second still applied.
    const bool halfway = step == ApplyStep::kSectionRestored;
    EXPECT_EQ(Pending(), halfway);
    EXPECT_EQ(Saved(kFirst), kBefore);
    EXPECT_EQ(Saved(kSecond), halfway ? kApplied : kBefore);
    std::string error;
    EXPECT_EQ(phonehost::RollbackApply(&error), halfway ? 1 : 0) << error;
    EXPECT_EQ(Saved(kSecond), kBefore);
    ASSERT_EQ(0, phonehost::PowerCycle());
    EXPECT_EQ(Live(kSecond), kBefore);
    Close();
  }
}

TEST_F(ApplyTest, ConfirmedApplyStaysPastItsDeadline) {
  // Confirmed in a process killed right after the confirm was made durable.
  ASSERT_EQ(ApplyBoth(false, ApplyStep::kApplied, kSoon), 0);
  EXPECT_EQ(InChild(true, ApplyStep::kConfirmed,
                    [] {
                      std::string error;
                      return phonehost::ConfirmApply(&error) == 1 ? 0 : 93;
                    }),
            -SIGKILL);
  OpenLater();
  EXPECT_FALSE(Pending());
  EXPECT_EQ(Saved(kFirst), kApplied);
  ASSERT_EQ(0, phonehost::PowerCycle());
  EXPECT_EQ(Live(kSecond), kApplied);
  std::string error;
  EXPECT_EQ(0, phonehost::RollbackApply(&error)) << "nothing is pending";
}

TEST_F(ApplyTest, ALaterApplyKeepsTheFirstStateAndTakesTheNewDeadline) {
  Open();
  std::string error;
  Write(kFirst, {{1, "newer"}});
  ASSERT_EQ(0, phonehost::ApplyWithConfirm(kFirst, 3600, &error)) << error;
  Write(kFirst, {{1, "newest"}});
  ASSERT_EQ(0, phonehost::ApplyWithConfirm(kFirst, 7200, &error)) << error;
  phonehost::PendingApply pending;
  ASSERT_EQ(1, phonehost::ReadPendingApply(&pending, &error));
  EXPECT_GE(pending.deadline, phonehost::ApplyClockNow() + 7200);
  EXPECT_EQ(pending.sections, std::vector<int>{kFirst});
  EXPECT_EQ(1, phonehost::RollbackApply(&error)) << error;
  EXPECT_EQ(Saved(kFirst), kBefore);
}

TEST_F(ApplyTest, KeptValuesComeBackByteForByte) {
  Open();
  const Items odd = {{1, "two\nlines"}, {2, ""}, {3, "tail \n\n"}, {4, std::string(5000, 'x')}};
  Write(kFirst, odd);
  ASSERT_EQ(0, cfg_save(kFirst));
  std::string error;
  Write(kFirst, kApplied);
  ASSERT_EQ(0, phonehost::ApplyWithConfirm(kFirst, kSoon, &error)) << error;
  Close();
  OpenLater();
  EXPECT_EQ(Saved(kFirst), odd);
}

// A caller that saves the section itself (a library setter) keeps its state first.
TEST_F(ApplyTest, KeptBeforeTheCallersOwnSaveComesBackTheSame) {
  EXPECT_EQ(InChild(true, ApplyStep::kKept,
                    [] {
                      std::string error;
                      return phonehost::KeepForConfirm(kFirst, kSoon, &error) == 0 ? 0 : 94;
                    }),
            -SIGKILL);
  EXPECT_EQ(InChild(false, ApplyStep::kKept,
                    [] {
                      Write(kFirst, kApplied);
                      return cfg_save(kFirst);
                    }),
            0);
  Open();
  EXPECT_EQ(Saved(kFirst), kApplied) << "before the deadline";
  Close();
  OpenLater();
  EXPECT_EQ(Saved(kFirst), kBefore);
  EXPECT_FALSE(Pending());
}

TEST(ApplyMemory, NeedsAStoreOnDisk) {
  phonehost::ResetForTest();
  ASSERT_EQ(0, phonehost::UseMemoryStore(""));
  std::string error;
  EXPECT_EQ(-1, phonehost::ApplyWithConfirm(1, 10, &error));
  EXPECT_NE(error.find("store on disk"), std::string::npos) << error;
  phonehost::ResetForTest();
}

}  // namespace
