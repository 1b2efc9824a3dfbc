// Reads are answered from each thread's read cache between changes; a change made by another
// process (or another connection) must still be seen by the very next read.
#include <gtest/gtest.h>
#include <string.h>

#include <string>

#include "host/phonehost.h"
#include "host/store/backend.h"
#include "platform/store.h"
#include "tests/integration/store_sqlite/child_process.h"

namespace {

std::string Text(int section, int item) {
  char buffer[64];
  cfg_get_string(section, item, buffer, sizeof buffer, "(default)");
  return buffer;
}

TEST(StoreFreshness, AChangeInAnotherProcessIsSeenByTheNextRead) {
  phonehost::ResetForTest();
  phonehost::SetLogLevel(phonehost::LogLevel::None);
  TempDir dir;
  ASSERT_FALSE(dir.path().empty());
  // Each step: the parent reads (filling its cache), the child changes, the parent reads
  // again at once and must see the change.
  const struct Step {
    char command;
    const char* before;
    const char* after;
    int int_after;  // 4/2 as an int after the step
  } steps[] = {
      {'t', "first", "second", -1},          // a text replaced
      {'n', "second", "second", 42},         // an int item that held nothing gets a value
      {'s', "second", "second", 42},         // a save changes no live value
      {'r', "second", "(default)", 42},      // a value removed: the default answers again
      {'p', "(default)", "second", 42},      // a power cycle brings saved back
  };
  ChildProcess child;
  ASSERT_TRUE(child.Start([&](int to_parent, int from_parent) {
    if (phonehost::UseSqliteStore(dir.path()) != 0) return 3;
    char command = 0;
    while (ChildProcess::ReadByte(from_parent, &command) && command != 'x') {
      int rc = 0;
      switch (command) {
        case 't': rc = cfg_set_string(4, 1, "second"); break;
        case 'n': rc = cfg_set_int(4, 2, 42); break;
        case 'r': rc = phonehost::RemoveLive(4, 1); break;
        case 's': rc = cfg_save(4); break;
        case 'p': rc = phonehost::PowerCycle(); break;
      }
      if (rc != 0) return 4;
      if (write(to_parent, "d", 1) != 1) return 5;
    }
    return 0;
  }));

  ASSERT_EQ(0, phonehost::UseSqliteStore(dir.path()));
  ASSERT_EQ(0, cfg_set_string(4, 1, "first"));
  ASSERT_EQ(0, cfg_save(4));
  for (const Step& step : steps) {
    SCOPED_TRACE(std::string(1, step.command));
    EXPECT_EQ(step.before, Text(4, 1));
    EXPECT_EQ(step.before, Text(4, 1));  // now from the cache
    cfg_get_int(4, 2, -1);
    ASSERT_TRUE(child.Send(step.command));
    char done = 0;
    ASSERT_TRUE(child.Receive(&done, 1));
    EXPECT_EQ(step.after, Text(4, 1));
    EXPECT_EQ(step.int_after, cfg_get_int(4, 2, -1));
  }
  ASSERT_TRUE(child.Send('x'));
  EXPECT_EQ(0, child.Wait());
  phonehost::ResetForTest();
}

// Two connections to one file in one process stand for two processes; a thread's cached
// answer from one must not outlive a change made through the other, nor a close.
TEST(StoreFreshness, AnotherConnectionsChangeAndACloseEndCachedAnswers) {
  phonehost::SetLogLevel(phonehost::LogLevel::None);
  TempDir dir;
  const std::string path = dir.path() + "/store.db";
  auto first = phonehost::MakeSqliteBackend(path, "boot-a");
  auto second = phonehost::MakeSqliteBackend(path, "boot-a");
  ASSERT_NE(nullptr, first);
  ASSERT_NE(nullptr, second);
  std::string value;
  EXPECT_FALSE(first->Get(5, 1, &value));
  ASSERT_EQ(0, second->Set(5, 1, "7"));
  ASSERT_TRUE(first->Get(5, 1, &value));
  EXPECT_EQ("7", value);
  int number = 0;
  ASSERT_EQ(1, first->ReadInt(5, 1, &number));
  EXPECT_EQ(7, number);
  ASSERT_EQ(0, second->Set(5, 1, "x8"));
  EXPECT_EQ(0, first->ReadInt(5, 1, &number)) << "a text that is no int";
  char buffer[8];
  EXPECT_EQ(2, first->Read(5, 1, buffer, sizeof buffer));
  EXPECT_STREQ("x8", buffer);
  first->Close();
  EXPECT_EQ(phonehost::kReadNone, first->Read(5, 1, buffer, sizeof buffer))
      << "a closed store answers as an empty one";
  EXPECT_EQ(2, second->Read(5, 1, buffer, sizeof buffer));
}

}  // namespace
