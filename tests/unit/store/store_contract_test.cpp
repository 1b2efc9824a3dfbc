// One contract, run against every store backend: what a caller of the cfg_ calls relies on.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <string.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "host/phonehost.h"
#include "platform/store.h"

namespace {

// Holds both store backends to one contract by running each test once on the memory store and once
// on SQLite. The fixture writes a small factory table, opens the backend on it, and the tests then
// go through the public calls alone. Three layers matter throughout: live values, which reads see
// first; saved values, which a power cycle brings back; and factory defaults, which answer when no
// live value exists. Records live beside these items and follow rules of their own.
enum class Backend { Memory, Sqlite };

// Gives the last part of the test name, as in
// Backends/StoreContract.ListLiveIsSortedBySectionAndItem/Sqlite.
std::string BackendName(const ::testing::TestParamInfo<Backend>& info) {
  return info.param == Backend::Memory ? "Memory" : "Sqlite";
}

// A fresh store of the backend under test, with a small factory table of its own.
class StoreContract : public ::testing::TestWithParam<Backend> {
 protected:
  void SetUp() override {
    phonehost::ResetForTest();
    char pattern[] = "/tmp/phonesetting-store-XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(pattern));
    dir_ = pattern;
    factory_ = dir_ + "/factory.txt";
    // The stream is a temporary, closed at the end of this statement, so the table is on disk
    // before Open hands its path over. The second line ends in blanks that are not part of the
    // value, and "26 7" gives an empty text.
    std::ofstream(factory_) << "# test table\n"
                               "51 36 7142\n"
                               "49 2 Model  with blanks  \n"
                               "26 5 1200\n"
                               "26 6 not-a-number\n"
                               "26 7\n";
    ASSERT_EQ(0, Open());
  }
  void TearDown() override {
    // The reset comes first, while the directory that the store was opened on still exists.
    phonehost::ResetForTest();
    std::filesystem::remove_all(dir_);
  }

  // Both backends get the same factory table. Only SQLite needs a place for its data, a
  // subdirectory that the test does not create itself.
  int Open() {
    return GetParam() == Backend::Memory ? phonehost::UseMemoryStore(factory_)
                                         : phonehost::UseSqliteStore(dir_ + "/data", factory_);
  }

  // The buffer is filled with # so that a read that wrote nothing, or too much, shows up in the
  // text. A size above 256 would overrun the buffer.
  static std::string Text(int section, int item, const char* def = "<def>", int size = 256) {
    char buffer[256];
    memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(0, cfg_get_string(section, item, buffer, size, def));
    return buffer;
  }

  std::string dir_;
  std::string factory_;
};

TEST_P(StoreContract, SetIsVisibleAtOnceAndIntsReadAsDecimalText) {
  EXPECT_EQ(0, cfg_set_int(17, 1, 42));
  EXPECT_EQ("42", Text(17, 1));
  EXPECT_EQ(42, cfg_get_int(17, 1, 7));
  // Written as a subtraction because 2147483648 does not fit an int, so negating that literal
  // would not give an int constant.
  EXPECT_EQ(0, cfg_set_int(17, 1, -2147483647 - 1));
  EXPECT_EQ("-2147483648", Text(17, 1));

  EXPECT_EQ(0, cfg_set_string(17, 2, "192.168.1.10"));
  EXPECT_EQ("192.168.1.10", Text(17, 2));
  EXPECT_EQ(0, cfg_set_string(17, 2, ""));
  // An empty text is a stored value like others, so the caller's default must not show.
  EXPECT_EQ("", Text(17, 2, "unused default"));
  // Null texts are empty texts, stored and as defaults.
  EXPECT_EQ(0, cfg_set_string(17, 3, nullptr));
  EXPECT_EQ("", Text(17, 3));
  EXPECT_EQ("", Text(17, 99, nullptr));
  // The twins share the same items.
  EXPECT_EQ(0, network_set_string(17, 4, "net"));
  EXPECT_EQ(0, setting_set_string(26, 4, "pref"));
  char buffer[16];
  EXPECT_EQ(0, cfg_get_string(17, 4, buffer, sizeof buffer, ""));
  EXPECT_STREQ("net", buffer);
  EXPECT_EQ(0, setting_get_string(26, 4, buffer, sizeof buffer, ""));
  EXPECT_STREQ("pref", buffer);
  // Written through the setting_ call and read through the network_ one: the call families do not
  // divide the sections among them.
  EXPECT_EQ(0, network_get_string(26, 4, buffer, sizeof buffer, ""));
  EXPECT_STREQ("pref", buffer);
}

TEST_P(StoreContract, IntReadsTakeOnlyWholeDecimalIntegers) {
  // 42 characters long, yet its value is small: the range limit is on the number and not on the
  // length of the text.
  const std::string zero_padded = std::string(40, '0') + "42";
  const std::pair<std::string, int> whole[] = {
      {"0", 0}, {"42", 42}, {"-7", -7}, {"+5", 5}, {"2147483647", 2147483647},
      {"-2147483648", -2147483647 - 1}, {zero_padded, 42}};
  for (const auto& c : whole) {
    cfg_set_string(1, 1, c.first.c_str());
    EXPECT_EQ(c.second, cfg_get_int(1, 1, -99)) << '"' << c.first << '"';
  }
  // Each of these is stored as text, but an int read answers with the caller's -99. 2147483648 is
  // one past the largest int and must neither wrap nor be clamped.
  const char* near_misses[] = {"", " 4", "4 ", "4x", "0x10", "1.5", "-", "+", "+-1", "--1",
                               "2147483648", "-2147483649", "99999999999999999999"};
  for (const char* text : near_misses) {
    cfg_set_string(1, 1, text);
    EXPECT_EQ(-99, cfg_get_int(1, 1, -99)) << '"' << text << '"';
  }
}

TEST_P(StoreContract, ReadsAreBoundedByTheBufferSize) {
  struct Case {
    const char* stored;  // null: the item holds nothing and the default answers
    const char* def;
    int size;
    const char* expected;
  };
  const Case cases[] = {
      {"1234567", "", 8, "1234567"},   // at the limit: size - 1 characters fit
      {"12345678", "", 8, "1234567"},  // limit + 1: cut and terminated
      {"12345678", "", 1, ""},
      {nullptr, "abcdefg", 8, "abcdefg"},
      {nullptr, "abcdefgh", 8, "abcdefg"},
      {nullptr, "abcdefgh", 1, ""},
  };
  for (const Case& c : cases) {
    // Earlier cases leave a value in the item. The reset removes it, and as the table has no entry
    // for 2/1, the default is what gets read.
    if (c.stored) cfg_set_string(2, 1, c.stored);
    else cfg_reset_to_factory();
    char buffer[16];
    memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(0, cfg_get_string(2, 1, buffer, c.size, c.def)) << c.size;
    EXPECT_STREQ(c.expected, buffer) << (c.stored ? c.stored : c.def) << " size " << c.size;
    // The first byte after the size that was passed. The sizes go up to 8 and the array has 16, so
    // the index stays inside it.
    EXPECT_EQ('#', buffer[c.size]) << "wrote past the buffer";
  }
  // No room, or no buffer: nothing is written.
  cfg_set_string(2, 1, "value");
  for (int size : {0, -1}) {
    char buffer[4] = {'#', '#', '#', '#'};
    EXPECT_EQ(-1, cfg_get_string(2, 1, buffer, size, "x"));
    EXPECT_EQ('#', buffer[0]);
  }
  EXPECT_EQ(-1, cfg_get_string(2, 1, nullptr, 8, "x"));
}

TEST_P(StoreContract, FactoryDefaultsAnswerForItemsWithoutValueUntilReset) {
  EXPECT_EQ("7142", Text(51, 36));
  EXPECT_EQ("Model  with blanks", Text(49, 2));
  EXPECT_EQ("", Text(26, 7));  // an empty factory text still beats the caller's default
  EXPECT_EQ("<def>", Text(51, 37));
  EXPECT_EQ(1200, cfg_get_int(26, 5, 0));
  EXPECT_EQ(3, cfg_get_int(26, 6, 3));  // not an integer: the caller's default
  EXPECT_EQ(8, cfg_get_int(26, 8, 8));

  // A live value hides the default; after a reset, saved or not, the default is back.
  cfg_set_string(51, 36, "0000");
  cfg_set_int(26, 5, 9);
  cfg_save(51);
  cfg_set_string(30, 1, "key");
  cfg_save(30);
  EXPECT_EQ("0000", Text(51, 36));
  EXPECT_EQ(9, cfg_get_int(26, 5, 0));
  ASSERT_EQ(0, phonehost::PutRecord("holiday", 1, "2025-12-25"));

  EXPECT_EQ(0, cfg_reset_to_factory());
  EXPECT_EQ("7142", Text(51, 36));
  EXPECT_EQ(1200, cfg_get_int(26, 5, 0));
  EXPECT_TRUE(phonehost::ListLive().empty());
  ASSERT_EQ(0, phonehost::PowerCycle());  // the reset is durable: nothing saved comes back
  EXPECT_TRUE(phonehost::ListLive().empty());
  EXPECT_EQ("7142", Text(51, 36));
  // A reset leaves nothing of the previous owner: the record lists are emptied too.
  EXPECT_TRUE(phonehost::ListRecords("holiday").empty());
}

TEST_P(StoreContract, PowerCycleKeepsSavedSectionsAndDropsUnsavedChanges) {
  cfg_set_string(0, 2, "alice");
  cfg_set_int(0, 18, 5062);
  cfg_save(0);
  cfg_set_string(0, 2, "bob");    // unsaved change of a saved item
  cfg_set_string(0, 3, "extra");  // unsaved new item of a saved section
  cfg_set_string(1, 2, "carol");  // section never saved
  cfg_force_save(26);             // saving another section saves nothing of these
  EXPECT_EQ("bob", Text(0, 2));

  ASSERT_EQ(0, phonehost::PowerCycle());
  EXPECT_EQ("alice", Text(0, 2));
  // The default 5060 differs from the saved 5062, so a lost value cannot go unnoticed.
  EXPECT_EQ(5062, cfg_get_int(0, 18, 5060));
  EXPECT_EQ("<def>", Text(0, 3));
  EXPECT_EQ("<def>", Text(1, 2));

  // A later save of the section replaces what was saved for it, whole.
  cfg_set_string(0, 2, "dave");
  cfg_save(0);
  ASSERT_EQ(0, phonehost::PowerCycle());
  EXPECT_EQ("dave", Text(0, 2));
  // Item 18 was not set again. The power cycle had brought it back as a live value, so the second
  // save wrote it together with "dave".
  EXPECT_EQ(5062, cfg_get_int(0, 18, 5060));
}

// The saved area as listed, and a removed live item: its factory default answers again, the
// saved value stays until the section is saved, and a power cycle brings it back before that.
TEST_P(StoreContract, SavedAreaIsListedAndARemovedItemAnswersItsDefault) {
  ASSERT_EQ(0, cfg_set_string(51, 36, "1"));
  ASSERT_EQ(0, cfg_set_string(51, 2, "two"));
  ASSERT_EQ(0, cfg_save(51));
  ASSERT_EQ(0, cfg_set_string(51, 2, "live"));
  ASSERT_EQ(0, cfg_set_string(52, 1, "unsaved"));
  std::vector<phonehost::StoreEntry> saved;
  // Section -1 asks for all sections. The list holds 51/2 before 51/36, although they were set the
  // other way round, and shows "two" because "live" was not saved; section 52 is missing for the
  // same reason.
  ASSERT_EQ(phonehost::StoreStatus::kOk, phonehost::ListSaved(-1, &saved));
  ASSERT_EQ(2u, saved.size());
  EXPECT_EQ(2, saved[0].item);
  EXPECT_EQ("two", saved[0].value);
  EXPECT_EQ(36, saved[1].item);
  // The vector still holds the two entries from the call before, so the call has to empty it and
  // not just append.
  ASSERT_EQ(phonehost::StoreStatus::kOk, phonehost::ListSaved(52, &saved));
  EXPECT_TRUE(saved.empty());

  EXPECT_EQ(0, phonehost::RemoveLive(51, 36));
  EXPECT_EQ(0, phonehost::RemoveLive(51, 36));  // holding none is no failure
  EXPECT_EQ("7142", Text(51, 36));
  std::string value;
  // The text read above falls through to the factory default, while ReadLive looks at the live
  // layer alone and finds nothing.
  EXPECT_EQ(phonehost::StoreStatus::kNotFound, phonehost::ReadLive(51, 36, &value));
  EXPECT_EQ(phonehost::StoreStatus::kOk, phonehost::ReadFactoryDefault(51, 36, &value));
  EXPECT_EQ("7142", value);
  EXPECT_EQ(phonehost::StoreStatus::kNotFound, phonehost::ReadFactoryDefault(51, 2, &value));
  ASSERT_EQ(0, phonehost::PowerCycle());
  // The removal was not saved, so the saved "1" is live again. Removing it a second time and then
  // saving drops it from the saved area too, and only then does the factory text outlast a power
  // cycle.
  EXPECT_EQ("1", Text(51, 36));
  EXPECT_EQ(0, phonehost::RemoveLive(51, 36));
  ASSERT_EQ(0, cfg_save(51));
  ASSERT_EQ(0, phonehost::PowerCycle());
  EXPECT_EQ("7142", Text(51, 36));
}

TEST_P(StoreContract, ListLiveIsSortedBySectionAndItem) {
  // Set out of order, so a list in the order of writing would fail.
  cfg_set_string(26, 10, "c");
  cfg_set_string(0, 64, "b");
  cfg_set_string(0, 2, "a");
  cfg_set_string(26, 1, "d");
  std::vector<std::string> all;
  for (const auto& e : phonehost::ListLive())
    all.push_back(std::to_string(e.section) + "/" + std::to_string(e.item) + "=" + e.value);
  EXPECT_EQ((std::vector<std::string>{"0/2=a", "0/64=b", "26/1=d", "26/10=c"}), all);
  std::vector<std::string> one;
  for (const auto& e : phonehost::ListLive(26)) one.push_back(e.value);
  EXPECT_EQ((std::vector<std::string>{"d", "c"}), one);
}

TEST_P(StoreContract, RecordsAreKeptPerKindAndSurviveAPowerCycle) {
  using Rows = std::vector<std::pair<int, std::string>>;
  // Ids may be negative and the list is sorted by them. Putting an id again replaces its text, and
  // id 3 of another kind is a separate record.
  EXPECT_EQ(0, phonehost::PutRecord("door_key", 7, "seven"));
  EXPECT_EQ(0, phonehost::PutRecord("door_key", -1, "minus one"));
  EXPECT_EQ(0, phonehost::PutRecord("door_key", 3, "three"));
  EXPECT_EQ(0, phonehost::PutRecord("card_schedule", 3, "other kind"));
  EXPECT_EQ(0, phonehost::PutRecord("door_key", 3, "three, replaced"));
  EXPECT_EQ((Rows{{-1, "minus one"}, {3, "three, replaced"}, {7, "seven"}}),
            phonehost::ListRecords("door_key"));

  EXPECT_EQ(0, phonehost::DeleteRecord("door_key", 7));
  // Deleting a record that is not there fails, unlike RemoveLive, which returns 0 when there is no
  // value to remove.
  EXPECT_EQ(-1, phonehost::DeleteRecord("door_key", 7));
  EXPECT_EQ(-1, phonehost::DeleteRecord("no such kind", 1));
  EXPECT_EQ(-1, phonehost::PutRecord("", 1, "no kind"));
  // Nothing was saved by a call before this: records are durable as soon as they are put or
  // deleted.
  ASSERT_EQ(0, phonehost::PowerCycle());
  EXPECT_EQ((Rows{{-1, "minus one"}, {3, "three, replaced"}}), phonehost::ListRecords("door_key"));
  EXPECT_EQ((Rows{{3, "other kind"}}), phonehost::ListRecords("card_schedule"));
  EXPECT_TRUE(phonehost::ListRecords("holiday").empty());
}

TEST_P(StoreContract, EveryCallLeavesOneJournalEntryWithItsArguments) {
  // Switched on after the fixture opened the store, so the journal holds the calls below and
  // nothing from the setup.
  phonehost::EnableJournal(true);
  char buffer[8];
  cfg_set_int(17, 1, -5);
  cfg_set_string(17, 2, "a b");
  cfg_set_string(17, 3, nullptr);
  cfg_get_int(17, 1, 0);
  cfg_get_string(17, 2, buffer, 8, nullptr);
  network_get_string(17, 2, buffer, 8, "d");
  network_set_string(17, 2, "n");
  // A read with no room for a result is journaled as well.
  setting_get_string(26, 2, buffer, 0, "d");
  setting_set_string(26, 2, "s");
  cfg_save(17);
  cfg_force_save(26);
  cfg_reset_to_factory();
  std::vector<std::string> calls;
  for (const auto& entry : phonehost::Journal()) calls.push_back(entry.Text());
  // The entries stand in call order and under the name that was called, so the twins can be told
  // apart. String reads show the buffer's size but not its address, and null texts appear as
  // empty.
  EXPECT_EQ((std::vector<std::string>{
                "cfg_set_int(17, 1, -5)", "cfg_set_string(17, 2, a b)", "cfg_set_string(17, 3, )",
                "cfg_get_int(17, 1, 0)", "cfg_get_string(17, 2, 8, )",
                "network_get_string(17, 2, 8, d)", "network_set_string(17, 2, n)",
                "setting_get_string(26, 2, 0, d)", "setting_set_string(26, 2, s)", "cfg_save(17)",
                "cfg_force_save(26)", "cfg_reset_to_factory()"}),
            calls);
}

INSTANTIATE_TEST_SUITE_P(Backends, StoreContract,
                         ::testing::Values(Backend::Memory, Backend::Sqlite), BackendName);

}  // namespace
