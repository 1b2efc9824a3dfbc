// A save killed inside its commit, while another process holds the store open: the first
// process to read after the kill fixes its fate, and no later process, power cycle or exit
// of the holder changes it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "host/phonehost.h"
#include "host/store/counting_vfs.h"
#include "platform/store.h"
#include "tests/integration/store_sqlite/child_process.h"

namespace {

constexpr int kSection = 3;
constexpr int kItems = 8;

std::string Value(const std::string& generation, int item) {
  return generation + "-" + std::to_string(item) + "-" + std::string(500, 'a' + item);
}

// The generation section kSection holds after a power cycle: "old", "new", "" when empty,
// "torn" when its items disagree.
std::string SavedGeneration(const std::string& dir) {
  if (phonehost::UseSqliteStore(dir) != 0 || phonehost::PowerCycle() != 0) return "unopenable";
  std::vector<phonehost::StoreEntry> entries;
  if (phonehost::ListLive(kSection, &entries) != phonehost::StoreStatus::kOk) return "unreadable";
  if (entries.empty()) return "";
  const std::string generation = entries[0].value.substr(0, 3);
  if (entries.size() != static_cast<size_t>(kItems)) return "torn";
  for (const auto& entry : entries)
    if (entry.value != Value(generation, entry.item)) return "torn";
  return generation;
}

// Runs `body` in a child that reports one short text back.
std::string InChild(const std::function<std::string()>& body) {
  ChildProcess child;
  if (!child.Start([&](int to_parent, int) {
        std::string text = body();
        text.resize(16);
        return write(to_parent, text.data(), 16) == 16 ? 0 : 1;
      }))
    return "no child";
  char text[16] = {};
  if (!child.Receive(text, 16)) return "child died";
  child.Wait();
  return std::string(text).substr(0, strnlen(text, 16));
}

TEST(StoreSaveFate, ASaveKilledAtAnySyncOfItsCommitIsKeptOrDroppedOnce) {
  phonehost::SetLogLevel(phonehost::LogLevel::None);
  bool some_save_was_cut = false;
  for (int sync = 1; sync <= 6; ++sync) {
    SCOPED_TRACE("killed at sync " + std::to_string(sync) + " of the save");
    TempDir dir;
    ASSERT_EQ("done", InChild([&] {
      if (phonehost::UseSqliteStore(dir.path()) != 0) return std::string("unopenable");
      for (int item = 0; item < kItems; ++item)
        cfg_set_string(kSection, item, Value("old", item).c_str());
      return std::string(cfg_save(kSection) == 0 ? "done" : "save failed");
    }));

    // The holder keeps the store open, as a `watch` would, until told to go.
    ChildProcess holder;
    ASSERT_TRUE(holder.Start([&](int to_parent, int from_parent) {
      if (phonehost::UseSqliteStore(dir.path()) != 0) return 2;
      char byte = 'r';
      cfg_get_int(kSection, 0, 0);
      if (write(to_parent, &byte, 1) != 1) return 3;
      ChildProcess::ReadByte(from_parent, &byte);
      return 0;
    }));
    char ready = 0;
    ASSERT_TRUE(holder.Receive(&ready, 1));

    ChildProcess writer;
    ASSERT_TRUE(writer.Start([&](int, int) {
      if (phonehost::UseSqliteStore(dir.path()) != 0) return 2;
      for (int item = 0; item < kItems; ++item)
        cfg_set_string(kSection, item, Value("new", item).c_str());
      phonehost::store::InjectFault(phonehost::store::FaultKind::kSync, sync, true);
      return cfg_save(kSection) == 0 ? 0 : 4;
    }));
    const int writer_end = writer.Wait();
    if (writer_end == 0) {  // the save had fewer syncs: it completed
      EXPECT_EQ("new", SavedGeneration(dir.path()));
      ASSERT_EQ(0, phonehost::UseMemoryStore(""));
      continue;
    }
    ASSERT_EQ(-SIGKILL, writer_end);
    some_save_was_cut = true;

    const std::string first = InChild([&] { return SavedGeneration(dir.path()); });
    EXPECT_TRUE(first == "old" || first == "new") << first;
    EXPECT_EQ(first, InChild([&] { return SavedGeneration(dir.path()); }));
    ASSERT_TRUE(holder.Send('x'));
    EXPECT_EQ(0, holder.Wait());
    // Nobody holds the store now: the next opener starts from the files alone.
    EXPECT_EQ(first, InChild([&] { return SavedGeneration(dir.path()); }));
    EXPECT_EQ(first, SavedGeneration(dir.path()));
    ASSERT_EQ(0, phonehost::UseMemoryStore(""));
  }
  EXPECT_TRUE(some_save_was_cut);
}

}  // namespace
