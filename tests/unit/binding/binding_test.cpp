// The item-table engine: each kind of row against the journal of store calls it makes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/store.h"
#include "settings/tables/Binding.h"
#include "tests/support/HostFixture.h"

namespace {

struct Sample {
  int32_t number;
  char name[12];
  char wide[2560];
  int32_t code;  // kept in the store as a decimal text
};

struct Entry {
  char index[12];
  char text[20];
};
struct Menu {
  Entry entries[3];
  int32_t ids[4];
};

class BindingTest : public HostTest {};

// A getter of one fixed section and one passed section, mixing the three families.
constexpr ps::Row kGetSample[] = {
    PS_GET_INT(Sample, number, 17, 5, 7),
    PS_GET_TEXT(network, Sample, name, 17, 6, 12, "none"),
    PS_GET_TEXT(setting, Sample, wide, 26, 7, 512, ""),
    PS_GET_DECIMAL(cfg, Sample, code, ps::kPassedSection, 8, 12, "-3"),
};
// The setter writes in another order, one field to two sections, and ends with its tail.
constexpr ps::Row kSetSample[] = {
    PS_SET_TEXT(setting, Sample, wide, 26, 7),
    PS_SET_TEXT(cfg, Sample, name, 29, 1),
    PS_SET_TEXT(cfg, Sample, name, 49, 1),
    PS_SET_INT(Sample, number, 17, 5),
    PS_SET_DECIMAL(network, Sample, code, ps::kPassedSection, 8),
    PS_SET_CONST_TEXT(cfg, 17, 1, "1"),
    PS_SET_CONST_INT(29, 19, 3),
    PS_SAVE(26),
    PS_FORCE_SAVE(17),
    PS_CHANGED(17),
};

TEST_F(BindingTest, GetterReadsEachRowWithItsFamilyLimitAndDefault) {
  Sample sample;
  memset(&sample, 'x', sizeof(sample));
  EXPECT_EQ(ps::RunItems(kGetSample, &sample, 3), 0);
  EXPECT_EQ(Calls(), (std::vector<std::string>{
                         "cfg_get_int(17, 5, 7)",
                         "network_get_string(17, 6, 12, none)",
                         "setting_get_string(26, 7, 512, )",
                         "cfg_get_string(3, 8, 12, -3)",
                     }));
  EXPECT_EQ(sample.number, 7);
  EXPECT_STREQ(sample.name, "none");
  EXPECT_STREQ(sample.wide, "");
  EXPECT_EQ(sample.wide[1], 'x');  // nothing past the read limit is touched
  EXPECT_EQ(sample.code, -3);
}

TEST_F(BindingTest, SetterRunsItsRowsInOrderTailIncluded) {
  Sample sample = {};
  sample.number = 42;
  strcpy(sample.name, "front");
  sample.code = -17;
  // A text may fill all 2560 bytes of its field without a terminator: all of it goes out.
  memset(sample.wide, 'w', sizeof(sample.wide));
  EXPECT_EQ(ps::RunItems(kSetSample, &sample, 4), 0);
  const std::string wide(sizeof(sample.wide), 'w');
  EXPECT_EQ(Calls(), (std::vector<std::string>{
                         "setting_set_string(26, 7, " + wide + ")",
                         "cfg_set_string(29, 1, front)",
                         "cfg_set_string(49, 1, front)",
                         "cfg_set_int(17, 5, 42)",
                         "network_set_string(4, 8, -17)",
                         "cfg_set_string(17, 1, 1)",
                         "cfg_set_int(29, 19, 3)",
                         "cfg_save(26)",
                         "cfg_force_save(17)",
                         "ipc_broadcast(1, 17, 0, 0)",
                     }));
}

// A key table: items after the base the operation passes, in the section it passes.
constexpr ps::Row kGetKey[] = {
    PS_GET_TEXT(cfg, Entry, index, ps::kPassedSection, ps::kBase + 0, 12, ""),
    PS_GET_TEXT(cfg, Entry, text, ps::kPassedSection, ps::kBase + 2, 20, ""),
    PS_GET_TEXT(cfg, Entry, text, 30, 916, 20, ""),  // an absolute row in the same table
};

TEST_F(BindingTest, BaseRelativeItemsFollowThePassedBase) {
  Entry entry = {};
  ps::RunItems(kGetKey, &entry, 41, 1056);
  EXPECT_EQ(Calls(), (std::vector<std::string>{
                         "cfg_get_string(41, 1056, 12, )",
                         "cfg_get_string(41, 1058, 20, )",
                         "cfg_get_string(30, 916, 20, )",
                     }));
}

// An array of sub-records and an int array, each element 16 items after the one before.
constexpr ps::Row kEntryItems[] = {
    PS_GET_TEXT(cfg, Entry, index, ps::kPassedSection, ps::kBase + 0, 12, "-1"),
    PS_GET_TEXT(cfg, Entry, text, ps::kPassedSection, ps::kBase + 1, 20, ""),
};
constexpr ps::Row kIdItem[] = {PS_GET_ONE_INT(ps::kPassedSection, ps::kBase, 0)};
constexpr ps::Row kGetMenu[] = {
    PS_EACH(Menu, entries, kEntryItems, 51, 100, 16),
    PS_EACH(Menu, ids, kIdItem, ps::kPassedSection, ps::kBase + 200, 1),
};

TEST_F(BindingTest, EachRunsTheSubTableOncePerElement) {
  cfg_set_string(51, 117, "five");
  cfg_set_int(9, 202, 33);
  phonehost::ClearJournal();
  Menu menu;
  memset(&menu, 'x', sizeof(menu));
  ps::RunItems(kGetMenu, &menu, 9, 0);
  EXPECT_EQ(Calls(), (std::vector<std::string>{
                         "cfg_get_string(51, 100, 12, -1)",
                         "cfg_get_string(51, 101, 20, )",
                         "cfg_get_string(51, 116, 12, -1)",
                         "cfg_get_string(51, 117, 20, )",
                         "cfg_get_string(51, 132, 12, -1)",
                         "cfg_get_string(51, 133, 20, )",
                         "cfg_get_int(9, 200, 0)",
                         "cfg_get_int(9, 201, 0)",
                         "cfg_get_int(9, 202, 0)",
                         "cfg_get_int(9, 203, 0)",
                     }));
  EXPECT_STREQ(menu.entries[0].index, "-1");
  EXPECT_STREQ(menu.entries[1].text, "five");
  EXPECT_EQ(menu.ids[2], 33);
  EXPECT_EQ(menu.ids[3], 0);
}

TEST_F(BindingTest, StatusBroadcastResultIsTheTablesResult) {
  constexpr ps::Row kStatus[] = {PS_BROADCAST(ps::kStatusChanged, 0)};
  int32_t unused = 0;
  EXPECT_EQ(ps::RunItems(kStatus, &unused), 0);
  EXPECT_EQ(Calls(), (std::vector<std::string>{"ipc_broadcast(2, 0, 0, 0)"}));
}

TEST_F(BindingTest, DecimalOfReadsWithinItsFieldAndSaturates) {
  struct Case {
    const char* text;
    size_t width;
    int32_t value;
  } cases[] = {
      {"42", 12, 42},           {"  -7x", 12, -7},          {"+3", 12, 3},
      {"", 12, 0},              {"abc", 12, 0},             {"-", 12, 0},
      {"2147483647", 12, INT32_MAX}, {"2147483648", 12, INT32_MAX},
      {"-2147483648", 12, INT32_MIN}, {"-99999999999", 12, INT32_MIN},
      {"99999999999999999999", 21, INT32_MAX},
      {"1234", 2, 12},  // never past the field
      {"\n\t 8", 12, 8},
  };
  for (const Case& c : cases) EXPECT_EQ(ps::DecimalOf(c.text, c.width), c.value) << c.text;
}

}  // namespace

namespace {

// The compiled run of a table makes exactly the calls of the interpreted one.
class CompiledRunTest : public BindingTest {
 protected:
  template <const auto& rows, class Record>
  void ExpectSameCalls(Record* record, int section, int base) {
    phonehost::ClearJournal();
    ps::RunItems(rows, record, section, base);
    const std::vector<std::string> interpreted = Calls();
    phonehost::ClearJournal();
    ps::Run<rows>(record, section, base);
    EXPECT_EQ(Calls(), interpreted);
    EXPECT_FALSE(interpreted.empty());
  }
};

TEST_F(CompiledRunTest, CompiledRunMakesTheInterpretedCalls) {
  Sample sample = {};
  strcpy(sample.name, "n");
  ExpectSameCalls<kGetSample>(&sample, 3, 0);
  ExpectSameCalls<kSetSample>(&sample, 4, 0);
  Entry entry = {};
  ExpectSameCalls<kGetKey>(&entry, 41, 1056);
  Menu menu = {};
  ExpectSameCalls<kGetMenu>(&menu, 9, 0);
}

}  // namespace
