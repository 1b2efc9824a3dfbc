// I/O errors injected at every read, write and sync in turn, through the store's VFS: each
// one surfaces as a failure of the store call it hit (never as success), and every saved
// section is intact afterwards.
#include <gtest/gtest.h>
#include <string.h>

#include <functional>
#include <string>
#include <vector>

#include "host/phonehost.h"
#include "host/store/backend.h"
#include "host/store/counting_vfs.h"
#include "platform/store.h"
#include "tests/integration/store_sqlite/child_process.h"

namespace {

using phonehost::store::FaultKind;

constexpr int kItems = 6;

std::string Value(const char* generation, int item) {
  return std::string(generation) + "-" + std::to_string(item) + "-" + std::string(700, 'v');
}

void Fill(int section, const char* generation) {
  for (int item = 0; item < kItems; ++item)
    ASSERT_EQ(0, cfg_set_string(section, item, Value(generation, item).c_str()));
}

// The generation a section holds in live, "torn" when its items disagree.
std::string Generation(int section) {
  std::vector<phonehost::StoreEntry> entries;
  if (phonehost::ListLive(section, &entries) != phonehost::StoreStatus::kOk) return "unreadable";
  if (entries.size() != static_cast<size_t>(kItems)) return "torn";
  const std::string generation = entries[0].value.substr(0, entries[0].value.find('-'));
  for (const auto& entry : entries)
    if (entry.value != Value(generation.c_str(), entry.item)) return "torn";
  return generation;
}

// One run of open, set, save, read and power cycle; true when any step reported a failure.
bool RunSteps(const std::string& dir) {
  const long failures = phonehost::StoreFailures();
  bool failed = phonehost::UseSqliteStore(dir) != 0;
  // A careful caller saves only what it could set: a save after a failed set would rightly
  // save the section as live holds it.
  for (int item = 0; item < kItems && !failed; ++item)
    failed = cfg_set_string(2, item, Value("next", item).c_str()) != 0;
  if (!failed) {
    failed |= cfg_save(2) != 0;
    char buffer[1024];
    cfg_get_string(1, 0, buffer, sizeof buffer, "");
    std::string value;
    failed |= phonehost::ReadLive(1, 1, &value) != phonehost::StoreStatus::kOk;
    failed |= phonehost::PowerCycle() != 0;
  }
  return failed || phonehost::StoreFailures() != failures;
}

TEST(StoreIoFaults, EveryInjectedFailureSurfacesAndSavedSectionsStayWhole) {
  phonehost::SetLogLevel(phonehost::LogLevel::None);
  const struct {
    const char* name;
    FaultKind kind;
  } kinds[] = {{"read", FaultKind::kRead}, {"write", FaultKind::kWrite}, {"sync", FaultKind::kSync}};
  for (const auto& kind : kinds) {
    int injected_runs = 0;
    for (int nth = 1; nth < 1000; ++nth) {
      SCOPED_TRACE(std::string(kind.name) + " " + std::to_string(nth));
      TempDir dir;
      ASSERT_EQ(0, phonehost::UseSqliteStore(dir.path()));
      Fill(1, "base");
      Fill(2, "base");
      ASSERT_EQ(0, cfg_save(1));
      ASSERT_EQ(0, cfg_save(2));
      ASSERT_EQ(0, phonehost::UseMemoryStore(""));

      const long injected = phonehost::store::InjectedFaults();
      phonehost::store::InjectFault(kind.kind, nth);
      const bool reported = RunSteps(dir.path());
      phonehost::store::ClearFaults();
      ASSERT_EQ(0, phonehost::UseMemoryStore(""));
      if (phonehost::store::InjectedFaults() == injected) break;  // past the last call
      ++injected_runs;
      EXPECT_TRUE(reported) << "an injected failure passed as success";

      ASSERT_EQ(0, phonehost::UseSqliteStore(dir.path()));
      ASSERT_EQ(0, phonehost::PowerCycle());
      EXPECT_EQ("base", Generation(1));
      const std::string second = Generation(2);
      EXPECT_TRUE(second == "base" || second == "next") << second;
      ASSERT_EQ(0, phonehost::UseMemoryStore(""));
    }
    EXPECT_GT(injected_runs, 3) << kind.name;
  }
}

}  // namespace

namespace {

// "No value" and "could not read" are told apart by the host API. Another connection's set
// makes the next read go to the files, where the fault waits.
TEST(StoreIoFaults, AFailedReadIsNotAMissingValue) {
  phonehost::SetLogLevel(phonehost::LogLevel::None);
  TempDir dir;
  ASSERT_EQ(0, phonehost::UseSqliteStore(dir.path()));
  Fill(1, "base");
  auto other = phonehost::MakeSqliteBackend(dir.path() + "/store.db");
  ASSERT_NE(nullptr, other);
  std::string value;
  EXPECT_EQ(phonehost::StoreStatus::kNotFound, phonehost::ReadLive(1, 99, &value));
  const struct {
    const char* name;
    std::function<phonehost::StoreStatus()> read;
  } reads[] = {
      {"ReadLive", [&] { return phonehost::ReadLive(1, 0, &value); }},
      {"ListLive", [&] {
         std::vector<phonehost::StoreEntry> entries;
         phonehost::StoreStatus status = phonehost::ListLive(1, &entries);
         return status == phonehost::StoreStatus::kFailed && !entries.empty()
                    ? phonehost::StoreStatus::kOk
                    : status;
       }},
  };
  for (const auto& read : reads) {
    SCOPED_TRACE(read.name);
    ASSERT_EQ(0, other->Set(1, 50, read.name));
    const long failures = phonehost::StoreFailures();
    phonehost::store::InjectFault(FaultKind::kRead, 1);
    const phonehost::StoreStatus status = read.read();
    phonehost::store::ClearFaults();
    EXPECT_EQ(phonehost::StoreStatus::kFailed, status);
    EXPECT_GT(phonehost::StoreFailures(), failures);
    EXPECT_EQ(phonehost::StoreStatus::kOk, read.read());
  }
  other->Close();
  ASSERT_EQ(0, phonehost::UseMemoryStore(""));
}

}  // namespace
