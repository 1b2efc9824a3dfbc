// Threads writing, reading and saving at once: no lost write, no torn value (run under TSan).
#include <gtest/gtest.h>
#include <stdlib.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "host/phonehost.h"
#include "host/store/backend.h"
#include "platform/store.h"

namespace {

// Runs threads that write, read, list and save at the same time, on the memory store and on the
// SQLite store. Each thread must read back what it just wrote, and its last save must outlive a
// power cycle. The fixture resets the host around each test and gives it a temporary directory,
// which only the SQLite runs store into. A separate test drives two memory backends directly,
// without the store that the cfg_ calls share.
class StoreThreads : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    phonehost::ResetForTest();
    // mkdtemp writes the chosen name over the X characters, so the pattern has to be a writable
    // array and not a pointer to a literal.
    char pattern[] = "/tmp/phonesetting-threads-XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(pattern));
    dir_ = pattern;
    if (GetParam()) {
      ASSERT_EQ(0, phonehost::UseSqliteStore(dir_));
    }
  }
  void TearDown() override {
    phonehost::ResetForTest();
    std::filesystem::remove_all(dir_);
  }
  std::string dir_;
};

TEST_P(StoreThreads, EachThreadSeesItsOwnWritesAndTheLastOneIsSaved) {
  constexpr int kThreads = 4;
  constexpr int kRounds = 60;
  constexpr int kItems = 4;
  std::vector<std::thread> threads;
  // Each thread counts in its own slot and the vector is sized before the first thread starts, so
  // the counting needs no lock.
  std::vector<int> mismatches(kThreads, 0);
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t, &mismatches] {
      for (int round = 0; round < kRounds; ++round) {
        // The text names thread and round, such as t2r17, so a stale value or one from another
        // thread cannot pass for it.
        const std::string text = "t" + std::to_string(t) + "r" + std::to_string(round);
        for (int item = 0; item < kItems; ++item) cfg_set_string(t, item, text.c_str());
        cfg_set_int(t, 100, round);
        char buffer[32];
        for (int item = 0; item < kItems; ++item) {
          cfg_get_string(t, item, buffer, sizeof buffer, "");
          if (text != buffer) ++mismatches[t];
        }
        if (cfg_get_int(t, 100, -1) != round) ++mismatches[t];
        // Saves fall in rounds 9, 19 and so on up to 59, which is the last of 60. kRounds must
        // stay a multiple of 10, or the value checked after the power cycle would never have been
        // saved.
        if (round % 10 == 9) cfg_save(t);
        // The result is dropped: the call is there to walk the section while other threads write.
        phonehost::ListLive(t);
      }
    });
  }
  for (auto& thread : threads) thread.join();
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(0, mismatches[t]) << "thread " << t;
  ASSERT_EQ(0, phonehost::PowerCycle());
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(kRounds - 1, cfg_get_int(t, 100, -1));
}

// A thread that has read an item sees another thread's later write of it at once.
TEST_P(StoreThreads, AWriteOfOneThreadReachesAReaderThatReadTheItemBefore) {
  char buffer[16];
  cfg_set_string(5, 1, "old");
  cfg_get_string(5, 1, buffer, sizeof buffer, "");
  ASSERT_STREQ("old", buffer);
  // Reads the item while it holds nothing, so the test also covers a miss that must not be
  // remembered.
  EXPECT_EQ(-1, cfg_get_int(5, 2, -1));
  // Joined at once, so both writes are finished before the reads below and the outcome does not
  // depend on timing.
  std::thread([] {
    cfg_set_string(5, 1, "new");
    cfg_set_int(5, 2, 12);
  }).join();
  cfg_get_string(5, 1, buffer, sizeof buffer, "");
  EXPECT_STREQ("new", buffer);
  EXPECT_EQ(12, cfg_get_int(5, 2, -1));
}

// Stores that hold the same item never answer for each other, whichever was read last.
// Writers count up items of one section (and of a section sharing its serial, and of another)
// while readers walk them: a reader never sees an item go back, a writer always reads its own
// latest value, and once the writers are done every reader's next read gives the last one.
TEST_P(StoreThreads, ReadersOfAChangingSectionNeverSeeAValueGoBack) {
  constexpr int kWriters = 2;
  constexpr int kReaders = 3;
  constexpr int kRounds = 300;
  const int sections[] = {4, 260, 5};  // 260 shares 4's serial slot in the SQLite store
  std::atomic<int> writing{kWriters};
  std::vector<int> faults(kWriters + kReaders, 0);
  std::vector<std::thread> threads;
  for (int w = 0; w < kWriters; ++w)
    threads.emplace_back([&, w] {
      for (int round = 1; round <= kRounds; ++round) {
        for (int section : sections) cfg_set_int(section, w, round);
        for (int section : sections)
          if (cfg_get_int(section, w, -1) != round) ++faults[w];
        if (round % 50 == 0) cfg_save(4);
      }
      writing--;
    });
  for (int r = 0; r < kReaders; ++r)
    threads.emplace_back([&, r] {
      std::vector<int> last(3 * kWriters, 0);
      auto walk = [&] {
        for (int s = 0; s < 3; ++s)
          for (int w = 0; w < kWriters; ++w) {
            const int value = cfg_get_int(sections[s], w, 0);
            if (value < last[s * kWriters + w]) ++faults[kWriters + r];
            last[s * kWriters + w] = value;
          }
      };
      while (writing.load() > 0) walk();
      walk();
      for (int value : last)
        if (value != kRounds) ++faults[kWriters + r];
    });
  for (auto& thread : threads) thread.join();
  for (size_t t = 0; t < faults.size(); ++t) EXPECT_EQ(0, faults[t]) << "thread " << t;
}

// Stores that hold the same item never answer for each other, whichever was read last.
TEST(StoreInstances, TwoStoresKeepTheirOwnValues) {
  auto first = phonehost::MakeMemoryBackend();
  auto second = phonehost::MakeMemoryBackend();
  ASSERT_EQ(0, first->Set(1, 1, "first"));
  ASSERT_EQ(0, second->Set(1, 1, "second"));
  std::string value;
  // The second round reads the first store right after the second one was read, an order the first
  // round does not have.
  for (int round = 0; round < 2; ++round) {
    ASSERT_TRUE(first->Get(1, 1, &value));
    EXPECT_EQ("first", value);
    ASSERT_TRUE(second->Get(1, 1, &value));
    EXPECT_EQ("second", value);
  }
  second->Close();
  EXPECT_FALSE(second->Get(1, 1, &value));
  EXPECT_EQ(-1, second->Set(1, 1, "closed"));
  ASSERT_TRUE(first->Get(1, 1, &value));
  EXPECT_EQ("first", value);
}

INSTANTIATE_TEST_SUITE_P(Backends, StoreThreads, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "Sqlite" : "Memory";
                         });

}  // namespace
