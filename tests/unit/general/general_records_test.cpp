// General settings records: every field's item, section, family, default and limit on the
// getter and the setter, in call order, with their save; the BLF list's account check; null
// records.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "settings/Setting.h"
#include "host/phonehost.h"
#include "platform/store.h"
#include "tests/support/HostFixture.h"

namespace {

CSetting* Settings() { return CSetting::GetInstance(); }

// One bound field: its place in the record and its store call.
struct Bound {
  // Name of the member as the macros spell it; the tests print it when a check fails and never use
  // it to find the data.
  const char* field;
  size_t offset;
  // Doubles as the type tag: the helpers and tests treat zero as an integer and anything else as a
  // text of that many bytes.
  size_t width;  // 0 for an int32
  int section;
  int item;
  const char* family;
  int def;    // of an int; texts default to ""
  // Counts the terminator, so a limit of 12 lets at most 11 characters through. It is written by
  // hand in the table, while the width comes from sizeof, so a change to either one has to be
  // weighed against the other.
  int limit;  // of a text
};

// offsetof and the stringised name both come from the one field argument, so a row cannot name one
// member and check another. The zero width marks the row as an integer.
#define INT_BOUND(Record, field, section, item, def) \
  {#field, offsetof(Record, field), 0, section, item, "cfg", def, 0}
#define TEXT_BOUND(Record, field, section, item, limit) \
  {#field, offsetof(Record, field), sizeof(Record::field), section, item, "cfg", 0, limit}

// Types are erased to void* and a byte size so that one loop can run every record, whatever its
// struct. The size must be that of the struct the lambdas cast to, since the tests allocate
// exactly that many bytes.
struct RecordCase {
  const char* name;
  size_t size;
  std::function<int(void*)> get;
  std::function<int(void*)> set;  // empty when there is no setter
  // Order matters here and in the writes: the expected journal is built by walking these lists and
  // is compared element by element.
  std::vector<Bound> reads;       // in the getter's call order
  std::vector<Bound> writes;      // in the setter's call order
  std::vector<std::string> tail;  // after the writes
  // Fills what the record needs besides its bound fields (the BLF list's account).
  std::function<void(void*)> prepare;
};

// Copies the bytes out instead of casting the pointer, which avoids reading a char buffer through
// an int pointer. The offset must leave four bytes inside the record, as nothing checks it.
int32_t IntAt(const std::vector<char>& record, size_t offset) {
  int32_t value;
  memcpy(&value, record.data() + offset, sizeof(value));
  return value;
}
void PutInt(std::vector<char>& record, size_t offset, int32_t value) {
  memcpy(record.data() + offset, &value, sizeof(value));
}

// Builds the journal line a read should leave. Area code item 0 gives "cfg_get_string(23, 0, 128,
// )", where the blank after the last comma is the empty default, and item 1 gives "cfg_get_int(23,
// 1, 0)".
std::string ReadCall(const Bound& b) {
  const std::string where = std::to_string(b.section) + ", " + std::to_string(b.item) + ", ";
  if (b.width == 0) return "cfg_get_int(" + where + std::to_string(b.def) + ")";
  return std::string(b.family) + "_get_string(" + where + std::to_string(b.limit) + ", )";
}
// The value each field carries in the round trip: distinct per item.
std::string TextFor(const Bound& b) { return "t" + std::to_string(b.item); }
// The offset of 1000 keeps the value away from the default of 0, so a field that was never stored
// cannot pass the round trip. Item 22 carries 1022.
int32_t IntFor(const Bound& b) { return 1000 + b.item; }
// Uses the same value helpers that fill the record, so the expected line and the stored data
// agree. Item 322 of account 1 gives "cfg_set_string(1, 322, t322)".
std::string WriteCall(const Bound& b) {
  const std::string where = std::to_string(b.section) + ", " + std::to_string(b.item) + ", ";
  if (b.width == 0) return "cfg_set_int(" + where + std::to_string(IntFor(b)) + ")";
  return std::string(b.family) + "_set_string(" + where + TextFor(b) + ")";
}

// The table is built afresh on each call, and the three looping tests share it, so a record added
// here is covered by all of them at once.
std::vector<RecordCase> Records() {
  std::vector<RecordCase> cases;
  // For this record the account number is itself the section: account 1 reads and writes section 1
  // and ends with cfg_save(1). Both accepted accounts are run.
  for (int account : {0, 1}) {
    // The account is captured by value because the lambda is kept in the table and runs long after
    // this loop variable is gone.
    auto prepare = [account](void* r) { static_cast<BLF_LIST_DATA*>(r)->account = account; };
    // The item order is 322, 323, 324 and then 320, not ascending. Sorting these rows would break
    // the comparison with the journal.
    cases.push_back(
        {account == 0 ? "blf account 0" : "blf account 1", sizeof(BLF_LIST_DATA),
         [](void* r) { return Settings()->GetBLFListData(static_cast<BLF_LIST_DATA*>(r)); },
         [](void* r) { return Settings()->SetBLFListData(static_cast<BLF_LIST_DATA*>(r)); },
         {TEXT_BOUND(BLF_LIST_DATA, text_322, account, 322, 64),
          TEXT_BOUND(BLF_LIST_DATA, text_323, account, 323, 64),
          TEXT_BOUND(BLF_LIST_DATA, text_324, account, 324, 64),
          TEXT_BOUND(BLF_LIST_DATA, text_320, account, 320, 12)},
         {TEXT_BOUND(BLF_LIST_DATA, text_322, account, 322, 64),
          TEXT_BOUND(BLF_LIST_DATA, text_323, account, 323, 64),
          TEXT_BOUND(BLF_LIST_DATA, text_324, account, 324, 64),
          TEXT_BOUND(BLF_LIST_DATA, text_320, account, 320, 12)},
         {"cfg_save(" + std::to_string(account) + ")"},
         prepare});
  }
  // All four fields live in section 23, and a single save follows the last write instead of one
  // save per field.
  cases.push_back(
      {"area code", sizeof(AREA_CODE_DATA),
       [](void* r) { return Settings()->GetAreaCodeData(static_cast<AREA_CODE_DATA*>(r)); },
       [](void* r) { return Settings()->SetAreaCodeData(static_cast<AREA_CODE_DATA*>(r)); },
       {TEXT_BOUND(AREA_CODE_DATA, code_text, 23, 0, 128),
        INT_BOUND(AREA_CODE_DATA, code_value_1, 23, 1, 0),
        INT_BOUND(AREA_CODE_DATA, code_value_2, 23, 2, 0),
        INT_BOUND(AREA_CODE_DATA, code_value_3, 23, 3, 0)},
       {TEXT_BOUND(AREA_CODE_DATA, code_text, 23, 0, 128),
        INT_BOUND(AREA_CODE_DATA, code_value_1, 23, 1, 0),
        INT_BOUND(AREA_CODE_DATA, code_value_2, 23, 2, 0),
        INT_BOUND(AREA_CODE_DATA, code_value_3, 23, 3, 0)},
       {"cfg_save(23)"},
       nullptr});
  // The reboot schedule is written but not saved.
  cases.push_back(
      {"reboot schedule", sizeof(AUTOP_REBOOT_SCHEDULE_DATA_T),
       [](void* r) {
         return Settings()->GetAutopRebootSched(static_cast<AUTOP_REBOOT_SCHEDULE_DATA_T*>(r));
       },
       [](void* r) {
         return Settings()->SetAutopRebootSched(static_cast<AUTOP_REBOOT_SCHEDULE_DATA_T*>(r));
       },
       {INT_BOUND(AUTOP_REBOOT_SCHEDULE_DATA_T, value_22, 16, 22, 0),
        INT_BOUND(AUTOP_REBOOT_SCHEDULE_DATA_T, value_23, 16, 23, 0),
        INT_BOUND(AUTOP_REBOOT_SCHEDULE_DATA_T, value_24, 16, 24, 0),
        INT_BOUND(AUTOP_REBOOT_SCHEDULE_DATA_T, value_25, 16, 25, 0)},
       {INT_BOUND(AUTOP_REBOOT_SCHEDULE_DATA_T, value_22, 16, 22, 0),
        INT_BOUND(AUTOP_REBOOT_SCHEDULE_DATA_T, value_23, 16, 23, 0),
        INT_BOUND(AUTOP_REBOOT_SCHEDULE_DATA_T, value_24, 16, 24, 0),
        INT_BOUND(AUTOP_REBOOT_SCHEDULE_DATA_T, value_25, 16, 25, 0)},
       {},
       nullptr});
  // A null setter leaves the std::function empty. The round trip skips such a record, and the
  // limit test stops after its getter half.
  cases.push_back(
      {"input idle", sizeof(SETTING_INPUTIDLE),
       [](void* r) { return Settings()->GetInputIdleData(static_cast<SETTING_INPUTIDLE*>(r)); },
       nullptr,
       {INT_BOUND(SETTING_INPUTIDLE, value_2576, 26, 2576, 0),
        TEXT_BOUND(SETTING_INPUTIDLE, text_2577, 26, 2577, 64),
        TEXT_BOUND(SETTING_INPUTIDLE, text_2578, 26, 2578, 64)},
       {},
       {},
       nullptr});
  return cases;
}

class GeneralRecordsTest : public HostTest {};

TEST_F(GeneralRecordsTest, EmptyStoreGetterReadsEveryItemInOrderAndGivesTheDefaults) {
  for (const RecordCase& c : Records()) {
    SCOPED_TRACE(c.name);
    phonehost::ClearJournal();
    // Filled with 0x7f so that a field the getter leaves alone shows up: it would hold neither the
    // default 0 nor an empty string.
    std::vector<char> record(c.size, 0x7f);
    // Has to run before the getter. With the fill still in place the BLF account would be
    // 0x7f7f7f7f, which is neither 0 nor 1, and the call would be refused.
    if (c.prepare) c.prepare(record.data());
    ASSERT_EQ(c.get(record.data()), 0);
    std::vector<std::string> expected;
    for (const Bound& b : c.reads) expected.push_back(ReadCall(b));
    // Comparing the whole journal also rules out extra entries, such as a log line, a save or a
    // second read of the same item.
    EXPECT_EQ(Calls(), expected);
    for (const Bound& b : c.reads) {
      if (b.width == 0) {
        EXPECT_EQ(IntAt(record, b.offset), b.def) << b.field;
      } else {
        EXPECT_STREQ(record.data() + b.offset, "") << b.field;
      }
    }
  }
}

TEST_F(GeneralRecordsTest, SetterWritesEveryFieldInOrderWithItsTailAndReadsBack) {
  for (const RecordCase& c : Records()) {
    // Tests an empty std::function; calling one would throw std::bad_function_call.
    if (!c.set) continue;
    SCOPED_TRACE(c.name);
    // The store is not reset between records, but their section and item pairs do not overlap, so
    // only the journal needs clearing.
    phonehost::ClearJournal();
    std::vector<char> record(c.size, 0);
    if (c.prepare) c.prepare(record.data());
    for (const Bound& b : c.writes) {
      if (b.width == 0) {
        PutInt(record, b.offset, IntFor(b));
      } else {
        // The copied texts are short, four characters and a terminator for "t322", so the copy
        // stays well under the smallest limit of 12.
        strcpy(record.data() + b.offset, TextFor(b).c_str());
      }
    }
    ASSERT_EQ(c.set(record.data()), 0);
    std::vector<std::string> expected;
    for (const Bound& b : c.writes) expected.push_back(WriteCall(b));
    // With an empty tail the expected journal ends at the last write, so a save by the reboot
    // schedule's setter would fail the comparison below.
    expected.insert(expected.end(), c.tail.begin(), c.tail.end());
    EXPECT_EQ(Calls(), expected);

    // A second buffer with a different fill makes sure the values checked below came out of the
    // store and not from the record that was just written.
    std::vector<char> back(c.size, 0x7f);
    if (c.prepare) c.prepare(back.data());
    ASSERT_EQ(c.get(back.data()), 0);
    // Walks the reads and not the writes, yet expects the same values, because these depend on the
    // item number alone. A field bound to different items in getter and setter would therefore be
    // caught.
    for (const Bound& b : c.reads) {
      if (b.width == 0) {
        EXPECT_EQ(IntAt(back, b.offset), IntFor(b)) << b.field;
      } else {
        EXPECT_EQ(std::string(back.data() + b.offset), TextFor(b)) << b.field;
      }
    }
  }
}

TEST_F(GeneralRecordsTest, TextsAreReadWithinTheirLimitAndWrittenWithinTheirField) {
  for (const RecordCase& c : Records()) {
    SCOPED_TRACE(c.name);
    for (const Bound& b : c.reads) {
      if (b.width == 0) continue;
      // Stores 20 characters more than the limit, so the read has to cut. For item 320 with its
      // limit of 12, 32 characters go in and 11 should come out.
      cfg_set_string(b.section, b.item, std::string(b.limit + 20, 'x').c_str());
    }
    std::vector<char> record(c.size, 0x7f);
    if (c.prepare) c.prepare(record.data());
    ASSERT_EQ(c.get(record.data()), 0);
    for (const Bound& b : c.reads) {
      if (b.width == 0) continue;
      // One character less than the limit, since the terminator takes the last byte: 63 for a
      // limit of 64.
      EXPECT_EQ(std::string(record.data() + b.offset), std::string(b.limit - 1, 'x')) << b.field;
    }
    if (!c.set) continue;
    // A field filled to its last byte is stored whole, never read past.
    for (const Bound& b : c.writes)
      if (b.width != 0) memset(record.data() + b.offset, 'y', b.width);
    // The fill leaves no terminator inside the text fields, so the setter has to bound each copy
    // by the field's width itself. A plain string copy could run on into whatever follows.
    ASSERT_EQ(c.set(record.data()), 0);
    for (const Bound& b : c.writes) {
      if (b.width == 0) continue;
      // Has to stay larger than the widest text field plus a terminator. Otherwise this read would
      // do the cutting and hide a text stored too long.
      char stored[512];
      cfg_get_string(b.section, b.item, stored, sizeof(stored), "");
      EXPECT_EQ(std::string(stored), std::string(b.width, 'y')) << b.field;
    }
  }
}

TEST_F(GeneralRecordsTest, BlfListOfAnotherSectionIsRefusedAndTheStoreIsUntouched) {
  // Section 26 holds the preferences, the web login password among them.
  for (int section : {26, 2}) {
    // Items 322 and 320 are planted in the very sections that the refused accounts 26 and 2 would
    // address, so a missing account check would find real values to leak or overwrite.
    cfg_set_string(section, 322, "admin-secret");
    cfg_set_string(section, 320, "kept");
  }
  cfg_save(26);
  const std::vector<phonehost::StoreEntry> before = phonehost::ListLive();
  // 2 is the first number past the accepted accounts 0 and 1, 26 is a section in use by other
  // settings, and -1 covers the negative side.
  for (int account : {2, 26, -1}) {
    SCOPED_TRACE(account);
    phonehost::ClearJournal();
    BLF_LIST_DATA data;
    // A recognisable fill lets the comparison below show whether a refused getter touched even one
    // byte of the caller's record.
    memset(&data, 'z', sizeof(data));
    data.account = account;
    BLF_LIST_DATA original = data;
    EXPECT_EQ(Settings()->GetBLFListData(&data), -1);
    EXPECT_EQ(memcmp(&data, &original, sizeof(data)), 0);
    // Gives the setter something that differs from the planted text, so a write that slipped
    // through would change the snapshot.
    strcpy(data.text_322, "overwritten");
    EXPECT_EQ(Settings()->SetBLFListData(&data), -1);
    const std::string a = std::to_string(account);
    // One log line per call and no store call at all: the account is checked before the first read
    // or write.
    EXPECT_EQ(Calls(), (std::vector<std::string>{
                           "rl_log_info(GetBLFListData failed, invalid account " + a + ".)",
                           "rl_log_info(SetBLFListData failed, invalid account " + a + ".)"}));
  }
  const std::vector<phonehost::StoreEntry> after = phonehost::ListLive();
  // Stops the test on a size mismatch, because the loop below indexes both lists with the same
  // counter.
  ASSERT_EQ(after.size(), before.size());
  for (size_t i = 0; i < after.size(); ++i) {
    EXPECT_EQ(after[i].section, before[i].section);
    EXPECT_EQ(after[i].item, before[i].item);
    EXPECT_EQ(after[i].value, before[i].value);
  }
}

TEST_F(GeneralRecordsTest, NullRecordsAreRefusedBeforeAnyStoreCall) {
  struct Case {
    const char* name;
    std::function<int()> call;
    std::vector<std::string> journal;  // the one log line, or nothing
  } cases[] = {
      {"GetBLFListData", [] { return Settings()->GetBLFListData(nullptr); },
       {"rl_log_info(GetBLFListData failed, pBlfListData is null)"}},
      {"SetBLFListData", [] { return Settings()->SetBLFListData(nullptr); },
       {"rl_log_info(SetBLFListData failed, pBlfListData is null)"}},
      {"GetAreaCodeData", [] { return Settings()->GetAreaCodeData(nullptr); },
       {"rl_log_info(GetAreaCodeData failed, pAreaCodeData is null)"}},
      {"SetAreaCodeData", [] { return Settings()->SetAreaCodeData(nullptr); },
       {"rl_log_info(SetAreaCodeData failed, pAreaCodeData is null)"}},
      {"GetInputIdleData", [] { return Settings()->GetInputIdleData(nullptr); },
       {"rl_log_err(GetInputIdleData failed, the buffer is NULL.)"}},
      {"GetDateDisplayMode", [] { return Settings()->GetDateDisplayMode(nullptr); },
       {"rl_log_err(GetDateDisplayMode failed, the buffer is NULL.)"}},
      {"GetAllDsskey", [] { return Settings()->GetAllDsskey(nullptr); },
       {"rl_log_info(GetAllDsskey failed, the list is null)"}},
      {"GetAllLinekey", [] { return Settings()->GetAllLinekey(nullptr); },
       {"rl_log_info(GetAllLinekey failed, the list is null)"}},
      {"GetXMLHistory", [] { return Settings()->GetXMLHistory(nullptr); },
       {"rl_log_err(GetXMLHistory failed, the buffer is NULL.)"}},
      {"GetXMLPhoneBook", [] { return Settings()->GetXMLPhoneBook(nullptr); },
       {"rl_log_err(GetXMLPhoneBook failed, the buffer is NULL.)"}},
      {"GetXMLHistoryMissed", [] { return Settings()->GetXMLHistoryMissed(nullptr); },
       {"rl_log_err(GetXMLHistoryMissed failed, the buffer is NULL.)"}},
      {"GetExtFirmwareVer", [] { return Settings()->GetExtFirmwareVer(nullptr); },
       {"rl_log_err(GetExtFirmwareVer failed, the buffer is NULL.)"}},
      // These two refuse silently.
      {"GetHotDeskingConfigs", [] { return Settings()->GetHotDeskingConfigs(nullptr); }, {}},
      {"GetAutopRebootSched", [] { return Settings()->GetAutopRebootSched(nullptr); }, {}},
      {"SetAutopRebootSched", [] { return Settings()->SetAutopRebootSched(nullptr); }, {}},
  };
  for (const Case& c : cases) {
    phonehost::ClearJournal();
    EXPECT_EQ(c.call(), -1) << c.name;
    // For the silent cases the expected journal is empty, so a log line added to one of them would
    // fail here.
    EXPECT_EQ(Calls(), c.journal) << c.name;
  }
  // Checks the store itself as well as the journal: none of the refused setters left an entry
  // behind.
  EXPECT_TRUE(phonehost::ListLive().empty());
}

TEST_F(GeneralRecordsTest, HotDeskingFlagIsOneOnlyWhenItsItemHoldsExactlyOne) {
  // Each flag against its own item, read in field order.
  struct Flag {
    const char* name;
    size_t offset;
    int item;
  } flags[] = {
      {"flag_512", offsetof(HOT_DESKING_CONFIGS, flag_512), 512},
      {"flag_513", offsetof(HOT_DESKING_CONFIGS, flag_513), 513},
      {"flag_515", offsetof(HOT_DESKING_CONFIGS, flag_515), 515},
      {"flag_516", offsetof(HOT_DESKING_CONFIGS, flag_516), 516},
      {"flag_514", offsetof(HOT_DESKING_CONFIGS, flag_514), 514},
      {"flag_517", offsetof(HOT_DESKING_CONFIGS, flag_517), 517},
      {"flag_518", offsetof(HOT_DESKING_CONFIGS, flag_518), 518},
      {"flag_519", offsetof(HOT_DESKING_CONFIGS, flag_519), 519},
      {"flag_520", offsetof(HOT_DESKING_CONFIGS, flag_520), 520},
  };
  HOT_DESKING_CONFIGS configs;
  memset(&configs, 0x7f, sizeof(configs));
  ASSERT_EQ(Settings()->GetHotDeskingConfigs(&configs), 0);
  std::vector<std::string> expected;
  // The array's order is the expected read order, and it is not numeric: 514 is read after 516.
  // Keep new flags in the place where the getter reads them.
  for (const Flag& f : flags) {
    expected.push_back("cfg_get_int(26, " + std::to_string(f.item) + ", 0)");
    int32_t value;
    memcpy(&value, reinterpret_cast<const char*>(&configs) + f.offset, sizeof(value));
    EXPECT_EQ(value, 0) << f.name;
  }
  EXPECT_EQ(Calls(), expected);

  // Puts four values into one flag's item while the others hold 1. With 2 in item 512, flag_512
  // must read 0 and the other flags 1, which would expose a flag bound to the wrong item.
  for (const Flag& f : flags) {
    for (int stored : {1, 2, -1, 0}) {
      for (const Flag& g : flags) cfg_set_int(26, g.item, &g == &f ? stored : 1);
      // The record is reused without a new fill, so a flag that was 1 in an earlier round has to
      // be written back to 0, not just left alone.
      ASSERT_EQ(Settings()->GetHotDeskingConfigs(&configs), 0);
      for (const Flag& g : flags) {
        int32_t value;
        memcpy(&value, reinterpret_cast<const char*>(&configs) + g.offset, sizeof(value));
        EXPECT_EQ(value, &g == &f ? (stored == 1 ? 1 : 0) : 1) << f.name << " " << stored;
      }
    }
  }
}

TEST_F(GeneralRecordsTest, DateDisplayModeIsSavedAndReadBack) {
  // Starts at a value that is not the default, so the 0 below proves that the getter wrote it.
  int mode = -5;
  ASSERT_EQ(Settings()->GetDateDisplayMode(&mode), 0);
  EXPECT_EQ(mode, 0);
  phonehost::ClearJournal();
  Settings()->SetDateDisplayMode(3);
  // The setter saves section 26 right after its write and reads nothing first, so the write does
  // not depend on the old value.
  EXPECT_EQ(Calls(), (std::vector<std::string>{"cfg_set_int(26, 768, 3)", "cfg_save(26)"}));
  phonehost::ClearJournal();
  ASSERT_EQ(Settings()->GetDateDisplayMode(&mode), 0);
  EXPECT_EQ(mode, 3);
  EXPECT_EQ(Calls(), (std::vector<std::string>{"cfg_get_int(26, 768, 0)"}));
}

}  // namespace
