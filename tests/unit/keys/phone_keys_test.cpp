// Programmable keys: each operation's items against the journal, the one-sided bindings, the
// DSS type check and its repairs, the dial menu, the lists and the null records.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "host/keys/keys.h"
#include "platform/runtime.h"
#include "platform/store.h"
#include "settings/PhoneSetting.h"
#include "tests/support/HostFixture.h"

namespace {

using Key = GENERAL_PROGRAMABLE_KEY_STR_T;
using Operation = int (CPhoneSetting::*)(SETTING_DATA_T*);

// Runs the programmable key operations of the phone singleton against the host store and compares
// the journal and the caller's record with what each key number should give. A getter reads the
// bound items into the record, a setter writes them and then saves and broadcasts, and both DSS
// operations also check the type against the allowed list and repair it. Each test stores its
// values and allowed codes first and clears the journal just before the call whose order it
// compares. The main table drives getters and setters alike, so both sides of a key are held to
// one field order.
class PhoneKeysTest : public HostTest {
 protected:
  void TearDown() override {
    phonehost::FailKeyCall("", 0);
    HostTest::TearDown();
  }
  CPhoneSetting* phone() { return CPhoneSetting::GetInstance(); }
  // Puts the codes on the DSS type list, which the type check reads. The assertion leaves this
  // helper, not the calling test, when a row is refused.
  static void AllowDss(const std::vector<int>& codes) {
    for (int code : codes)
      ASSERT_EQ(phonehost::AddRow(phonehost::KeyTypeKind(phonehost::KeyTypeList::kDsskey), {code, {"t" + std::to_string(code)}}, nullptr), 0);
  }
  // A record whose every byte is 'x', each field terminated at its end.
  static Key Filled() {
    Key key;
    // A visible filler instead of zeros: a field that was wrongly cleared or written then differs
    // from its starting bytes.
    memset(&key, 'x', sizeof(key));
    // The terminators let a field no test fills still be read as a string.
    key.type[sizeof(key.type) - 1] = key.label[sizeof(key.label) - 1] = '\0';
    key.param1[sizeof(key.param1) - 1] = key.param2[sizeof(key.param2) - 1] = '\0';
    key.param3[sizeof(key.param3) - 1] = key.spare[sizeof(key.spare) - 1] = '\0';
    return key;
  }
  // Wraps the number and the record the way the operations take them; a null key becomes a null
  // key_data, not a null record.
  int Run(Operation operation, int key_num, Key* key) {
    SETTING_DATA_T data{key_num, key};
    return (phone()->*operation)(&data);
  }
};

// Expands to the first three members of a FieldItem, so a row adds just the item and the limit.
// Name, offset and width come from one token and cannot drift apart.
#define FIELD(name) #name, offsetof(Key, name), sizeof(Key::name)
// Ties a field of the record to a store item. The limit is the size the getter is expected to pass
// to the store; the width bounds what the setter test writes into the record.
struct FieldItem {
  const char* name;
  size_t offset;
  size_t width;
  int item;
  int limit;
};
struct KeyCase {
  const char* what;
  Operation get;
  Operation set;  // null when the setter writes nothing of this key
  int key_num;
  int section;
  std::vector<FieldItem> fields;  // in call order
};

// The order of the fields is part of the expectation, since the journal is compared as a sequence.
// The label moves between groups: offset 1 from the base for modules, 3 for softkeys, 4 for line
// keys, and no item at all for DSS and function keys. Key 24 skips item 658 and key 22 skips 689.
// Softkeys 32 and 35 take part as getters here; their setter is run in a later test.
const KeyCase kKeyCases[] = {
    {"DSS 48", &CPhoneSetting::GetDsskey, &CPhoneSetting::SetDsskey, 48, 30,
     {{FIELD(type), 768, 12}, {FIELD(param1), 769, 512}, {FIELD(param2), 770, 64}, {FIELD(param3), 771, 64}}},
    {"DSS 57", &CPhoneSetting::GetDsskey, &CPhoneSetting::SetDsskey, 57, 30,
     {{FIELD(type), 912, 12}, {FIELD(param1), 913, 512}, {FIELD(param2), 914, 64}, {FIELD(param3), 915, 64}}},
    {"module 0x40", &CPhoneSetting::GetDsskey, nullptr, 0x40, 40,
     {{FIELD(type), 1040, 12}, {FIELD(label), 1041, 64}, {FIELD(param1), 1042, 512}, {FIELD(param2), 1043, 64}, {FIELD(param3), 1044, 64}}},
    {"module 0x141", &CPhoneSetting::GetDsskey, nullptr, 0x141, 41,
     {{FIELD(type), 1056, 12}, {FIELD(label), 1057, 64}, {FIELD(param1), 1058, 512}, {FIELD(param2), 1059, 64}, {FIELD(param3), 1060, 64}}},
    {"module 0x100", &CPhoneSetting::GetDsskey, nullptr, 0x100, 41,
     {{FIELD(type), 16, 12}, {FIELD(label), 17, 64}, {FIELD(param1), 18, 512}, {FIELD(param2), 19, 64}, {FIELD(param3), 20, 64}}},
    // As a DSS number 124 lies among module 0's keys (as a softkey it is items 916..918).
    {"module 124", &CPhoneSetting::GetDsskey, nullptr, 124, 40,
     {{FIELD(type), 2000, 12}, {FIELD(label), 2001, 64}, {FIELD(param1), 2002, 512}, {FIELD(param2), 2003, 64}, {FIELD(param3), 2004, 64}}},
    {"line 40", &CPhoneSetting::GetLinekey, &CPhoneSetting::SetLinekey, 40, 30,
     {{FIELD(type), 0, 12}, {FIELD(param1), 1, 512}, {FIELD(param2), 2, 64}, {FIELD(param3), 3, 64}, {FIELD(label), 4, 64}}},
    {"line 47", &CPhoneSetting::GetLinekey, &CPhoneSetting::SetLinekey, 47, 30,
     {{FIELD(type), 112, 12}, {FIELD(param1), 113, 512}, {FIELD(param2), 114, 64}, {FIELD(param3), 115, 64}, {FIELD(label), 116, 64}}},
    {"softkey 32", &CPhoneSetting::GetSoftkey, nullptr, 32, 30,
     {{FIELD(type), 256, 12}, {FIELD(param1), 257, 512}, {FIELD(param2), 258, 64}, {FIELD(label), 259, 64}, {FIELD(param3), 260, 64}}},
    {"softkey 35", &CPhoneSetting::GetSoftkey, nullptr, 35, 30,
     {{FIELD(type), 304, 12}, {FIELD(param1), 305, 512}, {FIELD(param2), 306, 64}, {FIELD(label), 307, 64}, {FIELD(param3), 308, 64}}},
    {"key 124", &CPhoneSetting::GetSoftkey, nullptr, 124, 30,
     {{FIELD(type), 916, 12}, {FIELD(param1), 917, 512}, {FIELD(param2), 918, 64}}},
    {"function 17", &CPhoneSetting::GetFunckey, &CPhoneSetting::SetFunckey, 17, 30,
     {{FIELD(type), 592, 12}, {FIELD(param1), 593, 512}, {FIELD(param2), 594, 64}, {FIELD(param3), 595, 64}}},
    {"function 24", &CPhoneSetting::GetFunckey, &CPhoneSetting::SetFunckey, 24, 30,
     {{FIELD(type), 656, 12}, {FIELD(param1), 657, 512}, {FIELD(param2), 659, 64}, {FIELD(param3), 660, 64}}},
    {"function 22", &CPhoneSetting::GetFunckey, &CPhoneSetting::SetFunckey, 22, 30,
     {{FIELD(type), 688, 12}, {FIELD(param1), 690, 512}, {FIELD(param2), 691, 64}, {FIELD(param3), 692, 64}}},
    {"function 39", &CPhoneSetting::GetFunckey, &CPhoneSetting::SetFunckey, 39, 30,
     {{FIELD(type), 704, 12}, {FIELD(param1), 705, 512}, {FIELD(param2), 706, 64}, {FIELD(param3), 707, 64}}},
};

// Fields are recognised by their offset, which is unique within the record.
bool IsBound(const KeyCase& c, size_t offset) {
  for (const FieldItem& f : c.fields)
    if (f.offset == offset) return true;
  return false;
}

TEST_F(PhoneKeysTest, GettersReadEachFieldFromItsItemInOrder) {
  // Without this code on the list GetDsskey would replace the stored type, and the comparison of
  // the type would fail for the DSS and module rows.
  AllowDss({5});
  for (const KeyCase& c : kKeyCases) {
    std::vector<std::string> expected;
    for (const FieldItem& f : c.fields) {
      // The type as an allowed code, the others as their item's name.
      const std::string value = f.offset == 0 ? "5" : "v" + std::to_string(f.item);
      // Each value carries its item number, so two swapped fields show up: param1 of key 48 must
      // read v769.
      cfg_set_string(c.section, f.item, value.c_str());
      expected.push_back("cfg_get_string(" + std::to_string(c.section) + ", " + std::to_string(f.item) +
                         ", " + std::to_string(f.limit) + ", )");
    }
    // Drops the writes just made to prepare the store.
    phonehost::ClearJournal();
    Key key = Filled();
    const Key before = key;
    ASSERT_EQ(Run(c.get, c.key_num, &key), 0) << c.what;
    // Filtered to the reads, because the DSS getter also fetches the type list and, for a module
    // key, writes debug lines.
    EXPECT_EQ(Calls({"cfg_get_string"}), expected) << c.what;
    for (const FieldItem& f : c.fields) {
      const std::string value = f.offset == 0 ? "5" : "v" + std::to_string(f.item);
      EXPECT_STREQ(reinterpret_cast<const char*>(&key) + f.offset, value.c_str()) << c.what << " " << f.name;
    }
    // Fields without an item keep what the caller put there.
    for (size_t offset : {offsetof(Key, label), offsetof(Key, param3), offsetof(Key, spare)}) {
      // Type, param1 and param2 are bound in every row, so just the three fields that can lack an
      // item are looked at.
      if (IsBound(c, offset)) continue;
      EXPECT_EQ(memcmp(reinterpret_cast<const char*>(&key) + offset, reinterpret_cast<const char*>(&before) + offset, 12), 0)
          << c.what << " at " << offset;
    }
  }
}

TEST_F(PhoneKeysTest, SettersWriteEachBoundFieldThenSaveAndBroadcast) {
  // SetDsskey checks the type before it writes; a code off the list would reach the store as the
  // default instead of 5.
  AllowDss({5});
  for (const KeyCase& c : kKeyCases) {
    if (c.set == nullptr) continue;
    Key key = Filled();
    std::vector<std::string> expected;
    for (const FieldItem& f : c.fields) {
      const std::string value = f.offset == 0 ? "5" : "w" + std::to_string(f.item);
      snprintf(reinterpret_cast<char*>(&key) + f.offset, f.width, "%s", value.c_str());
      expected.push_back("cfg_set_string(" + std::to_string(c.section) + ", " + std::to_string(f.item) + ", " + value + ")");
    }
    // The save and the broadcast must follow the last write, or the listeners would be told of
    // values not yet stored. The comparison fails if either comes early, is missing or is
    // repeated.
    expected.push_back("cfg_save(30)");
    expected.push_back("ipc_broadcast(1, 30, 0, 0)");
    phonehost::ClearJournal();
    ASSERT_EQ(Run(c.set, c.key_num, &key), 0) << c.what;
    EXPECT_EQ(Calls({"cfg_set_string", "cfg_save", "ipc_broadcast"}), expected) << c.what;
  }
}

// The one-sided bindings: a setter of a key it does not bind writes nothing but still saves
// and broadcasts; a getter leaves the record as it was.
TEST_F(PhoneKeysTest, OneSidedKeys) {
  const std::vector<std::string> tail_only = {"cfg_save(30)", "ipc_broadcast(1, 30, 0, 0)"};
  struct SideCase {
    const char* what;
    Operation operation;
    int key_num;
  };
  // Key 124 has a place but is bound for reading; 48 and 36 lie just past the end of their groups,
  // and 20 falls in a gap between function keys.
  const SideCase setters[] = {
      {"SetSoftkey 124", &CPhoneSetting::SetSoftkey, 124},  {"SetLinekey 48", &CPhoneSetting::SetLinekey, 48},
      {"SetFunckey 20", &CPhoneSetting::SetFunckey, 20},    {"SetSoftkey 36", &CPhoneSetting::SetSoftkey, 36},
  };
  for (const SideCase& c : setters) {
    Key key = Filled();
    phonehost::ClearJournal();
    ASSERT_EQ(Run(c.operation, c.key_num, &key), 0) << c.what;
    EXPECT_EQ(Calls({"cfg_set_string", "cfg_save", "ipc_broadcast"}), tail_only) << c.what;
  }
  // Key 30 is bound for writing, 39 is a function key asked for as a line key, 8 is the dial menu
  // entry and 23 is a gap. Each still returns 0, so a caller cannot tell from the result that
  // nothing was read.
  const SideCase getters[] = {
      {"GetFunckey 30", &CPhoneSetting::GetFunckey, 30}, {"GetLinekey 39", &CPhoneSetting::GetLinekey, 39},
      {"GetSoftkey 8", &CPhoneSetting::GetSoftkey, 8},   {"GetFunckey 23", &CPhoneSetting::GetFunckey, 23},
  };
  for (const SideCase& c : getters) {
    Key key = Filled();
    const Key before = key;
    phonehost::ClearJournal();
    ASSERT_EQ(Run(c.operation, c.key_num, &key), 0) << c.what;
    // Unfiltered, so a log line or a type list fetch would fail here as well.
    EXPECT_TRUE(Calls().empty()) << c.what;
    EXPECT_EQ(memcmp(&key, &before, sizeof(key)), 0) << c.what;
  }
}

TEST_F(PhoneKeysTest, SetFunckeyWritesKey30AndSetSoftkeyNeverItsParam3) {
  Key key = Filled();
  snprintf(key.type, sizeof(key.type), "7");
  ASSERT_EQ(Run(&CPhoneSetting::SetFunckey, 30, &key), 0);
  std::vector<std::string> items;
  // Argument 0 is the section and argument 1 the item, both kept as text. Key 30 fills four items
  // in a row from its base 512.
  for (const auto& entry : phonehost::Journal())
    if (entry.call == "cfg_set_string") items.push_back(entry.args.at(1));
  EXPECT_EQ(items, (std::vector<std::string>{"512", "513", "514", "515"}));
  // The journal still holds the writes of key 30, which do no harm: 512 to 515 are none of the
  // items looked for.
  for (int n = 32; n <= 35; ++n) ASSERT_EQ(Run(&CPhoneSetting::SetSoftkey, n, &key), 0);
  for (const auto& entry : phonehost::Journal()) {
    if (entry.call != "cfg_set_string") continue;
    // These are the param3 items of softkeys 32 to 35, each base plus 4: 256 + 4 = 260 up to 304 +
    // 4 = 308.
    for (const char* param3 : {"260", "276", "292", "308"}) EXPECT_NE(entry.args.at(1), param3);
  }
}

// Type check repairs. DSS keys take their default type (section 39), other numbers below 64
// take "" and expansion-module keys are blanked to "0".
TEST_F(PhoneKeysTest, GetDsskeyRepairsATypeOffTheList) {
  AllowDss({5, 13});
  cfg_set_string(39, 4864, "13");   // key 48's default type
  cfg_set_string(30, 768, "99");    // stored type not on the list
  cfg_set_string(30, 769, "p1");
  Key key = Filled();
  // The repair replaces the type alone; the parameter read along with it stays.
  ASSERT_EQ(Run(&CPhoneSetting::GetDsskey, 48, &key), 0);
  EXPECT_STREQ(key.type, "13");
  EXPECT_STREQ(key.param1, "p1");
  EXPECT_EQ(Calls({"rl_log_err"}), (std::vector<std::string>{"rl_log_err(CheckDsskeyType failed, the type outof range)"}));

  cfg_set_string(40, 1040, "99");
  cfg_set_string(40, 1041, "label");
  key = Filled();
  // A module key loses everything, the label just read from item 1041 included, since its
  // parameters mean nothing without a valid type.
  ASSERT_EQ(Run(&CPhoneSetting::GetDsskey, 64, &key), 0);
  Key blank;
  memset(&blank, 0, sizeof(blank));
  blank.type[0] = '0';
  EXPECT_EQ(memcmp(&key, &blank, sizeof(key)), 0) << "every field empty, type \"0\"";

  // 58..63 read nothing; a type off the list becomes "" (no default).
  key = Filled();
  // As nothing is read for key 60, the check sees the caller's own text, and the repair works on
  // that.
  snprintf(key.type, sizeof(key.type), "99");
  phonehost::ClearJournal();
  ASSERT_EQ(Run(&CPhoneSetting::GetDsskey, 60, &key), 0);
  EXPECT_STREQ(key.type, "");
  EXPECT_EQ(Calls({"cfg_get_string"}), std::vector<std::string>{});
}

TEST_F(PhoneKeysTest, ModuleReadLogsItsSixDebugLines) {
  AllowDss({5});
  cfg_set_string(41, 1056, "5");
  cfg_set_string(41, 1057, "L");
  // Refused before anything is read; the journal is cleared afterwards, so its error line does not
  // count below.
  ASSERT_EQ(Run(&CPhoneSetting::GetDsskey, 0x141, nullptr) == -1, true);  // null key_data
  Key key = Filled();
  phonehost::ClearJournal();
  ASSERT_EQ(Run(&CPhoneSetting::GetDsskey, 0x141, &key), 0);
  // The key number is printed in hexadecimal and the section in decimal: 0x141 appears as 141, and
  // 40 + 1 as 41. The parameters were not stored and print as empty text.
  EXPECT_EQ(Calls({"rl_log_debug"}), (std::vector<std::string>{
                                         "rl_log_debug(nDsskeyNum = 141, CFG_ID_EM_01 + nExtID = 41)",
                                         "rl_log_debug(pDssKeyData->type = 5)",
                                         "rl_log_debug(pDssKeyData->label = L)",
                                         "rl_log_debug(pDssKeyData->param1 = )",
                                         "rl_log_debug(pDssKeyData->param2 = )",
                                         "rl_log_debug(pDssKeyData->param3 = )"}));
}

TEST_F(PhoneKeysTest, EmptyTypeListRepairsSilently) {
  // Key 49 is one step after 48, so its default is at 4864 + 16 = 4880 and its type at 768 + 16 =
  // 784.
  cfg_set_string(39, 4880, "2");   // key 49's default
  cfg_set_string(30, 784, "5");
  Key key = Filled();
  ASSERT_EQ(Run(&CPhoneSetting::GetDsskey, 49, &key), 0);
  // The default is handed out although the list holds no codes, so a repaired type is not checked
  // again.
  EXPECT_STREQ(key.type, "2");
  key = Filled();
  ASSERT_EQ(Run(&CPhoneSetting::GetDsskey, 0x40, &key), 0);
  EXPECT_STREQ(key.type, "0");
  EXPECT_STREQ(key.label, "");
  // With codes on the list a rejected type is logged as an error; with none, neither an error nor
  // an info line may appear.
  EXPECT_TRUE(Calls({"rl_log_err", "rl_log_info"}).empty());
}

// The stored type of DSS key 50 as GetDsskey hands it out: kept when allowed, else the
// key's default (item 4896 of section 39).
TEST_F(PhoneKeysTest, StoredTypeRepairCases) {
  AllowDss({13, 1234567890});
  cfg_set_string(39, 4896, "13");
  struct RepairCase {
    const char* what;
    const char* stored;
    const char* shown;
  };
  // A kept type comes back as the stored text, blanks and tail included, not as the number read
  // from it. An empty text counts as code 0, which this list lacks, so it takes the default 13.
  const RepairCase cases[] = {
      {"allowed", "13", "13"},
      {"allowed, with blanks and a tail", " 13 (speed dial)", " 13 (speed d"},  // cut at 11
      {"not allowed", "99", "13"},
      {"empty reads as 0, not allowed", "", "13"},
      {"overlong digits: cut to 11, not allowed", "123456789012345", "13"},
      {"ten digits allowed", "1234567890", "1234567890"},
  };
  for (const RepairCase& c : cases) {
    cfg_set_string(30, 800, c.stored);
    Key key = Filled();
    ASSERT_EQ(Run(&CPhoneSetting::GetDsskey, 50, &key), 0) << c.what;
    // The blank-and-tail row lists 12 characters but the field holds 11 and a terminator; cutting
    // the expected text the same way leaves the other rows unchanged.
    EXPECT_STREQ(key.type, std::string(c.shown).substr(0, 11).c_str()) << c.what;
  }
}

// The type text read by the check: well-formed codes as atoi reads them, within the field.
TEST_F(PhoneKeysTest, CheckDsskeyTypeCases) {
  // Code 0 makes the empty and letter-only rows pass, and 2147483647 is the value that over-long
  // digits saturate to. Had 99999999999 wrapped to 32 bits it would give 1215752191, which is not
  // listed.
  AllowDss({0, 13, -4, 2147483647});
  struct TypeCase {
    const char* what;
    const char* type;  // copied into the 12-byte field; "FULL" fills it with digits
    int result;
  };
  const TypeCase cases[] = {
      {"a code on the list", "13", 0},       {"blank, sign and tail", " +13abc", 0},
      {"negative", "-4", 0},                 {"not on the list", "14", -1},
      {"empty counts as 0", "", 0},          {"no digits counts as 0", "abc", 0},
      {"saturates, not wraps", "99999999999", 0},  // -> INT32_MAX, which is listed
      {"12 digits, no terminator", "FULL", 0},
  };
  for (const TypeCase& c : cases) {
    Key key = Filled();
    // Removes the filler first, so no x remains after the short text.
    memset(key.type, 0, sizeof(key.type));
    if (std::string(c.type) == "FULL")
      memset(key.type, '9', sizeof(key.type));
    else
      snprintf(key.type, sizeof(key.type), "%s", c.type);
    const Key before = key;
    EXPECT_EQ(phone()->CheckDsskeyType(&key), c.result) << c.what;
    EXPECT_EQ(memcmp(&key, &before, sizeof(key)), 0) << c.what << ": the record is never changed";
  }
  phonehost::ClearJournal();
  EXPECT_EQ(phone()->CheckDsskeyType(nullptr), -1);
  // A null record is refused before the type list is fetched.
  EXPECT_EQ(Calls({"cfg_get_dsskey_list"}), std::vector<std::string>{});
}

// SetDsskey repairs the caller's record for every key number, writes only 48..57.
TEST_F(PhoneKeysTest, SetDsskeyRepairsTheCallersRecord) {
  AllowDss({5});
  cfg_set_string(39, 4864, "5");
  Key key = Filled();
  snprintf(key.type, sizeof(key.type), "77");
  phonehost::ClearJournal();
  ASSERT_EQ(Run(&CPhoneSetting::SetDsskey, 48, &key), 0);
  // The caller sees the repair in its own record, and the store receives the same text as the
  // first write.
  EXPECT_STREQ(key.type, "5");
  EXPECT_EQ(Calls({"cfg_set_string"}).at(0), "cfg_set_string(30, 768, 5)");

  key = Filled();
  snprintf(key.type, sizeof(key.type), "77");
  phonehost::ClearJournal();
  ASSERT_EQ(Run(&CPhoneSetting::SetDsskey, 0x40, &key), 0);
  // For a module number the setter leaves an empty type, unlike the getter, which gives "0"; the
  // save and the broadcast still happen.
  EXPECT_STREQ(key.type, "");
  EXPECT_EQ(Calls({"cfg_set_string", "cfg_save", "ipc_broadcast"}),
            (std::vector<std::string>{"cfg_save(30)", "ipc_broadcast(1, 30, 0, 0)"}));
}

// A null record, or a null key_data, is refused with the operation's line before any store call.
TEST_F(PhoneKeysTest, NullRecordsAndKeyData) {
  struct NullCase {
    Operation operation;
    int key_num;
    const char* line;
  };
  // The texts differ in the case of the operation's name and in the final dot, and are compared
  // exactly. Each key number is valid for its operation, so the refusal can come from the null
  // alone.
  const NullCase cases[] = {
      {&CPhoneSetting::GetDsskey, 48, "GetDsskey failed, the buffer is NULL"},
      {&CPhoneSetting::SetDsskey, 48, "SetDsskey failed, the buffer is NULL."},
      {&CPhoneSetting::GetLinekey, 40, "GetLineKey failed, the buffer is NULL"},
      {&CPhoneSetting::SetLinekey, 40, "SetLineKey failed, the buffer is NULL."},
      {&CPhoneSetting::GetFunckey, 17, "GetFuncKey failed, the buffer is NULL"},
      {&CPhoneSetting::SetFunckey, 17, "SetFunckey failed, the buffer is NULL."},
      {&CPhoneSetting::GetSoftkey, 32, "GetSoftkey failed, the buffer is NULL."},
      {&CPhoneSetting::SetSoftkey, 32, "SetSoftkey failed, the buffer is NULL."},
      {&CPhoneSetting::GetDialMenuItem, 8, "GetDialMenuItem failed, the buffer is NULL."},
  };
  for (const NullCase& c : cases) {
    phonehost::ClearJournal();
    EXPECT_EQ((phone()->*c.operation)(nullptr), -1) << c.line;
    SETTING_DATA_T data{c.key_num, nullptr};
    EXPECT_EQ((phone()->*c.operation)(&data), -1) << c.line;
    const std::string line = std::string("rl_log_err(") + c.line + ")";
    // Both forms of null give the same line, and the unfiltered journal shows that no store call
    // was made in between.
    EXPECT_EQ(Calls(), (std::vector<std::string>{line, line}));
  }
}

TEST_F(PhoneKeysTest, ListOperations) {
  // A pointer that is not null and must not be followed; it shows that the getter itself writes
  // null for an empty list.
  SOFTKEY_LIST_T* list = reinterpret_cast<SOFTKEY_LIST_T*>(1);
  EXPECT_EQ(phone()->GetSoftkeyList(&list), 0);
  EXPECT_EQ(list, nullptr) << "an empty list is null";
  EXPECT_EQ(phone()->GetSoftkeyList(nullptr), -1);
  EXPECT_EQ(phone()->GetLinekeyList(nullptr), -1);
  EXPECT_EQ(phone()->GetFunckeyList(nullptr), -1);
  // The three refusals in between leave no trace: a null out pointer is turned down here without a
  // log line. GetDsskeyList, below, does log one.
  EXPECT_EQ(Calls(), std::vector<std::string>{"cfg_get_softkey_list()"});
  phonehost::ClearJournal();
  EXPECT_EQ(phone()->GetDsskeyList(nullptr), -1);
  EXPECT_EQ(Calls(), std::vector<std::string>{"rl_log_info(GetDsskeyList failed, the list is null)"});

  const phonehost::ListKind& functions = phonehost::KeyTypeKind(phonehost::KeyTypeList::kFunckey);
  // Added in the order 28, 3 and expected as 3, 28: the list comes sorted by code, not by
  // insertion.
  ASSERT_EQ(phonehost::AddRow(functions, {28, {"History"}}, nullptr), 0);
  ASSERT_EQ(phonehost::AddRow(functions, {3, {"Transfer"}}, nullptr), 0);
  ASSERT_EQ(phone()->GetFunckeyList(&list), 0);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->code, 3);
  EXPECT_STREQ(list->name, "Transfer");
  ASSERT_NE(list->next, nullptr);
  EXPECT_EQ(list->next->code, 28);
  EXPECT_EQ(list->next->next, nullptr);
  // The nodes belong to the caller. The second is freed first, because its address is read from
  // the head.
  rl_free(list->next);
  rl_free(list);
}

TEST_F(PhoneKeysTest, DialMenuIndexesOutsideTheRangeBecomeMinusOne) {
  // Indexes 0 to 7 are kept as the stored text, so " 3x" is not tidied to 3, and "abc" passes
  // because it reads as 0. An empty text becomes -1 here, whereas the DSS type check counts it as
  // 0.
  const char* stored[] = {"8", "-2", "", "-1", "7", "abc", "0", " 3x"};
  const char* expected[] = {"-1", "-1", "-1", "-1", "7", "abc", "0", " 3x"};
  for (int i = 0; i < 8; ++i)
    ASSERT_EQ(phonehost::AddRow(phonehost::DialMenuKind(), {i, {stored[i], "entry " + std::to_string(i)}}, nullptr), 0);
  DIAL_MENU_ITEM_T menu[DIAL_MENU_ITEM_COUNT];
  memset(menu, 'x', sizeof(menu));
  SETTING_DATA_T data{8, menu};
  phonehost::ClearJournal();
  ASSERT_EQ(phone()->GetDialMenuItem(&data), 0);
  EXPECT_EQ(Calls(), std::vector<std::string>{"cfg_get_whole_dial_menu_item(1632)"});
  for (int i = 0; i < 8; ++i) {
    EXPECT_STREQ(menu[i].index, expected[i]) << "entry " << i;
    EXPECT_EQ(std::string(menu[i].text), "entry " + std::to_string(i));
  }
  phonehost::ClearJournal();
  data.key_num = 9;
  // A number other than 8 is refused before the store is asked and, unlike a null record, without
  // a log line.
  EXPECT_EQ(phone()->GetDialMenuItem(&data), -1);
  EXPECT_TRUE(Calls().empty());
}

}  // namespace
