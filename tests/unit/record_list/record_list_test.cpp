// The host's typed record lists, on two kinds of this test's own: the stored row codec, the
// refusals, add/set/remove, the node builder (linked and as one block) and shipped rows.
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "host/phonehost.h"
#include "host/record_list.h"
#include "tests/support/HostFixture.h"

namespace {

// Shaped like the door keys: a key, a reserved gap, a number, a short text, an int array.
struct TEST_KEY_T {
  // The key is stored beside the row's text, not in it. It is missing from the column table, so a
  // lookup of "key_id" as a column gives -1.
  int32_t key_id;
  // No column fills these bytes. A test checks that they come out as four zero bytes in a built
  // node.
  char reserved_4[4];
  int32_t status;
  // Holds seven characters and the closing NUL, which is why "1234567" is accepted and "12345678"
  // is refused.
  char code[8];
  // Stored as one cell of comma-separated numbers. An empty cell leaves the numbers at 0, and a
  // fifth number is refused.
  int32_t schedule_ids[4];
  struct TEST_KEY_T* next;
};

// The order here is the order of a row's cells: status is cell 0, code cell 1 and schedules cell
// 2. Key(), the stored text and calls such as row.Int(0) depend on it, so moving a column means
// changing them all. The last argument is the text a new row starts with.
const phonehost::ListColumn kKeyColumns[] = {
    PS_LIST_COLUMN(TEST_KEY_T, status, "status", "1"),
    PS_LIST_COLUMN(TEST_KEY_T, code, "code", ""),
    PS_LIST_COLUMN(TEST_KEY_T, schedule_ids, "schedules", ""),
};
// This kind and kKeyBlock share the store kind "test_key", so rows written through one are read by
// the other and only the shape of the built nodes differs. A lookup by that name is expected to
// return this one.
PS_LIST_KIND(kKeys, TEST_KEY_T, key_id, "test_key", "test key", kKeyColumns, nullptr);
PS_ARRAY_LIST_KIND(kKeyBlock, TEST_KEY_T, key_id, "test_key", "test key", kKeyColumns, nullptr);

struct TEST_ZONE_T {
  int32_t zone_id;
  int32_t offset;
  char name[16];
  struct TEST_ZONE_T* next;
};
const phonehost::ListColumn kZoneColumns[] = {
    PS_LIST_COLUMN(TEST_ZONE_T, offset, "offset", "0"),
    PS_LIST_COLUMN(TEST_ZONE_T, name, "name", ""),
};
// The rows come from a text file under the source tree instead of the record store, so the
// expected values in the shipped-row test must change together with that file.
PS_SHIPPED_LIST_KIND(kZones, TEST_ZONE_T, zone_id, "test_zone", "test zone", kZoneColumns,
                     PS_SOURCE_DIR "/tests/unit/record_list/zones.txt");

// Shipped rows for nodes that carry no key of their own, as a language list's.
struct TEST_NAME_T {
  int32_t offset;
  char name[16];
  struct TEST_NAME_T* next;
};
// Must match kZoneColumns in order and type, because both kinds read the same file.
const phonehost::ListColumn kNameColumns[] = {
    PS_LIST_COLUMN(TEST_NAME_T, offset, "offset", "0"),
    PS_LIST_COLUMN(TEST_NAME_T, name, "name", ""),
};
// With kNoField in the key's place, the file's keys have no field to land in, and a node carries
// only offset and name.
PS_LIST_KIND_AT(kNames, TEST_NAME_T, PS_LIST_NEXT(TEST_NAME_T), phonehost::kNoField, "test_name",
                "test name", kNameColumns, nullptr,
                PS_SOURCE_DIR "/tests/unit/record_list/zones.txt");

using RecordListTest = HostTest;

// Puts the cells in the order of kKeyColumns. Values are passed as raw text, so the tests can also
// hand over malformed ones.
phonehost::ListRow Key(int key, const std::string& status, const std::string& code,
                       const std::string& schedules) {
  return {key, {status, code, schedules}};
}

TEST_F(RecordListTest, KindsAreFoundByTheirStoreKind) {
  EXPECT_EQ(&kKeys, phonehost::FindListKind("test_key"));
  ASSERT_NE(nullptr, phonehost::FindListKind("relay_schedule"));
  ASSERT_NE(nullptr, phonehost::FindListKind("card_schedule"));
  EXPECT_EQ(nullptr, phonehost::FindListKind("no_such_list"));
  EXPECT_EQ(2, phonehost::ColumnIndex(kKeys, "schedules"));
  EXPECT_EQ(-1, phonehost::ColumnIndex(kKeys, "key_id"));
  // A new row takes its key from the caller and its cells from the column defaults, here "1" for
  // status and empty text for the others. It is not stored by this.
  const phonehost::ListRow fresh = phonehost::NewRow(kKeys, 4);
  EXPECT_EQ(4, fresh.key);
  EXPECT_EQ((std::vector<std::string>{"1", "", ""}), fresh.cells);
}

TEST_F(RecordListTest, RowsAreStoredAsTabSeparatedCellsAndBuiltIntoNodesInKeyOrder) {
  std::string error;
  // Key 9 goes in before key 5, so the order checked further down can't be mere insertion order.
  // The cell "010" also has to survive as written in the store and turn into a number only when
  // nodes are built.
  ASSERT_EQ(0, phonehost::AddRow(kKeys, Key(9, "2", "1234567", "3,-4,010,2147483647"), &error))
      << error;
  ASSERT_EQ(0, phonehost::AddRow(kKeys, Key(5, "-1", "", ""), &error)) << error;
  // Empty cells keep their tabs: status -1 with no code and no schedules is stored as "-1", tab,
  // tab, which still reads as three cells.
  EXPECT_EQ((std::vector<std::pair<int, std::string>>{{5, "-1\t\t"},
                                                      {9, "2\t1234567\t3,-4,010,2147483647"}}),
            [] {
              auto records = phonehost::ListRecords("test_key");
              // Sorted here so that the check doesn't rest on the order in which the store returns
              // its records.
              std::sort(records.begin(), records.end());
              return records;
            }());

  TEST_KEY_T* head = phonehost::BuildList<TEST_KEY_T>(kKeys);
  ASSERT_NE(nullptr, head);
  EXPECT_EQ(5, head->key_id);
  EXPECT_EQ(-1, head->status);
  EXPECT_EQ(0, head->schedule_ids[0]);
  const TEST_KEY_T* second = head->next;
  ASSERT_NE(nullptr, second);
  EXPECT_EQ(9, second->key_id);
  EXPECT_EQ(2, second->status);
  EXPECT_STREQ("1234567", second->code);
  EXPECT_EQ(3, second->schedule_ids[0]);
  EXPECT_EQ(-4, second->schedule_ids[1]);
  EXPECT_EQ(10, second->schedule_ids[2]);  // decimal, never octal
  EXPECT_EQ(2147483647, second->schedule_ids[3]);
  EXPECT_EQ(std::string(4, '\0'), std::string(second->reserved_4, 4));
  EXPECT_EQ(nullptr, second->next);
  phonehost::FreeList(kKeys, head);

  // Only what the filter keeps; none kept is a null list.
  head = phonehost::BuildList<TEST_KEY_T>(
      kKeys, [](const phonehost::ListRow& row) { return row.Int(0) == 2; });
  ASSERT_NE(nullptr, head);
  // The filter reads cell 0, the status. Key 9 has 2 and is kept, key 5 has -1 and is dropped.
  EXPECT_EQ(9, head->key_id);
  EXPECT_EQ(nullptr, head->next);
  free(head);  // each node is its own block
  EXPECT_EQ(nullptr, phonehost::BuildList<TEST_KEY_T>(
                         kKeys, [](const phonehost::ListRow&) { return false; }));

  // Starts at a value no real count has, so the 2 below must have been written by BuildArray.
  int count = -1;
  auto* block = static_cast<TEST_KEY_T*>(phonehost::BuildArray(kKeyBlock, &count));
  ASSERT_EQ(2, count);
  EXPECT_EQ(5, block[0].key_id);
  EXPECT_EQ(9, block[1].key_id);
  // Elements of a block are not linked, so a caller walks them by count and not through next.
  EXPECT_EQ(nullptr, block[0].next);
  // The whole array is one allocation, so a single free releases both elements.
  free(block);
}

TEST_F(RecordListTest, RowsTheStoreCannotKeepAreRefusedAndNothingIsStored) {
  // Each row breaks one rule and is paired with the exact message expected. 2147483648 is one more
  // than an int32_t can hold. The NUL case gives its length of 3, since the string would otherwise
  // end at the NUL, and splits the literal so that the 2 isn't read as part of the octal escape.
  // The last row has two cells where the kind has three columns.
  const struct {
    phonehost::ListRow row;
    const char* error;
  } cases[] = {
      {Key(1, "", "", ""), "the status field takes a whole number, not \"\""},
      {Key(1, " 5", "", ""), "the status field takes a whole number, not \" 5\""},
      {Key(1, "\n5", "", ""), "the status field takes a whole number, not \"\n5\""},
      {Key(1, "5-", "", ""), "the status field takes a whole number, not \"5-\""},
      {Key(1, "+-5", "", ""), "the status field takes a whole number, not \"+-5\""},
      {Key(1, "0x10", "", ""), "the status field takes a whole number, not \"0x10\""},
      {Key(1, "2147483648", "", ""), "the status field takes a whole number, not \"2147483648\""},
      {Key(1, "1", "12345678", ""), "the code text is 8 characters; the store keeps at most 7"},
      {Key(1, "1", "12\t4", ""),
       "the code text holds a tab, line break or NUL, which the store cannot keep"},
      {Key(1, "1", "12\r", ""),
       "the code text holds a tab, line break or NUL, which the store cannot keep"},
      {Key(1, "1",
           std::string("1\0"
                       "2",
                       3),
           ""),
       "the code text holds a tab, line break or NUL, which the store cannot keep"},
      {Key(1, "1", "", "1,2,3,4,5"),
       "the schedules field takes at most 4 whole numbers separated by commas, not \"1,2,3,4,5\""},
      {Key(1, "1", "", "1,,2"),
       "the schedules field takes at most 4 whole numbers separated by commas, not \"1,,2\""},
      {{1, {"1", ""}}, "a test key has 3 fields, not 2"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_EQ(-1, phonehost::AddRow(kKeys, c.row, &error)) << c.error;
    EXPECT_EQ(c.error, error);
  }
  // All the refused rows used key 1, so the add that follows also shows that none of them took the
  // key.
  EXPECT_TRUE(phonehost::ListRecords("test_key").empty());

  // At the edge: seven characters and four numbers fit.
  std::string error;
  ASSERT_EQ(0, phonehost::AddRow(kKeys, Key(1, "1", "1234567", "1,2,3,4"), &error)) << error;
  // A key already in use gives -2, which lets a caller tell it from the -1 of a malformed row.
  EXPECT_EQ(-2, phonehost::AddRow(kKeys, Key(1, "0", "", ""), &error));
  EXPECT_EQ("test key 1 exists already; remove it first", error);
  EXPECT_EQ(-1, phonehost::SetRow(kKeys, Key(1, "x", "", ""), &error));
  // Neither the refused add nor the refused set may touch the stored row, so its first code is
  // still there.
  ASSERT_EQ(1u, phonehost::ListRows(kKeys).size());
  EXPECT_EQ("1234567", phonehost::ListRows(kKeys)[0].cells[1]);
}

TEST_F(RecordListTest, SetReplacesAnExistingRowAndRemoveTakesItAway) {
  std::string error;
  // SetRow only replaces. For a key that isn't stored it fails and creates nothing.
  EXPECT_EQ(-1, phonehost::SetRow(kKeys, Key(3, "1", "", ""), &error));
  EXPECT_EQ("there is no test key 3", error);
  EXPECT_TRUE(phonehost::ListRecords("test_key").empty());
  ASSERT_EQ(0, phonehost::AddRow(kKeys, Key(3, "1", "old", "7"), &error)) << error;
  ASSERT_EQ(0, phonehost::SetRow(kKeys, Key(3, "0", "new", ""), &error)) << error;
  phonehost::ListRow row;
  ASSERT_TRUE(phonehost::FindRow(kKeys, 3, &row));
  // The row is replaced as a whole: the empty schedules cell overwrites the earlier "7" and is not
  // taken as "leave unchanged".
  EXPECT_EQ((std::vector<std::string>{"0", "new", ""}), row.cells);
  EXPECT_EQ(-1, phonehost::RemoveRow(kKeys, 4));
  EXPECT_EQ(0, phonehost::RemoveRow(kKeys, 3));
  EXPECT_FALSE(phonehost::FindRow(kKeys, 3, &row));
  EXPECT_EQ(-1, phonehost::RemoveRow(kKeys, 3));
}

// Another writer of the store may leave records in no form of the kind: they are left out,
// with one log line of the host's own, which the call journal keeps apart from the library's.
TEST_F(RecordListTest, RecordsThatDoNotReadAreLeftOutWithOneHostLogLine) {
  // PutRecord writes the text directly, past the checks AddRow makes. Record 1 is well formed with
  // an empty last cell; record 2 has one tab and so two cells, record 3 has a word for its status,
  // and record 4 has a word among its schedules.
  ASSERT_EQ(0, phonehost::PutRecord("test_key", 1, "1\tok\t"));
  ASSERT_EQ(0, phonehost::PutRecord("test_key", 2, "1\tshort"));
  ASSERT_EQ(0, phonehost::PutRecord("test_key", 3, "one\tx\t"));
  ASSERT_EQ(0, phonehost::PutRecord("test_key", 4, "1\tx\t5,six"));
  std::vector<std::string> lines;
  phonehost::SetLogLevel(phonehost::LogLevel::Error);
  phonehost::SetLogSink(
      [&](phonehost::LogLevel, const std::string& line) { lines.push_back(line); });
  // Cleared right before the read, so the counts at the end cover this one ListRows call.
  phonehost::ClearJournal();
  const std::vector<phonehost::ListRow> rows = phonehost::ListRows(kKeys);
  ASSERT_EQ(1u, rows.size());
  EXPECT_EQ(1, rows[0].key);
  EXPECT_EQ((std::vector<std::string>{"lists: record 2 does not read as a test key.",
                                      "lists: record 3 does not read as a test key.",
                                      "lists: record 4 does not read as a test key."}),
            lines);
  EXPECT_TRUE(Calls({"rl_log_err"}).empty());
  EXPECT_EQ(3u, Calls({"host_log_err"}).size());
}

TEST_F(RecordListTest, ShippedRowsComeFromTheHostsFileAndCannotBeChanged) {
  const std::vector<phonehost::ListRow> rows = phonehost::ListRows(kZones);
  ASSERT_EQ(3u, rows.size());
  EXPECT_EQ(1, rows[0].key);
  EXPECT_EQ((std::vector<std::string>{"-300", "New York"}), rows[1].cells);
  TEST_ZONE_T* head = phonehost::BuildList<TEST_ZONE_T>(kZones);
  ASSERT_NE(nullptr, head);
  EXPECT_STREQ("London", head->name);
  EXPECT_EQ(-300, head->next->offset);
  EXPECT_EQ(3, head->next->next->zone_id);
  phonehost::FreeList(kZones, head);

  std::string error;
  // Key 7 is not among the shipped rows and key 1, used below, is. Both are refused, so the
  // refusal depends on the kind and not on the key.
  EXPECT_EQ(-1, phonehost::AddRow(kZones, {7, {"0", "Lisbon"}}, &error));
  EXPECT_EQ("the test zone list is data of the host; it cannot be changed", error);
  EXPECT_EQ(-1, phonehost::SetRow(kZones, {1, {"0", "Lisbon"}}, &error));
  EXPECT_EQ(-1, phonehost::RemoveRow(kZones, 1));
  // Shipped rows are not copied into the record store, and the refused writes left nothing there
  // either.
  EXPECT_TRUE(phonehost::ListRecords("test_zone").empty());
  EXPECT_EQ(3u, phonehost::ListRows(kZones).size());

  // The same three file rows as kZones, in the same order, built into nodes without a key.
  TEST_NAME_T* names = phonehost::BuildList<TEST_NAME_T>(kNames);
  ASSERT_NE(nullptr, names);
  EXPECT_EQ(0, names->offset);
  EXPECT_STREQ("London", names->name);
  EXPECT_STREQ("New York", names->next->name);
  EXPECT_STREQ("Berlin", names->next->next->name);
  EXPECT_EQ(nullptr, names->next->next->next);
  phonehost::FreeList(kNames, names);
}

}  // namespace

namespace {

// The decoded nodes are kept between calls: every call still hands out its own copies, and
// every change of the records (a write, a removal, a store switched to) shows at once, in
// both node shapes; a record that does not read is logged at each call, as before.
TEST_F(RecordListTest, EachCallHandsOutFreshNodesThatFollowEveryChange) {
  std::string error;
  ASSERT_EQ(0, phonehost::AddRow(kKeys, Key(5, "1", "old", "7"), &error)) << error;
  // Turns a list into "key:code" texts such as "5:new" and frees it, so a list passed in must not
  // be used afterwards.
  auto keys_of = [](TEST_KEY_T* head) {
    std::vector<std::string> keys;
    for (TEST_KEY_T* node = head; node != nullptr; node = node->next)
      keys.push_back(std::to_string(node->key_id) + ":" + node->code);
    phonehost::FreeList(kKeys, head);
    return keys;
  };
  TEST_KEY_T* first = phonehost::BuildList<TEST_KEY_T>(kKeys);
  ASSERT_NE(nullptr, first);
  // Writes into the first list before the second is built. If the kept nodes themselves were
  // handed out, the second would show "mine" and 99 instead of "old" and 7.
  strcpy(first->code, "mine");
  first->schedule_ids[0] = 99;
  TEST_KEY_T* second = phonehost::BuildList<TEST_KEY_T>(kKeys);
  ASSERT_NE(nullptr, second);
  // The first list is still allocated at this point, so different addresses really mean separate
  // nodes.
  EXPECT_NE(first, second);
  EXPECT_STREQ("old", second->code);
  EXPECT_EQ(7, second->schedule_ids[0]);
  phonehost::FreeList(kKeys, first);
  phonehost::FreeList(kKeys, second);

  ASSERT_EQ(0, phonehost::SetRow(kKeys, Key(5, "1", "new", ""), &error)) << error;
  EXPECT_EQ((std::vector<std::string>{"5:new"}), keys_of(phonehost::BuildList<TEST_KEY_T>(kKeys)));
  // Key 2 is added after key 5 but must come first, so a rebuilt list is ordered by key again.
  ASSERT_EQ(0, phonehost::AddRow(kKeys, Key(2, "1", "two", ""), &error)) << error;
  EXPECT_EQ((std::vector<std::string>{"2:two", "5:new"}),
            keys_of(phonehost::BuildList<TEST_KEY_T>(kKeys)));
  int count = 0;
  // The changes were made through kKeys but are read through kKeyBlock, so the array shape must
  // follow them too. Key 5 is now the second element.
  auto* block = static_cast<TEST_KEY_T*>(phonehost::BuildArray(kKeyBlock, &count));
  ASSERT_EQ(2, count);
  EXPECT_STREQ("new", block[1].code);
  free(block);
  ASSERT_EQ(0, phonehost::RemoveRow(kKeys, 5));
  EXPECT_EQ((std::vector<std::string>{"2:two"}), keys_of(phonehost::BuildList<TEST_KEY_T>(kKeys)));

  // Two cells instead of three, so the record is left out of the list and logged.
  ASSERT_EQ(0, phonehost::PutRecord("test_key", 3, "1\tshort"));
  phonehost::ClearJournal();
  EXPECT_EQ((std::vector<std::string>{"2:two"}), keys_of(phonehost::BuildList<TEST_KEY_T>(kKeys)));
  EXPECT_EQ((std::vector<std::string>{"2:two"}), keys_of(phonehost::BuildList<TEST_KEY_T>(kKeys)));
  // One line for each of the two builds above: reusing kept nodes must not swallow the second
  // report.
  EXPECT_EQ(2u, Calls({"host_log_err"}).size());

  // Key 2 was still listed in the previous store. A null list here shows that nodes decoded from
  // that store are not served after the switch.
  ASSERT_EQ(0, phonehost::UseMemoryStore());
  EXPECT_EQ(nullptr, phonehost::BuildList<TEST_KEY_T>(kKeys));
}

}  // namespace
