// A save copies the items changed since the last save, whoever changed them: the marks live
// in the store file, written by the sets themselves.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <string>

#include "host/phonehost.h"
#include "host/store/backend.h"
#include "tests/integration/store_sqlite/child_process.h"

namespace {

std::string SavedText(phonehost::StoreBackend& store, int section) {
  phonehost::StoreEntries entries;
  store.ListSavedInto(section, &entries);
  std::string text;
  for (const auto& entry : entries)
    text += std::to_string(entry.first.second) + "=" + entry.second + " ";
  return text;
}

TEST(StoreSaveMarks, ASaveTakesWhatAnotherConnectionChanged) {
  phonehost::SetLogLevel(phonehost::LogLevel::None);
  TempDir dir;
  const std::string path = dir.path() + "/store.db";
  auto saver = phonehost::MakeSqliteBackend(path, "boot-a");
  auto writer = phonehost::MakeSqliteBackend(path, "boot-a");
  ASSERT_NE(nullptr, saver);
  ASSERT_NE(nullptr, writer);
  ASSERT_EQ(0, saver->Set(6, 1, "one"));
  ASSERT_EQ(0, saver->Set(6, 2, "two"));
  ASSERT_EQ(0, saver->Save(6));
  EXPECT_EQ("1=one 2=two ", SavedText(*saver, 6));
  ASSERT_EQ(0, writer->Set(6, 2, "TWO"));
  ASSERT_EQ(0, writer->Set(6, 3, "three"));
  ASSERT_EQ(0, writer->Remove(6, 1));
  ASSERT_EQ(0, writer->Set(7, 1, "other section"));
  ASSERT_EQ(0, saver->Save(6));
  EXPECT_EQ("2=TWO 3=three ", SavedText(*saver, 6));
  EXPECT_EQ("", SavedText(*saver, 7)) << "only the section saved";
  ASSERT_EQ(0, saver->Save(6));
  ASSERT_EQ(0, writer->Set(6, 2, "two again"));
  ASSERT_EQ(0, saver->Save(6));
  EXPECT_EQ("2=two again 3=three ", SavedText(*saver, 6)) << "an item saved before is marked anew";
  ASSERT_EQ(0, saver->Save(7));
  EXPECT_EQ("1=other section ", SavedText(*saver, 7)) << "a section's marks wait for its save";
  // A power cycle makes live what saved holds: nothing is left to save.
  ASSERT_EQ(0, writer->Set(6, 9, "dropped"));
  ASSERT_EQ(0, saver->PowerCycle());
  ASSERT_EQ(0, saver->Save(6));
  EXPECT_EQ("2=two again 3=three ", SavedText(*saver, 6));
}

// A live file written before saves were marked holds changes no mark names: opening it marks
// everything once, so its first save still copies them all.
TEST(StoreSaveMarks, ALiveFileWithoutMarksHasEverythingMarkedOnce) {
  phonehost::SetLogLevel(phonehost::LogLevel::None);
  TempDir dir;
  const std::string path = dir.path() + "/store.db";
  {
    auto store = phonehost::MakeSqliteBackend(path, "boot-a");
    ASSERT_NE(nullptr, store);
    ASSERT_EQ(0, store->Set(8, 1, "saved"));
    ASSERT_EQ(0, store->Set(8, 2, "gone later"));
    ASSERT_EQ(0, store->Save(8));
    ASSERT_EQ(0, store->Set(8, 1, "changed"));
    ASSERT_EQ(0, store->Remove(8, 2));
  }
  sqlite3* db = nullptr;
  ASSERT_EQ(SQLITE_OK, sqlite3_open((dir.path() + "/store.live.db").c_str(), &db));
  ASSERT_EQ(SQLITE_OK, sqlite3_exec(db,
                                    "DROP TRIGGER items_set; DROP TRIGGER items_removed;"
                                    " DROP TABLE unsaved;",
                                    nullptr, nullptr, nullptr));
  sqlite3_close(db);
  auto store = phonehost::MakeSqliteBackend(path, "boot-a");
  ASSERT_NE(nullptr, store);
  ASSERT_EQ(0, store->Save(8));
  EXPECT_EQ("1=changed ", SavedText(*store, 8));
}

// Sets never synced and a checkpoint every few hundred pages: the live file's WAL stays
// near 1 MB however much is written.
TEST(StoreSaveMarks, TheLiveWalStaysSmall) {
  phonehost::SetLogLevel(phonehost::LogLevel::None);
  TempDir dir;
  const std::string path = dir.path() + "/store.db";
  auto store = phonehost::MakeSqliteBackend(path, "boot-a");
  ASSERT_NE(nullptr, store);
  long long largest = 0;
  for (int round = 0; round < 3000; ++round) {
    ASSERT_EQ(0, store->Set(9, round % 50, std::string(3000, static_cast<char>('a' + round % 26))));
    if (round % 100 == 99) {
      ASSERT_EQ(0, store->Save(9));
    }
    struct stat info;
    if (stat((dir.path() + "/store.live.db-wal").c_str(), &info) == 0 && info.st_size > largest)
      largest = info.st_size;
  }
  EXPECT_GT(largest, 0);
  EXPECT_LE(largest, 1024 * 1024);
}

}  // namespace
