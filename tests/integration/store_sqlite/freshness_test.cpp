// Reads are answered from each thread's read cache between changes; a change made by another
// process (or another connection) must still be seen by the very next read.
#include <gtest/gtest.h>
#include <string.h>

#include <map>
#include <string>
#include <thread>
#include <utility>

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

// Each change moves only its section's serial, a reader's own change keeps its other cached
// answers, and a section read whole after a miss is one snapshot: every path must still give
// the file's answer at once. A model of the live items is checked, through `first`, after each
// change made by either connection (or by another thread of this process).
TEST(StoreFreshness, SectionSerialsAndWholeSectionReadsNeverAnswerStale) {
  phonehost::SetLogLevel(phonehost::LogLevel::None);
  TempDir dir;
  const std::string path = dir.path() + "/store.db";
  auto first = phonehost::MakeSqliteBackend(path, "boot-a");
  auto second = phonehost::MakeSqliteBackend(path, "boot-a");
  ASSERT_NE(nullptr, first);
  ASSERT_NE(nullptr, second);
  std::map<std::pair<int, int>, std::string> model;
  // Section 4 small, 6 small, 8 longer than a whole-section copy holds; 260 shares 4's serial.
  for (int item = 1; item <= 6; ++item) model[{4, item}] = "a" + std::to_string(item);
  model[{6, 1}] = "b1";
  model[{260, 1}] = "z1";
  for (int item = 1; item <= 1100; ++item) model[{8, item}] = "l" + std::to_string(item);
  for (const auto& entry : model)
    ASSERT_EQ(0, second->Set(entry.first.first, entry.first.second, entry.second));
  auto check = [&](const char* after) {
    SCOPED_TRACE(after);
    for (int pass = 0; pass < 2; ++pass) {  // the second pass answers from the cache
      for (const auto& probe : std::vector<std::pair<int, int>>{
               {4, 1}, {4, 2}, {4, 3}, {4, 4}, {4, 5}, {4, 6}, {4, 9}, {6, 1}, {260, 1},
               {8, 1}, {8, 2}, {8, 700}, {8, 1100}}) {
        std::string value;
        auto found = model.find(probe);
        const bool has = first->Get(probe.first, probe.second, &value);
        ASSERT_EQ(found != model.end(), has) << probe.first << "/" << probe.second;
        if (has) {
          EXPECT_EQ(found->second, value) << probe.first << "/" << probe.second;
        }
      }
    }
  };
  // `second` changes from a thread of its own, so that nothing of `first`'s thread cache is
  // touched by its writes, as in another process.
  auto by_second = [&](auto change) {
    int rc = -1;
    std::thread writer([&] { rc = change(); });
    writer.join();
    return rc;
  };
  auto set = [&](phonehost::StoreBackend& by, int section, int item, const std::string& text) {
    auto change = [&] { return by.Set(section, item, text); };
    ASSERT_EQ(0, &by == second.get() ? by_second(change) : change());
    model[{section, item}] = text;
  };
  auto remove = [&](phonehost::StoreBackend& by, int section, int item) {
    auto change = [&] { return by.Remove(section, item); };
    ASSERT_EQ(0, &by == second.get() ? by_second(change) : change());
    model.erase({section, item});
  };
  check("start");
  set(*first, 4, 2, "own");
  check("a change of its own");
  set(*second, 4, 3, "theirs");
  check("another connection's change in a section read before");
  remove(*second, 4, 1);
  set(*second, 4, 9, "new item");
  check("another connection removed one item and added one");
  set(*first, 4, 5, "own again");
  check("its own change after a whole-section read");
  remove(*first, 4, 6);
  check("its own removal");
  set(*second, 260, 1, "slot neighbour");
  check("a change in a section sharing the serial");
  set(*second, 6, 1, "b2");
  check("another section changed");
  set(*second, 8, 700, "long section");
  check("a change in a section too long to copy");
  set(*first, 8, 2, "own long");
  check("its own change there");
  std::thread other([&] { set(*first, 4, 4, "other thread"); });
  other.join();
  check("another thread's change through the same connection");
  ASSERT_EQ(0, second->Clear());
  model.clear();
  check("the whole store cleared");
}

}  // namespace
