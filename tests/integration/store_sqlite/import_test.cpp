// An import is one change: killed at any write or sync of its commit, it has landed whole or
// not at all, in the saved area (what a power cycle brings back) and in the records alike.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <map>
#include <string>
#include <vector>

#include "host/phonehost.h"
#include "host/store/counting_vfs.h"
#include "platform/store.h"
#include "tests/integration/store_sqlite/child_process.h"

namespace {

using phonehost::store::FaultKind;

const int kSections[] = {3, 5, 6};  // 6 holds nothing before the import
constexpr int kItems = 6;
const char kKind[] = "import_test";

std::string Value(const std::string& generation, int section, int item) {
  return generation + "-" + std::to_string(section) + "-" + std::to_string(item) + "-" +
         std::string(300, static_cast<char>('a' + item));
}

// "old", "new", "" (nothing) or "mixed": what the saved items and the records hold together.
std::string Generation(const std::vector<phonehost::StoreEntry>& items,
                       const std::vector<std::pair<int, std::string>>& records) {
  std::map<std::string, int> seen;
  for (const auto& entry : items) {
    const std::string generation = entry.value.substr(0, 3);
    if (entry.value != Value(generation, entry.section, entry.item)) return "mixed";
    seen[generation]++;
  }
  for (const auto& record : records) seen[record.second]++;
  if (seen.empty()) return "";
  if (seen.size() != 1) return "mixed";
  const int expected = seen.begin()->first == "new" ? 3 * kItems + 4 : 2 * kItems + 2;
  return seen.begin()->second == expected ? seen.begin()->first : "mixed";
}

std::string StoreGeneration(bool saved) {
  std::vector<phonehost::StoreEntry> items;
  std::vector<std::pair<int, std::string>> records;
  if ((saved ? phonehost::ListSaved(-1, &items) : phonehost::ListLive(-1, &items)) !=
          phonehost::StoreStatus::kOk ||
      phonehost::ListRecords(kKind, &records) != phonehost::StoreStatus::kOk)
    return "unreadable";
  return Generation(items, records);
}

int Fill(const std::string& generation, int sections, int records) {
  std::vector<phonehost::StoreEntry> items;
  for (int s = 0; s < sections; ++s)
    for (int item = 0; item < kItems; ++item)
      items.push_back({kSections[s], item, Value(generation, kSections[s], item)});
  std::vector<phonehost::RecordEntry> rows;
  for (int key = 1; key <= records; ++key) rows.push_back({kKind, key, generation});
  return phonehost::ImportAll(items, rows);
}

TEST(StoreImport, AnImportKilledAnywhereInItsCommitLandsWholeOrNotAtAll) {
  phonehost::SetLogLevel(phonehost::LogLevel::None);
  int cut = 0;
  for (FaultKind kind : {FaultKind::kWrite, FaultKind::kSync}) {
    for (int nth = 1;; ++nth) {
      SCOPED_TRACE((kind == FaultKind::kWrite ? "write " : "sync ") + std::to_string(nth));
      TempDir dir;
      ChildProcess setup;
      ASSERT_TRUE(setup.Start([&](int, int) {
        return phonehost::UseSqliteStore(dir.path()) == 0 && Fill("old", 2, 2) == 0 ? 0 : 1;
      }));
      ASSERT_EQ(0, setup.Wait());
      ChildProcess importer;
      ASSERT_TRUE(importer.Start([&](int, int) {
        if (phonehost::UseSqliteStore(dir.path()) != 0) return 2;
        phonehost::store::InjectFault(kind, nth, true);
        return Fill("new", 3, 4) == 0 ? 0 : 3;
      }));
      const int end = importer.Wait();
      ASSERT_EQ(0, phonehost::UseSqliteStore(dir.path()));
      if (end == 0) {  // fewer writes or syncs than nth: it completed
        EXPECT_EQ("new", StoreGeneration(true));
        ASSERT_EQ(0, phonehost::UseMemoryStore(""));
        break;
      }
      ASSERT_EQ(-SIGKILL, end);
      ++cut;
      const std::string live = StoreGeneration(false);
      EXPECT_TRUE(live == "old" || live == "new") << live;
      ASSERT_EQ(0, phonehost::PowerCycle());
      const std::string saved = StoreGeneration(true);
      EXPECT_TRUE(saved == "old" || saved == "new") << saved;
      EXPECT_EQ(saved, StoreGeneration(false)) << "live after the power cycle";
      ASSERT_EQ(0, phonehost::UseMemoryStore(""));
      ASSERT_LT(nth, 400) << "the import never completed";
    }
  }
  EXPECT_GT(cut, 2);
}

// A failure inside the import (here every write position in turn, as a full disk would fail
// one) leaves the store exactly as it was, and says so.
TEST(StoreImport, AFailedImportChangesNothing) {
  phonehost::SetLogLevel(phonehost::LogLevel::None);
  int failed = 0;
  for (int nth = 1;; ++nth) {
    SCOPED_TRACE("write " + std::to_string(nth));
    TempDir dir;
    ASSERT_EQ(0, phonehost::UseSqliteStore(dir.path()));
    ASSERT_EQ(0, Fill("old", 2, 2));
    phonehost::store::InjectFault(FaultKind::kWrite, nth, false);
    const long injected = phonehost::store::InjectedFaults();
    const int rc = Fill("new", 3, 4);
    phonehost::store::ClearFaults();
    const bool struck = phonehost::store::InjectedFaults() != injected;
    // A failure after the commit (dropping the marks) leaves the import landed, and says so.
    const std::string expected = rc == 0 ? "new" : "old";
    failed += rc != 0;
    EXPECT_TRUE(rc == 0 || rc == -1) << rc;
    EXPECT_EQ(expected, StoreGeneration(true));
    EXPECT_EQ(expected, StoreGeneration(false));
    ASSERT_EQ(0, phonehost::UseMemoryStore(""));
    if (!struck) break;
    ASSERT_LT(nth, 400);
  }
  EXPECT_GT(failed, 2);
}

// A section whose set failed since its last save is not saved by an import either, unless the
// import sets that very item: the record would be saved half written.
TEST(StoreImport, ASectionWithAFailedSetIsImportedOnlyWithThatItem) {
  phonehost::SetLogLevel(phonehost::LogLevel::None);
  TempDir dir;
  ASSERT_EQ(0, phonehost::UseSqliteStore(dir.path()));
  ASSERT_EQ(0, Fill("old", 2, 2));
  phonehost::store::InjectFault(FaultKind::kWrite, 1, false);
  EXPECT_NE(0, cfg_set_string(3, 2, "half"));
  phonehost::store::ClearFaults();
  ASSERT_NE(0, cfg_save(3)) << "the failed set holds its section back";

  const std::vector<phonehost::StoreEntry> without = {{3, 1, "a"}, {5, 1, "b"}};
  EXPECT_EQ(-1, phonehost::ImportAll(without, {}));
  EXPECT_EQ("old", StoreGeneration(true));
  EXPECT_EQ("old", StoreGeneration(false)) << "nothing of it landed";

  const std::vector<phonehost::StoreEntry> with = {{3, 1, "a"}, {3, 2, "whole"}};
  EXPECT_EQ(0, phonehost::ImportAll(with, {}));
  std::vector<phonehost::StoreEntry> saved;
  ASSERT_EQ(phonehost::StoreStatus::kOk, phonehost::ListSaved(3, &saved));
  ASSERT_EQ(static_cast<size_t>(kItems), saved.size());
  EXPECT_EQ("a", saved[1].value);
  EXPECT_EQ("whole", saved[2].value);
  EXPECT_EQ(0, cfg_save(3)) << "the import set the item again";
  ASSERT_EQ(0, phonehost::UseMemoryStore(""));
}

}  // namespace
