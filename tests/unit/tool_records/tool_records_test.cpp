// The tool's generic record and list verbs on tables of this test's own: sparse indices, int
// arrays, sub-records, read-only views and records, and a list kind with list/add/set/remove.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <map>
#include <string>
#include <vector>

#include "host/record_list.h"
#include "tests/support/HostFixture.h"
#include "tools/phonesetting/records/Records.h"

// Runs the tool's generic verbs on records and lists that this test defines itself. Descriptions
// tie field names to struct members and to getter and setter functions, and the PS_CLI_ macros
// make them known to the tool. RunCli passes a command line to the tool and collects its exit code
// and both outputs. Panels live in a map in this test, door keys are rows in the host's store, and
// zones come from a file and cannot be changed.
struct ENTRY_T {
  int32_t number;
  char name[8];
};
struct PLACE_T {
  int32_t floor;
};
// These describe the nested types, which lets a path such as entries.1.name reach into them. They
// stand before kPanel, which uses both types as fields.
CLI_SUBRECORD(ENTRY_T, CLI_FIELD(ENTRY_T, number), CLI_FIELD(ENTRY_T, name));
CLI_SUBRECORD(PLACE_T, CLI_FIELD(PLACE_T, floor));

namespace {

// The array sizes set the limits tested below: label holds 5 bytes and a terminator, ids takes
// four numbers, entries has the indices 0 and 1, and raw is shown as four hexadecimal digits.
struct PANEL_T {
  int32_t index;
  char label[6];
  int32_t ids[4];
  ENTRY_T entries[2];
  PLACE_T place;
  unsigned char raw[2];
};

// A static inside the function is built on first use, so it is ready whichever static object of
// the program is set up first. It outlives a single test, so the fixture has to clear it.
std::map<int, PANEL_T>& Panels() {
  static std::map<int, PANEL_T> panels;
  return panels;
}
// Looking up a panel that was never set creates one filled with zeros, so a show succeeds for it.
// The index is written after the copy, so it is the one asked for whatever the stored panel holds.
int GetPanel(int index, void* record) {
  PANEL_T panel = Panels()[index];
  panel.index = index;
  memcpy(record, &panel, sizeof(panel));
  return 0;
}
// Replaces the whole panel, so the record passed in must already hold the fields that are to stay
// as they were.
int SetPanel(int index, void* record) {
  memcpy(&Panels()[index], record, sizeof(PANEL_T));
  return 0;
}

// The indices are given unsorted, yet the messages show them in order with neighbours joined. The
// size has to be that of the struct which the getter and setter copy in full.
const cli::RecordDescription kPanel = {"panel",
                                       "a test panel",
                                       cli::Indices({39, 17, 18, 19, 22, 24, 27, 31}),
                                       sizeof(PANEL_T),
                                       GetPanel,
                                       SetPanel,
                                       {
                                           CLI_READONLY_FIELD(PANEL_T, index),
                                           CLI_FIELD(PANEL_T, label),
                                           CLI_FIELD(PANEL_T, ids),
                                           CLI_FIELD(PANEL_T, entries),
                                           CLI_FIELD(PANEL_T, place),
                                           CLI_FIELD(PANEL_T, raw),
                                       }};
PS_CLI_RECORD(kPanel);

// A second view of panel 17: the getter ignores the index it is given, and the null setter is what
// makes the record read-only.
const cli::RecordDescription kPanelView = {"panel-view",
                                           "a test panel, read-only",
                                           cli::kNoIndex,
                                           sizeof(PANEL_T),
                                           [](int, void* record) { return GetPanel(17, record); },
                                           nullptr,
                                           {CLI_FIELD(PANEL_T, label), CLI_FIELD(PANEL_T, ids)}};
PS_CLI_RECORD(kPanelView);

// The id and the link to the next row are not columns; they are named or handled apart from the
// table below. code keeps 7 characters and a terminator, which is the limit in the refusal below.
struct TEST_DOOR_T {
  int32_t key_id;
  char code[8];
  int32_t schedule_ids[4];
  struct TEST_DOOR_T* next;
};
// The last text of each column is its default, used when an add does not name the column.
const phonehost::ListColumn kDoorColumns[] = {
    PS_LIST_COLUMN(TEST_DOOR_T, code, "code", ""),
    PS_LIST_COLUMN(TEST_DOOR_T, schedule_ids, "schedules", ""),
};
PS_LIST_KIND(kDoors, TEST_DOOR_T, key_id, "tool_test_door", "test door key", kDoorColumns, nullptr);
// The last name has to equal the one given to PS_LIST_KIND, as it is all that connects the verb to
// the rows.
const cli::ListDescription kDoorList = {"testdoor", "test door keys", "tool_test_door"};
PS_CLI_LIST(kDoorList);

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
// The rows are read from a file in the source tree; the path is joined from adjacent string
// literals, so PS_SOURCE_DIR must be a literal too.
PS_SHIPPED_LIST_KIND(kZones, TEST_ZONE_T, zone_id, "tool_test_zone", "test zone", kZoneColumns,
                     PS_SOURCE_DIR "/tests/unit/record_list/zones.txt");
const cli::ListDescription kZoneList = {"testzone", "test zones", "tool_test_zone"};
PS_CLI_LIST(kZoneList);

struct Result {
  int exit_code;
  std::string out;
  std::string err;
};

// The tool wrote to this stream, so it has to be flushed and rewound before it can be read from
// the start. Closing it deletes the temporary file, so each stream can be drained only once.
std::string Drain(FILE* file) {
  fflush(file);
  rewind(file);
  std::string text;
  char buffer[512];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, n);
  fclose(file);
  return text;
}

Result RunCli(const std::vector<std::string>& words, bool json = false) {
  cli::Context context;
  context.json = json;
  context.out = tmpfile();
  context.err = tmpfile();
  // The command has to finish before either stream is drained, as draining closes them.
  const int exit_code = cli::RunWords(context, words);
  Result result{exit_code, Drain(context.out), ""};
  result.err = Drain(context.err);
  return result;
}

class ToolRecordsTest : public HostTest {
 protected:
  // The host is reset by the base class, but the panels belong to this test and would carry over
  // from one test to the next.
  void SetUp() override {
    HostTest::SetUp();
    Panels().clear();
  }
};

TEST_F(ToolRecordsTest, IndexSetsTakeTheirIndicesOnly) {
  EXPECT_EQ("17..19, 22, 24, 27, 31, 39", kPanel.indices.Text());
  // Three blocks of 40 indices that start at 64 and lie 256 apart: 64..103, then 320..359, then
  // 576..615. So 2 * 256 + 64 + 39 = 615 is the last index inside and 616 is out.
  const cli::IndexSet modules = cli::Blocks(3, 256, 64, 40);
  EXPECT_EQ("64..103, 320..359, 576..615", modules.Text());
  EXPECT_TRUE(modules.Contains(2 * 256 + 64 + 39));
  EXPECT_FALSE(modules.Contains(2 * 256 + 64 + 40));
  EXPECT_FALSE(modules.Contains(63));
  EXPECT_EQ("0..1", cli::Range(0, 1).Text());

  EXPECT_EQ(0, RunCli({"panel", "show", "22"}).exit_code);
  // 20 lies in a gap, 16 and 40 just outside the ends. The other words are not whole decimal
  // numbers, though some contain the valid 22.
  for (const char* index : {"20", "16", "40", "0", "022x", " 22", "22\n", "\n22", "0x16"}) {
    const Result r = RunCli({"panel", "show", index});
    EXPECT_EQ(2, r.exit_code) << index;
    // The message stays on one line even for a word that holds a line break itself.
    EXPECT_EQ(1, std::count(r.err.begin(), r.err.end(), '\n')) << r.err;
  }
  EXPECT_EQ("phonesetting: panel index 20 is outside 17..19, 22, 24, 27, 31, 39\n",
            RunCli({"panel", "show", "20"}).err);
}

TEST_F(ToolRecordsTest, FieldsShowAndSetByTheirDeclaredNames) {
  Result r = RunCli({"panel", "set", "24", "label=front", "ids=3,9", "entries.1.number=12",
                     "entries.1.name=desk", "place.floor=-2", "raw=0aff"});
  ASSERT_EQ(0, r.exit_code) << r.err;
  r = RunCli({"panel", "show", "24"});
  // As text, ids drops its trailing zeros and shows 3,9, while the JSON below gives all four
  // elements. The entry that was not assigned is still shown, with zero and an empty name.
  EXPECT_EQ(
      "index=24\nlabel=front\nids=3,9\nentries.0.number=0\nentries.0.name=\n"
      "entries.1.number=12\nentries.1.name=desk\nplace.floor=-2\nraw=0aff\n",
      r.out);
  r = RunCli({"panel", "show", "24"}, true);
  EXPECT_EQ(
      "{\"index\":24,\"label\":\"front\",\"ids\":[3,9,0,0],\"entries\":[{\"number\":0,"
      "\"name\":\"\"},{\"number\":12,\"name\":\"desk\"}],\"place\":{\"floor\":-2},"
      "\"raw\":\"0aff\"}\n",
      r.out);

  // One element of an int array; an empty array; 010 is ten.
  ASSERT_EQ(0, RunCli({"panel", "set", "24", "ids.3=010"}).exit_code);
  EXPECT_EQ(10, Panels()[24].ids[3]);
  // Only ids.3 was assigned, so the 9 set earlier has to be there still.
  EXPECT_EQ(9, Panels()[24].ids[1]);
  ASSERT_EQ(0, RunCli({"panel", "set", "24", "ids="}).exit_code);
  EXPECT_EQ(0, Panels()[24].ids[3]);
}

TEST_F(ToolRecordsTest, RefusedAssignmentsChangeNothing) {
  ASSERT_EQ(0, RunCli({"panel", "set", "17", "label=keep", "ids=1"}).exit_code);
  const struct {
    std::vector<std::string> words;
    const char* error;
  } cases[] = {
      {{"panel", "set", "17", "label=toolong"}, "label holds at most 5 bytes; the value has 7"},
      {{"panel", "set", "17", "ids=1,2,3,4,5"},
       "ids holds at most 4 whole numbers separated by commas, not \"1,2,3,4,5\""},
      {{"panel", "set", "17", "ids=1,,2"},
       "ids holds at most 4 whole numbers separated by commas, not \"1,,2\""},
      {{"panel", "set", "17", "ids.4=1"}, "panel has no field \"ids.4\""},
      {{"panel", "set", "17", "ids.1=\n5"}, "ids.1 wants a whole number, not \"\\n5\""},
      {{"panel", "set", "17", "entries.2.number=1"}, "panel has no field \"entries.2.number\""},
      {{"panel", "set", "17", "entries.0.number=x"},
       "entries.0.number wants a whole number, not \"x\""},
      {{"panel", "set", "17", "entries=1"}, "panel has no field \"entries\""},
      {{"panel", "set", "17", "index=3"}, "index is not stored; it cannot be set"},
      {{"panel", "set", "17", "label=ok", "raw=zz"}, "raw wants hexadecimal digits"},
      {{"panel-view", "set", "label=x"}, "panel-view is read-only"},
      {{"panel-view", "show", "17"}, "usage: panel-view show"},
  };
  for (const auto& c : cases) {
    const Result r = RunCli(c.words);
    EXPECT_EQ(2, r.exit_code) << c.error;
    EXPECT_EQ(std::string("phonesetting: ") + c.error + "\n", r.err);
  }
  EXPECT_STREQ("keep", Panels()[17].label);
  EXPECT_EQ(1, Panels()[17].ids[0]);
  EXPECT_EQ("label=keep\nids=1\n", RunCli({"panel-view", "show"}).out);
}

TEST_F(ToolRecordsTest, AListKindIsListedAddedSetAndRemovedThroughOneVerb) {
  EXPECT_EQ("", RunCli({"testdoor", "list"}).out);
  Result r = RunCli({"testdoor", "add", "7", "code=1234", "schedules=4,9"});
  ASSERT_EQ(0, r.exit_code) << r.err;
  ASSERT_EQ(0, RunCli({"testdoor", "add", "3"}).exit_code);
  EXPECT_EQ("3 code=\"\" schedules=\n7 code=1234 schedules=4,9\n",
            RunCli({"testdoor", "list"}).out);
  EXPECT_EQ(
      "[{\"id\":3,\"code\":\"\",\"schedules\":[]},{\"id\":7,\"code\":\"1234\","
      "\"schedules\":[4,9]}]\n",
      RunCli({"testdoor", "list"}, true).out);

  // The library gets what was listed.
  TEST_DOOR_T* head = phonehost::BuildList<TEST_DOOR_T>(kDoors);
  ASSERT_NE(nullptr, head);
  ASSERT_NE(nullptr, head->next);
  EXPECT_EQ(9, head->next->schedule_ids[1]);
  phonehost::FreeList(kDoors, head);

  ASSERT_EQ(0, RunCli({"testdoor", "set", "7", "code=99"}).exit_code);
  EXPECT_EQ("3 code=\"\" schedules=\n7 code=99 schedules=4,9\n", RunCli({"testdoor", "list"}).out);

  const struct {
    std::vector<std::string> words;
    int exit_code;
    const char* error;
  } cases[] = {
      {{"testdoor", "add", "7"},
       1,
       "test door key 7 exists already; change it with testdoor set 7 FIELD=VALUE..."},
      {{"testdoor", "add", "0"}, 2, "test door key id must be a positive number, not \"0\""},
      {{"testdoor", "add", "8", "code=123456789"},
       2,
       "the code text is 9 characters; the store keeps at most 7"},
      {{"testdoor", "add", "8", "schedules=1,x"},
       2,
       "the schedules field takes at most 4 whole numbers separated by commas, not \"1,x\""},
      {{"testdoor", "add", "8", "code=1", "code=2"}, 2, "code= is given twice"},
      {{"testdoor", "set", "8", "code=1"}, 1, "there is no test door key 8"},
      {{"testdoor", "remove", "8"}, 1, "there is no test door key 8"},
      {{"testdoor", "list", "7"},
       2,
       "usage: testdoor list | testdoor add ID [code=...] [schedules=...] | testdoor set ID "
       "[code=...] [schedules=...] | testdoor remove ID"},
  };
  for (const auto& c : cases) {
    r = RunCli(c.words);
    EXPECT_EQ(c.exit_code, r.exit_code) << c.error;
    EXPECT_EQ(std::string("phonesetting: ") + c.error + "\n", r.err);
  }
  EXPECT_EQ("3 code=\"\" schedules=\n7 code=99 schedules=4,9\n", RunCli({"testdoor", "list"}).out);
  ASSERT_EQ(0, RunCli({"testdoor", "remove", "3"}).exit_code);
  EXPECT_EQ("7 code=99 schedules=4,9\n", RunCli({"testdoor", "list"}).out);
}

TEST_F(ToolRecordsTest, AShippedListIsShownAndNeverChanged) {
  // A value that contains a blank is quoted, so "New York" still reads as one word of the row.
  EXPECT_EQ("1 offset=0 name=London\n2 offset=-300 name=\"New York\"\n3 offset=60 name=Berlin\n",
            RunCli({"testzone", "list"}).out);
  // Covers each changing verb, with a new id for add and an existing one for set and remove, so
  // neither refusal can be mistaken for a missing or taken id.
  for (const std::vector<std::string>& words :
       std::vector<std::vector<std::string>>{{"testzone", "add", "4", "name=Oslo"},
                                             {"testzone", "set", "1", "offset=1"},
                                             {"testzone", "remove", "1"}}) {
    const Result r = RunCli(words);
    EXPECT_EQ(2, r.exit_code);
    EXPECT_EQ("phonesetting: testzone is data of the host; it is read-only\n", r.err);
  }
  EXPECT_EQ(3u, phonehost::ListRows(kZones).size());
}

}  // namespace
