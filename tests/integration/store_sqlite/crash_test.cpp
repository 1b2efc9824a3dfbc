// A writer killed at random moments, mid-write and mid-save: after a power cycle every saved
// section is exactly as last saved, whole, and no unsaved change is left.
#include <gtest/gtest.h>
#include <stdio.h>
#include <unistd.h>

#include <random>
#include <string>

#include "host/phonehost.h"
#include "platform/store.h"
#include "tests/integration/store_sqlite/child_process.h"

namespace {

constexpr int kSections = 4;
constexpr int kItems = 6;
constexpr int kUnsavedSection = 9;  // written every generation, never saved

// Long enough that a section spans several pages, so a torn save would show.
std::string ValueOf(int generation, int item) {
  return "g" + std::to_string(generation) + "-i" + std::to_string(item) + "-" +
         std::string(300, static_cast<char>('a' + item));
}

struct Report {
  char kind;  // 'B' about to save, 'S' saved
  int section;
  int generation;
};

// The writer: each generation, every item of every section, each section saved in turn.
int Writer(const std::string& dir, int first_generation, int to_parent) {
  if (phonehost::UseSqliteStore(dir) != 0) return 2;
  for (int generation = first_generation;; ++generation) {
    cfg_set_int(kUnsavedSection, 1, generation);
    for (int section = 0; section < kSections; ++section) {
      for (int item = 0; item < kItems; ++item)
        cfg_set_string(section, item, ValueOf(generation, item).c_str());
      Report about{'B', section, generation};
      if (write(to_parent, &about, sizeof about) != sizeof about) return 3;
      if (cfg_save(section) != 0) return 4;
      Report saved{'S', section, generation};
      if (write(to_parent, &saved, sizeof saved) != sizeof saved) return 3;
    }
  }
}

TEST(StoreCrash, KilledWriterLeavesEverySavedSectionWholeAfterAPowerCycle) {
  phonehost::ResetForTest();
  TempDir dir;
  ASSERT_FALSE(dir.path().empty());
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);

  // Per section: the generation known saved, and the newest one whose save had begun.
  int saved[kSections] = {0, 0, 0, 0};
  int begun[kSections] = {0, 0, 0, 0};
  for (int round = 0; round < 8; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const int first_generation = round * 100000 + 1;
    ChildProcess child;
    ASSERT_TRUE(child.Start([&](int to_parent, int) {
      return Writer(dir.path(), first_generation, to_parent);
    }));

    // Let it run for a random number of saves, then kill it at a random moment.
    const int reports = std::uniform_int_distribution<int>(1, 48)(random);
    int newest = 0;
    Report report{};
    auto note = [&] {
      newest = report.generation;
      if (report.kind == 'B') begun[report.section] = report.generation;
      if (report.kind == 'S') saved[report.section] = report.generation;
    };
    for (int i = 0; i < reports && child.Receive(&report, sizeof report); ++i) note();
    usleep(std::uniform_int_distribution<unsigned>(0, 3000)(random));
    EXPECT_EQ(-SIGKILL, child.Kill()) << "the writer stopped by itself";
    while (child.Receive(&report, sizeof report)) note();
    ASSERT_GT(newest, 0);

    // Same boot: the dead writer's sets are still live for everyone else.
    ASSERT_EQ(0, phonehost::UseSqliteStore(dir.path()));
    EXPECT_GE(cfg_get_int(kUnsavedSection, 1, 0), newest);

    ASSERT_EQ(0, phonehost::PowerCycle());
    EXPECT_TRUE(phonehost::ListLive(kUnsavedSection).empty());
    for (int section = 0; section < kSections; ++section) {
      SCOPED_TRACE("section " + std::to_string(section));
      auto entries = phonehost::ListLive(section);
      // Never saved, or only its first save was in flight at the kill and did not land.
      if (begun[section] == 0 || (saved[section] == 0 && entries.empty())) {
        EXPECT_TRUE(entries.empty());
        begun[section] = 0;
        continue;
      }
      ASSERT_EQ(static_cast<size_t>(kItems), entries.size());
      // The save in flight at the kill may or may not have landed; nothing else may show.
      int generation = 0;
      ASSERT_EQ(1, sscanf(entries[0].value.c_str(), "g%d-", &generation));
      EXPECT_TRUE(generation == saved[section] || generation == begun[section])
          << "saved " << saved[section] << ", begun " << begun[section] << ", found "
          << generation;
      for (const auto& entry : entries) EXPECT_EQ(ValueOf(generation, entry.item), entry.value);
      saved[section] = begun[section] = generation;
    }
    // Close the store before the next fork.
    ASSERT_EQ(0, phonehost::UseMemoryStore(""));
  }
  phonehost::ResetForTest();
}

}  // namespace
