// Processes sharing one SQLite store: a set is visible at once to the others, no save needed.
#include <gtest/gtest.h>
#include <string.h>

#include <string>

#include "host/phonehost.h"
#include "host/holidays.h"
#include "platform/holiday.h"
#include "platform/store.h"
#include "tests/integration/store_sqlite/child_process.h"

namespace {

TEST(StoreProcesses, SetsAreVisibleAtOnceAcrossProcessesWithoutASave) {
  phonehost::ResetForTest();
  TempDir dir;
  ASSERT_FALSE(dir.path().empty());
  ChildProcess child;
  // The child waits for 'g', checks the parent's set, sets its own, reports 'd', waits for 'x'.
  ASSERT_TRUE(child.Start([&](int to_parent, int from_parent) {
    char byte = 0;
    if (!ChildProcess::ReadByte(from_parent, &byte) || byte != 'g') return 2;
    if (phonehost::UseSqliteStore(dir.path()) != 0) return 3;
    char buffer[32];
    cfg_get_string(3, 5, buffer, sizeof buffer, "");
    const bool saw_parent = strcmp(buffer, "from-parent") == 0;
    cfg_set_string(3, 4, "from-child");
    cfg_set_int(3, 6, 77);
    if (write(to_parent, "d", 1) != 1) return 4;
    if (!ChildProcess::ReadByte(from_parent, &byte) || byte != 'x') return 5;
    return saw_parent ? 0 : 1;
  }));

  ASSERT_EQ(0, phonehost::UseSqliteStore(dir.path()));
  cfg_set_string(3, 5, "from-parent");
  ASSERT_TRUE(child.Send('g'));
  char done = 0;
  ASSERT_TRUE(child.Receive(&done, 1));
  char buffer[32];
  cfg_get_string(3, 4, buffer, sizeof buffer, "");
  EXPECT_STREQ("from-child", buffer);
  EXPECT_EQ(77, cfg_get_int(3, 6, 0));
  ASSERT_TRUE(child.Send('x'));
  EXPECT_EQ(0, child.Wait()) << "1: the child did not see the parent's set";

  // Nothing was saved: a power cycle drops both processes' sets.
  ASSERT_EQ(0, phonehost::PowerCycle());
  EXPECT_TRUE(phonehost::ListLive(3).empty());
  phonehost::ResetForTest();
}

// A holiday another process adds or removes is seen by this process's next holiday check,
// though the answer is kept between checks.
TEST(StoreProcesses, HolidaysSetByAnotherProcessAreSeenAtTheNextCheck) {
  phonehost::ResetForTest();
  TempDir dir;
  ASSERT_FALSE(dir.path().empty());
  ASSERT_EQ(0, phonehost::SetFixedTime("2025-03-26 16:00"));
  ASSERT_EQ(0, phonehost::UseSqliteStore(dir.path()));
  ASSERT_EQ(0, phonehost::AddHoliday("2025-01-01"));
  EXPECT_EQ(0, GetUserControl()->CheckInHoliday(nullptr, false));
  EXPECT_EQ(0, GetUserControl()->CheckInHoliday(nullptr, false));
  ChildProcess child;
  // On each byte the child adds ('a') or removes ('r') 2025-03-26, then answers 'd'.
  ASSERT_TRUE(child.Start([&](int to_parent, int from_parent) {
    if (phonehost::UseSqliteStore(dir.path()) != 0) return 3;
    char byte = 0;
    while (ChildProcess::ReadByte(from_parent, &byte) && byte != 'x') {
      const int rc = byte == 'a' ? phonehost::AddHoliday("2025-03-26")
                                 : phonehost::RemoveHoliday("2025-03-26");
      if (rc != 0) return 4;
      if (write(to_parent, "d", 1) != 1) return 5;
    }
    return 0;
  }));
  char done = 0;
  ASSERT_TRUE(child.Send('a'));
  ASSERT_TRUE(child.Receive(&done, 1));
  EXPECT_EQ(1, GetUserControl()->CheckInHoliday(nullptr, false));
  ASSERT_TRUE(child.Send('r'));
  ASSERT_TRUE(child.Receive(&done, 1));
  EXPECT_EQ(0, GetUserControl()->CheckInHoliday(nullptr, false));
  ASSERT_TRUE(child.Send('x'));
  EXPECT_EQ(0, child.Wait());
  phonehost::ResetForTest();
}

// Writers in several processes at once: the busy timeout lets every set and save through.
TEST(StoreProcesses, ConcurrentWritersAndSaversAllSucceed) {
  phonehost::ResetForTest();
  phonehost::SetLogLevel(phonehost::LogLevel::None);
  TempDir dir;
  ASSERT_FALSE(dir.path().empty());
  constexpr int kWriters = 3;
  constexpr int kRounds = 40;
  ChildProcess writers[kWriters];
  for (int w = 0; w < kWriters; ++w) {
    ASSERT_TRUE(writers[w].Start([&, w](int, int from_parent) {
      char go = 0;
      if (!ChildProcess::ReadByte(from_parent, &go)) return 100;
      if (phonehost::UseSqliteStore(dir.path()) != 0) return 101;
      int failures = 0;
      for (int round = 1; round <= kRounds; ++round) {
        for (int item = 0; item < 4; ++item) failures += cfg_set_int(10 + w, item, round) != 0;
        failures += cfg_set_int(20, w, round) != 0;  // one section shared by all writers
        failures += cfg_save(10 + w) != 0;
        failures += cfg_save(20) != 0;
      }
      return failures;
    }));
  }
  for (auto& writer : writers) ASSERT_TRUE(writer.Send('g'));
  for (int w = 0; w < kWriters; ++w) EXPECT_EQ(0, writers[w].Wait()) << "writer " << w;

  ASSERT_EQ(0, phonehost::UseSqliteStore(dir.path()));
  ASSERT_EQ(0, phonehost::PowerCycle());
  for (int w = 0; w < kWriters; ++w) {
    for (int item = 0; item < 4; ++item) EXPECT_EQ(kRounds, cfg_get_int(10 + w, item, -1));
    EXPECT_EQ(kRounds, cfg_get_int(20, w, -1)) << "writer " << w;
  }
  phonehost::ResetForTest();
}

}  // namespace
