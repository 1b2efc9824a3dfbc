// The live area is rebuilt only when a check that read the whole file found damage: a read
// that fails while opening fails the open and leaves live as it was; and a rebuild leaves
// every process that holds the store on the same file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "host/phonehost.h"
#include "host/store/backend.h"
#include "host/store/counting_vfs.h"
#include "tests/integration/store_sqlite/child_process.h"

namespace {

using phonehost::store::FaultKind;

std::string GetOr(phonehost::StoreBackend& store, int section, int item) {
  std::string value;
  return store.Get(section, item, &value) ? value : "-";
}

// A store whose live area holds an unsaved change, left by a writer that died holding it:
// the next opener checks the whole live file.
void LeaveUncleanStore(const std::string& dir) {
  {
    auto store = phonehost::MakeSqliteBackend(dir + "/store.db", "boot-a");
    ASSERT_NE(nullptr, store);
    for (int item = 0; item < 40; ++item)
      ASSERT_EQ(0, store->Set(1, item, "saved-" + std::string(5000, 'a' + item % 26)));
    ASSERT_EQ(0, store->Save(1));
  }
  ChildProcess writer;
  ASSERT_TRUE(writer.Start([&](int to_parent, int) {
    auto store = phonehost::MakeSqliteBackend(dir + "/store.db", "boot-a");
    if (store == nullptr || store->Set(1, 7, "unsaved") != 0) return 1;
    char done = 'd';
    if (write(to_parent, &done, 1) != 1) return 1;
    pause();
    return 0;
  }));
  char done;
  ASSERT_TRUE(writer.Receive(&done, 1));
  writer.Kill();
  ASSERT_TRUE(std::filesystem::exists(dir + "/store.live.db-wal"));
}

TEST(StoreLiveRepair, AReadThatFailsWhileCheckingIsAnErrorNotDamage) {
  phonehost::SetLogLevel(phonehost::LogLevel::None);
  TempDir original;
  LeaveUncleanStore(original.path());
  int struck_opens = 0;
  for (int nth = 1; nth < 500; ++nth) {
    SCOPED_TRACE("read " + std::to_string(nth));
    TempDir dir;
    for (const auto& file : std::filesystem::directory_iterator(original.path()))
      std::filesystem::copy(file.path(), dir.path() + "/" + file.path().filename().string());
    const long injected = phonehost::store::InjectedFaults();
    phonehost::store::InjectFault(FaultKind::kRead, nth);
    auto opened = phonehost::MakeSqliteBackend(dir.path() + "/store.db", "boot-a");
    phonehost::store::ClearFaults();
    const bool struck = phonehost::store::InjectedFaults() != injected;
    if (!struck) {
      ASSERT_NE(nullptr, opened);
      break;  // past the open's last read
    }
    ++struck_opens;
    EXPECT_EQ(nullptr, opened) << "an open that met a failed read passed";
    opened.reset();
    auto store = phonehost::MakeSqliteBackend(dir.path() + "/store.db", "boot-a");
    ASSERT_NE(nullptr, store);
    EXPECT_TRUE(GetOr(*store, 1, 7) == "unsaved") << "live was thrown away";
  }
  // The check reads every page: far more reads than an open without it.
  EXPECT_GT(struck_opens, 10);
}

// One holder; live's item pages damaged on disk; a second opener meets the damage and
// rebuilds. The first goes on in the same file: what either sets, the other reads.
TEST(StoreLiveRepair, ARebuildLeavesEveryHolderOnTheSameFile) {
  phonehost::SetLogLevel(phonehost::LogLevel::None);
  TempDir dir;
  const std::string path = dir.path() + "/store.db";
  {
    auto store = phonehost::MakeSqliteBackend(path, "boot-a");
    ASSERT_NE(nullptr, store);
    ASSERT_EQ(0, store->Set(1, 1, "saved"));
    ASSERT_EQ(0, store->Save(1));
    ASSERT_EQ(0, store->Set(1, 1, "unsaved"));
  }
  auto second = phonehost::MakeSqliteBackend(path, "boot-a");
  ASSERT_NE(nullptr, second);
  {
    // The items' root page, header and all: any statement over the items meets it.
    std::fstream live(dir.path() + "/store.live.db",
                      std::ios::in | std::ios::out | std::ios::binary);
    live.seekp(4096);
    live << std::string(4096, 'x');
  }
  auto first = phonehost::MakeSqliteBackend(path, "boot-a");
  ASSERT_NE(nullptr, first);
  ASSERT_EQ(0, first->PowerCycle());
  EXPECT_EQ("saved", GetOr(*first, 1, 1));
  ASSERT_EQ(0, second->Set(2, 1, "from the second"));
  EXPECT_EQ("from the second", GetOr(*first, 2, 1));
  ASSERT_EQ(0, first->Set(2, 2, "from the first"));
  EXPECT_EQ("from the first", GetOr(*second, 2, 2));
  EXPECT_EQ("saved", GetOr(*second, 1, 1));
  second.reset();
  first.reset();
  auto reopened = phonehost::MakeSqliteBackend(path, "boot-a");
  ASSERT_NE(nullptr, reopened);
  EXPECT_EQ("from the second", GetOr(*reopened, 2, 1));
}

}  // namespace

namespace {

// The whole live file is read only when its last holder left it open: a reopen after a clean
// close reads a few pages, whatever the size of the store.
TEST(StoreLiveRepair, AReopenAfterACleanCloseDoesNotReadTheWholeFile) {
  phonehost::SetLogLevel(phonehost::LogLevel::None);
  TempDir dir;
  const std::string path = dir.path() + "/store.db";
  {
    auto store = phonehost::MakeSqliteBackend(path, "boot-a");
    ASSERT_NE(nullptr, store);
    for (int item = 0; item < 300; ++item)
      ASSERT_EQ(0, store->Set(1, item, std::string(2000, 'a' + item % 26)));
  }
  const long injected = phonehost::store::InjectedFaults();
  phonehost::store::InjectFault(FaultKind::kRead, 60);  // the file has over 150 pages
  auto reopened = phonehost::MakeSqliteBackend(path, "boot-a");
  phonehost::store::ClearFaults();
  EXPECT_NE(nullptr, reopened);
  EXPECT_EQ(injected, phonehost::store::InjectedFaults()) << "the open read 60 pages or more";
}

}  // namespace
