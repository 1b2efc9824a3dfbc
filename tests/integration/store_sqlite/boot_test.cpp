// The live area belongs to one boot: reopened under the same boot it is as it was, under
// another (or damaged) it starts afresh from saved. The whole file is checked only when its
// last holder did not close it: a reopen after a clean close costs no check.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <string>

#include "host/phonehost.h"
#include "host/store/backend.h"
#include "tests/integration/store_sqlite/child_process.h"

namespace {

std::string GetOr(phonehost::StoreBackend& store, int section, int item, std::string none) {
  std::string value;
  return store.Get(section, item, &value) ? value : none;
}

// Saved: 1/1 = "saved". Live besides: 1/1 = "unsaved", 2/1 = "new". Store closed after.
void Prepare(const std::string& path, const std::string& boot) {
  auto store = phonehost::MakeSqliteBackend(path, boot);
  ASSERT_NE(nullptr, store);
  ASSERT_EQ(0, store->Set(1, 1, "saved"));
  ASSERT_EQ(0, store->Save(1));
  ASSERT_EQ(0, store->Set(1, 1, "unsaved"));
  ASSERT_EQ(0, store->Set(2, 1, "new"));
}

TEST(StoreBoot, LiveSurvivesAReopenInTheSameBootOnly) {
  phonehost::SetLogLevel(phonehost::LogLevel::None);
  struct Case {
    const char* name;
    const char* reopen_boot;
    int damage_live;  // 0 none, 1 the whole file, 2 the items' page only
    bool unclean;     // its last holder ended without closing it: its WAL is still there
    const char* expected_1_1;
    const char* expected_2_1;
  } cases[] = {
      {"same boot", "boot-a", 0, false, "unsaved", "new"},
      {"same boot, not closed", "boot-a", 0, true, "unsaved", "new"},
      {"next boot", "boot-b", 0, false, "saved", "-"},
      {"damaged, next boot", "boot-b", 1, false, "saved", "-"},
      {"damaged, same boot", "boot-a", 1, false, "saved", "-"},
      {"one page damaged, same boot, not closed", "boot-a", 2, true, "saved", "-"},
      {"one page damaged, next boot", "boot-b", 2, false, "saved", "-"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string path = dir.path() + "/store.db";
    Prepare(path, "boot-a");
    if (c.damage_live == 2) {
      // The boot tag stays readable: only a check of the whole file finds the damage.
      std::fstream live(dir.path() + "/store.live.db", std::ios::in | std::ios::out | std::ios::binary);
      live.seekp(4096 + 8);
      live << std::string(4000, 'x');
    } else if (c.damage_live == 1) {
      std::ofstream(dir.path() + "/store.live.db", std::ios::trunc) << std::string(8192, 'x');
      std::filesystem::remove(dir.path() + "/store.live.db-wal");
      std::filesystem::remove(dir.path() + "/store.live.db-shm");
    }
    if (c.unclean) std::ofstream(dir.path() + "/store.live.db-wal", std::ios::app);
    auto store = phonehost::MakeSqliteBackend(path, c.reopen_boot);
    ASSERT_NE(nullptr, store);
    EXPECT_EQ(c.expected_1_1, GetOr(*store, 1, 1, "-"));
    EXPECT_EQ(c.expected_2_1, GetOr(*store, 2, 1, "-"));
    // Whatever happened to live, it works on.
    EXPECT_EQ(0, store->Set(2, 2, "after"));
    EXPECT_EQ("after", GetOr(*store, 2, 2, "-"));
  }
  phonehost::ResetForTest();
}

// A save syncs the journal (its pages, then its header), the file, and the journal's reset:
// the price of a save that a kill inside its commit cannot leave undecided.
constexpr long kSyncsPerSave = 4;

TEST(StoreBoot, ASaveCostsFourSyncsAndASetNone) {
  TempDir dir;
  auto store = phonehost::MakeSqliteBackend(dir.path() + "/store.db", "boot-a");
  ASSERT_NE(nullptr, store);
  ASSERT_EQ(0, store->Save(0));  // the first commit also syncs the new file's directory
  struct Step {
    const char* name;
    std::function<int()> run;
    long syncs;
  } steps[] = {
      {"set", [&] { return store->Set(0, 1, "a"); }, 0},
      {"16 sets", [&] {
         for (int item = 0; item < 16; ++item)
           if (store->Set(0, item, std::string(64, 'v')) != 0) return -1;
         return 0;
       }, 0},
      {"save", [&] { return store->Save(0); }, kSyncsPerSave},
      {"save of an unchanged section", [&] { return store->Save(0); }, 0},
      {"set of the same value", [&] { return store->Set(0, 1, std::string(64, 'v')); }, 0},
      {"save after it", [&] { return store->Save(0); }, 0},
      {"set and save", [&] {
         return store->Set(0, 1, "changed") == 0 ? store->Save(0) : -1;
       }, kSyncsPerSave},
      {"record", [&] { return store->PutRecord("door_key", 1, "k"); }, kSyncsPerSave},
      {"power cycle", [&] { return store->PowerCycle(); }, 0},
  };
  for (const Step& step : steps) {
    const long before = store->SyncCount();
    ASSERT_EQ(0, step.run()) << step.name;
    EXPECT_EQ(step.syncs, store->SyncCount() - before) << step.name;
  }
}

TEST(StoreBoot, StoreFilesAreTheUsersAlone) {
  TempDir dir;
  const mode_t old_mask = umask(022);
  {
    auto store = phonehost::MakeSqliteBackend(dir.path() + "/store.db", "boot-a");
    ASSERT_NE(nullptr, store);
    ASSERT_EQ(0, store->Set(51, 36, "1234"));
    ASSERT_EQ(0, store->Save(51));
    for (const char* name : {"store.db", "store.db-journal", "store.live.db", "store.live.db-wal"}) {
      struct stat info;
      ASSERT_EQ(0, stat((dir.path() + "/" + name).c_str(), &info)) << name;
      EXPECT_EQ(0600u, info.st_mode & 0777u) << name;
    }
  }
  umask(old_mask);
}

}  // namespace
