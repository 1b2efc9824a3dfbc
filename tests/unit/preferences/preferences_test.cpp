// Phone preferences: per record its items, families, limits and defaults on getter and setter;
// SNTP's enable rule, the volume triples, the model's two items, the language moves, the
// lists, reset and provisioning requests, and the null checks.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "host/phonehost.h"
#include "platform/runtime.h"
#include "platform/store.h"
#include "settings/PhoneSetting.h"
#include "tests/support/HostFixture.h"
#include "tests/unit/network/FieldTable.h"
#include "tests/unit/network/ForcedResults.h"

namespace {

using fields::Step;

// Called from the captureless lambdas of the table as well as from the tests directly.
CPhoneSetting* Phone() { return CPhoneSetting::GetInstance(); }

// Same layout as in the network tests: a type-erased getter and setter, the record's size, and the
// calls each must leave in the journal.
struct RecordCase {
  const char* name;
  // Sets how many raw bytes a test hands over as the record, so it has to match the type used in
  // the row's steps.
  size_t size;
  int (*get)(void*);
  int (*set)(void*);  // null when the library has no setter
  // Field steps only; the loops over it use def and limit without testing for a null field.
  std::vector<Step> getter;
  // Left empty where set is null. Otherwise it ends with the save, written as a literal CALL_STEP
  // line.
  std::vector<Step> setter;
};

// Without it gtest would print a failing row as raw bytes.
std::ostream& operator<<(std::ostream& out, const RecordCase& c) { return out << c.name; }

// Wraps getters and setters alike. Record must be the type named in the row's sizeof, because the
// cast from void* is not checked.
#define OP(Record, Fn) [](void* r) { return Phone()->Fn(static_cast<Record*>(r)); }
// The record setters in this table end with this line alone; there is no constant for a broadcast
// because none of them sends one.
const char* const kSave26 = "cfg_save(26)";

// Rows that use TEXT_STEP state the limit and default themselves: the LDAP row's text_12 is read
// with limit 12 and falls back to "500". The Pin row borrows the login record but lists only
// password, taken from item 1282 and not from 322 as in the Login row.
const RecordCase kRecords[] = {
    // The setter has rules of its own (SntpTest below).
    {"Sntp", sizeof(SETTING_SNTP_STR), OP(SETTING_SNTP_STR, GetSntpData), nullptr,
     {WIDE_STEP(SETTING_SNTP_STR, enable, "cfg", 26, 72),
      WIDE_STEP(SETTING_SNTP_STR, text_64, "cfg", 26, 64),
      WIDE_STEP(SETTING_SNTP_STR, text_65, "cfg", 26, 65),
      WIDE_STEP(SETTING_SNTP_STR, text_66, "cfg", 26, 66),
      WIDE_STEP(SETTING_SNTP_STR, text_67, "cfg", 26, 67),
      WIDE_STEP(SETTING_SNTP_STR, text_68, "cfg", 26, 68)},
     {}},
    {"Datetime", sizeof(SETTING_DATETIME_STR), OP(SETTING_DATETIME_STR, GetDatetimeFormat),
     OP(SETTING_DATETIME_STR, SetDatetimeFormat),
     {WIDE_STEP(SETTING_DATETIME_STR, text_33, "cfg", 26, 33),
      WIDE_STEP(SETTING_DATETIME_STR, text_34, "cfg", 26, 34)},
     {WIDE_STEP(SETTING_DATETIME_STR, text_33, "cfg", 26, 33),
      WIDE_STEP(SETTING_DATETIME_STR, text_34, "cfg", 26, 34), CALL_STEP(kSave26)}},
    {"Backlight", sizeof(SETTING_BKLIGHT_STR), OP(SETTING_BKLIGHT_STR, GetBacklight),
     OP(SETTING_BKLIGHT_STR, SetBacklight),
     {WIDE_STEP(SETTING_BKLIGHT_STR, text_80, "cfg", 26, 80),
      WIDE_STEP(SETTING_BKLIGHT_STR, text_81, "cfg", 26, 81)},
     {WIDE_STEP(SETTING_BKLIGHT_STR, text_80, "cfg", 26, 80),
      WIDE_STEP(SETTING_BKLIGHT_STR, text_81, "cfg", 26, 81), CALL_STEP(kSave26)}},
    {"Login", sizeof(SETTING_LOGIN_STR), OP(SETTING_LOGIN_STR, GetLoginInfo),
     OP(SETTING_LOGIN_STR, SetLoginInfo),
     {WIDE_STEP(SETTING_LOGIN_STR, user_name, "cfg", 26, 321),
      WIDE_STEP(SETTING_LOGIN_STR, password, "cfg", 26, 322)},
     {WIDE_STEP(SETTING_LOGIN_STR, user_name, "cfg", 26, 321),
      WIDE_STEP(SETTING_LOGIN_STR, password, "cfg", 26, 322), CALL_STEP(kSave26)}},
    {"Pin", sizeof(SETTING_LOGIN_STR), OP(SETTING_LOGIN_STR, GetPinInfo), nullptr,
     {WIDE_STEP(SETTING_LOGIN_STR, password, "cfg", 26, 1282)},
     {}},
    // Read through cfg_, written through setting_.
    {"RingTone", sizeof(SETTING_RINGTONE_STR), OP(SETTING_RINGTONE_STR, GetRingToneType),
     OP(SETTING_RINGTONE_STR, SetRingToneType),
     {WIDE_STEP(SETTING_RINGTONE_STR, ring_tone, "cfg", 26, 224)},
     {WIDE_STEP(SETTING_RINGTONE_STR, ring_tone, "setting", 26, 224), CALL_STEP(kSave26)}},
    {"LDAP", sizeof(LDAP_STR), OP(LDAP_STR, GetLDAPSetting), nullptr,
     {TEXT_STEP(LDAP_STR, text_12, "cfg", 21, 12, 12, "500"),
      TEXT_STEP(LDAP_STR, text_13, "cfg", 21, 13, 12, "0"),
      TEXT_STEP(LDAP_STR, text_15, "cfg", 21, 15, 12, "0"),
      TEXT_STEP(LDAP_STR, text_16, "cfg", 21, 16, 128, "")},
     {}},
    {"OpenDoorLCD", sizeof(OPENDOOR_LCD_MSG), OP(OPENDOOR_LCD_MSG, GetOpenDoorLCDMsg), nullptr,
     {TEXT_STEP(OPENDOOR_LCD_MSG, opened_text, "cfg", 26, 1045, 64, "Door Opened"),
      TEXT_STEP(OPENDOOR_LCD_MSG, unauthorized_text, "cfg", 26, 1046, 64, "Unauthorized")},
     {}},
};
#undef OP

// Gives each table row a test run on the host fixture, with the row available through GetParam().
class PreferenceRecordTest : public HostTest, public ::testing::WithParamInterface<RecordCase> {};

// Unique for each section and item. The longest in this table is "s26i1282", eight characters,
// which still fits the limit of 12 used by the LDAP row; a longer pattern could be cut there and
// fail.
std::string StoredValue(const Step& step) {
  return "s" + std::to_string(step.section) + "i" + std::to_string(step.item);
}

// The store is empty here, so only the calls matter. Comparing all of them also shows that the
// getter does not write or log.
TEST_P(PreferenceRecordTest, GetterReadsItsItemsInOrderWithFamilyLimitAndDefault) {
  const RecordCase& c = GetParam();
  std::vector<unsigned char> record(c.size, 0);
  ASSERT_EQ(c.get(record.data()), 0);
  EXPECT_EQ(Calls(), fields::GetterCalls(c.getter));
}

TEST_P(PreferenceRecordTest, EmptyStoreGivesEveryDefault) {
  const RecordCase& c = GetParam();
  // The fill is not zero, so a field that the getter passes over cannot be mistaken for an empty
  // default.
  std::vector<unsigned char> record(c.size, 0x7f);
  ASSERT_EQ(c.get(record.data()), 0);
  for (const Step& step : c.getter)
    EXPECT_EQ(fields::FieldText(record.data(), step), step.def) << step.field;
}

// Runs the getter twice on one record, first with short texts to prove the mapping, then with long
// ones to prove the cut.
TEST_P(PreferenceRecordTest, EveryFieldComesFromItsOwnItemCutToItsLimit) {
  const RecordCase& c = GetParam();
  for (const Step& step : c.getter)
    cfg_set_string(step.section, step.item, StoredValue(step).c_str());
  // Zeroed, because this half checks which item reaches which field, not whether the getter
  // terminates its texts.
  std::vector<unsigned char> record(c.size, 0);
  ASSERT_EQ(c.get(record.data()), 0);
  for (const Step& step : c.getter)
    EXPECT_EQ(fields::FieldText(record.data(), step), StoredValue(step)) << step.field;

  const std::string long_text(600, 'x');
  // Overwrites the short values in the same items; the record still holds the first results, so
  // the second read must replace them.
  for (const Step& step : c.getter) cfg_set_string(step.section, step.item, long_text.c_str());
  ASSERT_EQ(c.get(record.data()), 0);
  // The limit includes the terminator, so a limit of 64 leaves 63 characters. The text is read
  // without a width so that the terminator alone ends it.
  for (const Step& step : c.getter)
    EXPECT_EQ(std::string(fields::At(record.data(), step)), std::string(step.limit - 1, 'x'))
        << step.field;
}

// Checks three things on one store: the calls of a normal write, the reading back, and a write
// from fields without terminators.
TEST_P(PreferenceRecordTest, SetterWritesItsItemsInOrderThenSavesWithoutABroadcast) {
  const RecordCase& c = GetParam();
  // Skips rows such as Sntp, whose setter exists but depends on the value of enable and so cannot
  // be described by a fixed list of steps.
  if (c.set == nullptr) GTEST_SKIP() << "no setter";
  std::vector<unsigned char> record(c.size, 0);
  // Gives each field its own name as text, at most its width less one, which leaves space for the
  // terminator and lets the getter return it uncut.
  fields::FillDistinct(record.data(), c.setter);
  ASSERT_EQ(c.set(record.data()), 0);
  // Compared before the calls below add lines of their own to the journal.
  EXPECT_EQ(Calls(), fields::SetterCalls(c.setter, record.data()));

  // What was written reads back; a field filled to its last byte goes out whole, no further.
  std::vector<unsigned char> back(c.size, 0);
  ASSERT_EQ(c.get(back.data()), 0);
  // Getter and setter may use different families, as for the ring tone, so this also shows that a
  // value written through one is found through the other.
  for (const Step& step : c.getter)
    EXPECT_EQ(fields::FieldText(back.data(), step), fields::FieldText(record.data(), step));
  // One byte longer than the record and filled with 'y' throughout. No terminator stops a setter
  // that goes beyond the last field, and the spare byte would lengthen the stored text.
  std::vector<unsigned char> full(c.size + 1, 'y');
  ASSERT_EQ(c.set(full.data()), 0);
  for (const Step& step : c.setter) {
    // The save line is not a field and has nothing to read back.
    if (step.field == nullptr) continue;
    // Roomy enough that the text cannot be cut here, so an overrun would stay visible.
    char stored[1024];
    cfg_get_string(step.section, step.item, stored, sizeof(stored), "");
    // The whole width counts, with no character lost to a terminator.
    EXPECT_EQ(std::string(stored), std::string(step.width, 'y')) << step.field;
  }
}

// Row names end up in the test names, so they must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Records, PreferenceRecordTest, ::testing::ValuesIn(kRecords),
                         [](const auto& info) { return std::string(info.param.name); });

// For operations that do not fit the table: conditional writes, nullable arguments, plain numbers,
// lists and requests.
class PreferencesTest : public HostTest {};

TEST_F(PreferencesTest, NullArgumentsGiveTheirOwnLinesAndTouchNothing) {
  // The initializer below makes the calls, in the order of its rows, before the loop looks at the
  // results. The journal can therefore be compared once at the end.
  struct Case {
    int result;
    const char* line;
  } cases[] = {
      {Phone()->GetTimeZoneList(nullptr), "GetTimeZoneList failed, the buffer is NULL."},
      {Phone()->GetSntpData(nullptr), "GetSntpData failed, the buffer is NULL."},
      {Phone()->SetSntpData(nullptr), "SetSntpData failed, the buffer is NULL."},
      {Phone()->GetDatetimeFormat(nullptr), "GetDatetimeFormat failed, the buffer is NULL."},
      {Phone()->SetDatetimeFormat(nullptr), "SetDatetimeFormat failed, the buffer is NULL."},
      {Phone()->GetBacklight(nullptr), "GetBacklight failed, the buffer is NULL."},
      {Phone()->SetBacklight(nullptr), "SetBacklight failed, the buffer is NULL."},
      {Phone()->GetLoginInfo(nullptr), "GetLoginInfo failed, the buffer is NULL."},
      {Phone()->SetLoginInfo(nullptr), "SetLoginInfo failed, the buffer is NULL."},
      {Phone()->GetPinInfo(nullptr), "GetPinInfo failed, the buffer is NULL."},
      {Phone()->GetLanguageList(nullptr), "GetLanguageList failed, the buffer is NULL."},
      {Phone()->GetLanguageType(nullptr), "GetLanguageType failed, the buffer is NULL."},
      {Phone()->SetLanguageType(nullptr), "SetLanguageType failed, the buffer is NULL."},
      {Phone()->SetFirstLanguage(nullptr, nullptr),
       "SetFirstLanguage failed,the pLangList or language is NULL."},
      {Phone()->GetRingToneType(nullptr), "GetRingToneType failed, the buffer is NULL."},
      {Phone()->SetRingToneType(nullptr), "SetRingToneType failed, the buffer is NULL."},
      {Phone()->GetPhoneModel(nullptr), "GetPhoneModel failed, the buffer is NULL."},
      {Phone()->SetPhoneModel(nullptr), "SetPhoneModel failed, the buffer is NULL."},
  };
  std::vector<std::string> expected;
  for (const Case& c : cases) {
    EXPECT_EQ(c.result, -1) << c.line;
    // The message for SetFirstLanguage has no space after its comma; the comparison is exact, so
    // the text must be kept as it is.
    expected.push_back(std::string("rl_log_err(") + c.line + ")");
  }
  EXPECT_EQ(Calls(), expected);

  // These three refuse without a word.
  phonehost::ClearJournal();
  // Callers of these three learn of the null pointer from the result alone, as nothing is logged.
  EXPECT_EQ(Phone()->GetLDAPSetting(nullptr), -1);
  EXPECT_EQ(Phone()->GetGreetMsg(nullptr), -1);
  EXPECT_EQ(Phone()->GetOpenDoorLCDMsg(nullptr), -1);
  EXPECT_TRUE(Calls().empty());
  // Clearing the journal is expected to leave the store alone, so this one check covers both
  // groups of calls.
  EXPECT_TRUE(phonehost::ListLive().empty());
}

// The null table passes two null pointers at once; here the list is valid, which shows that the
// language is checked by itself.
TEST_F(PreferencesTest, SetFirstLanguageRefusesANullLanguageWithAList) {
  LANGUAGE_LIST_T node = {};
  LANGUAGE_LIST_T* head = &node;
  EXPECT_EQ(Phone()->SetFirstLanguage(&head, nullptr), -1);
  // The list head must not have moved before the refusal.
  EXPECT_EQ(head, &node);
  EXPECT_EQ(Calls(), std::vector<std::string>{
                         "rl_log_err(SetFirstLanguage failed,the pLangList or language is NULL.)"});
}

// --- SNTP -----------------------------------------------------------------------------------

SETTING_SNTP_STR SntpRecord(const char* enable) {
  SETTING_SNTP_STR sntp;
  // Clears the whole record, so that fields not set below hold empty texts.
  memset(&sntp, 0, sizeof(sntp));
  strcpy(sntp.enable, enable);
  // Appears in none of the expected journals: a setter that wrote this field would add a line and
  // fail the comparison.
  strcpy(sntp.spare1, "spare");
  // Each of the five texts is different, so a swapped pair of items would show in the journal.
  strcpy(sntp.text_64, "pool.example");
  strcpy(sntp.text_65, "backup.example");
  strcpy(sntp.text_66, "66");
  strcpy(sntp.text_67, "67");
  strcpy(sntp.text_68, "68");
  return sntp;
}

// Two different messages: message 1 names the changed section 26, and message 2 with parameter 3
// is the line that SendStatusChangeMsg(3) produces in the network tests. Both follow the save.
const std::vector<std::string> kSntpTail = {"cfg_save(26)", "ipc_broadcast(1, 26, 0, 0)",
                                            "ipc_broadcast(2, 3, 0, 0)"};

// The enable is written through setting_, the other five through cfg_, although the getter reads
// all six through cfg_.
TEST_F(PreferencesTest, SntpEnabledWritesTheServersThenSavesAndBroadcastsTwice) {
  SETTING_SNTP_STR sntp = SntpRecord("1");
  ASSERT_EQ(Phone()->SetSntpData(&sntp), 0);
  std::vector<std::string> expected = {
      "setting_set_string(26, 72, 1)",           "cfg_set_string(26, 64, pool.example)",
      "cfg_set_string(26, 65, backup.example)", "cfg_set_string(26, 66, 66)",
      "cfg_set_string(26, 67, 67)",             "cfg_set_string(26, 68, 68)"};
  expected.insert(expected.end(), kSntpTail.begin(), kSntpTail.end());
  EXPECT_EQ(Calls(), expected);
}

// Only the exact text "1" counts as enabled. Spaces around it, a longer number or a word leave the
// five server and option items as they were, while the save and both broadcasts still happen.
TEST_F(PreferencesTest, SntpOtherwiseWritesOnlyTheEnableYetSavesAndBroadcasts) {
  for (const char* enable : {"0", "", " 1", "1 ", "11", "true"}) {
    // Each round expects a complete journal, so the lines of the previous one must not remain.
    phonehost::ClearJournal();
    SETTING_SNTP_STR sntp = SntpRecord(enable);
    ASSERT_EQ(Phone()->SetSntpData(&sntp), 0) << enable;
    // The enable goes out exactly as given, so " 1" is stored with its space although it does not
    // enable anything.
    std::vector<std::string> expected = {std::string("setting_set_string(26, 72, ") + enable + ")"};
    expected.insert(expected.end(), kSntpTail.begin(), kSntpTail.end());
    EXPECT_EQ(Calls(), expected) << "enable \"" << enable << "\"";
  }
  char server[64];
  // After all the rounds the server item still has no value, which confirms in the store what the
  // journals showed.
  cfg_get_string(26, 64, server, sizeof(server), "");
  EXPECT_STREQ(server, "");
}

// Differs from the status setters of the network settings, which hand the broadcast's result to
// the caller.
TEST_F(PreferencesTest, SntpSetterAnswersZeroWhateverTheBusSays) {
  forced::Force force(forced::g_broadcast, -1);
  SETTING_SNTP_STR sntp = SntpRecord("1");
  EXPECT_EQ(Phone()->SetSntpData(&sntp), 0);
}

// --- Volumes --------------------------------------------------------------------------------

struct VolumeCase {
  const char* channel;
  // Getter and setter have the same signature, so the tests can build the arguments for both in
  // the same way.
  int (CPhoneSetting::*get)(char*, char*, char*);
  int (CPhoneSetting::*set)(char*, char*, char*);
  // The order is not ascending: for the handset the second argument belongs to item 308 and the
  // third to 305. Sorting these numbers would break the match.
  int items[3];  // by argument position
};
// Each channel has three items of its own in section 26, none shared with another channel.
const VolumeCase kVolumes[] = {
    {"handset", &CPhoneSetting::GetHandsetVolume, &CPhoneSetting::SetHandsetVolume, {304, 308, 305}},
    {"headset", &CPhoneSetting::GetHeadsetVolume, &CPhoneSetting::SetHeadsetVolume, {291, 295, 292}},
    {"hands-free", &CPhoneSetting::GetHandfreeVolume, &CPhoneSetting::SetHandfreeVolume, {272, 276, 273}},
};
// Which of the three arguments are given.
const bool kArgumentPatterns[][3] = {
    {true, true, true}, {true, false, true}, {false, true, false}, {false, false, false}};

// Runs each channel with each pattern of null arguments. For the handset with the second one
// missing the journal must read 304 = 7, 305 = 9, then the forced save and the broadcast.
TEST_F(PreferencesTest, VolumeSettersWriteTheGivenArgumentsThenForceSaveAndBroadcast) {
  for (const VolumeCase& v : kVolumes) {
    for (const auto& given : kArgumentPatterns) {
      phonehost::ClearJournal();
      char values[3][12] = {"7", "8", "9"};
      char* args[3];
      std::vector<std::string> expected;
      for (int i = 0; i < 3; ++i) {
        // A null pointer means "leave this item alone", not an error, so no log line is expected
        // for it.
        args[i] = given[i] ? values[i] : nullptr;
        if (given[i])
          expected.push_back("cfg_set_string(26, " + std::to_string(v.items[i]) + ", " +
                             values[i] + ")");
      }
      // Expected even if all three arguments are null: a call that changes nothing still saves and
      // broadcasts. This is cfg_force_save, where the other setters here use cfg_save.
      expected.push_back("cfg_force_save(26)");
      expected.push_back("ipc_broadcast(1, 26, 0, 0)");
      // The brackets around the member access are required, since a call binds tighter than ->*.
      EXPECT_EQ((Phone()->*v.set)(args[0], args[1], args[2]), 0) << v.channel;
      EXPECT_EQ(Calls(), expected) << v.channel;
    }
  }
}

TEST_F(PreferencesTest, VolumeGettersFillTheGivenArgumentsAndSkipNullOnes) {
  for (const VolumeCase& v : kVolumes) {
    // Each item holds its own number, for example "v308", so that a mixed-up argument order is
    // seen in the values as well as in the calls.
    for (int i = 0; i < 3; ++i)
      cfg_set_string(26, v.items[i], ("v" + std::to_string(v.items[i])).c_str());
    for (const auto& given : kArgumentPatterns) {
      phonehost::ClearJournal();
      // The getters read with limit 12, so each row has one byte to spare.
      char values[3][13];
      memset(values, 'z', sizeof(values));
      char* args[3];
      std::vector<std::string> expected;
      for (int i = 0; i < 3; ++i) {
        // Null arguments must be skipped without a store call, which the expected list reflects by
        // having no line for them.
        args[i] = given[i] ? values[i] : nullptr;
        if (given[i])
          expected.push_back("cfg_get_string(26, " + std::to_string(v.items[i]) + ", 12, )");
      }
      // Zero even when nothing was asked for, so the result does not tell a caller whether a value
      // was delivered.
      EXPECT_EQ((Phone()->*v.get)(args[0], args[1], args[2]), 0) << v.channel;
      EXPECT_EQ(Calls(), expected) << v.channel;
      for (int i = 0; i < 3; ++i) {
        if (given[i]) {
          EXPECT_EQ(std::string(values[i]), "v" + std::to_string(v.items[i])) << v.channel;
        } else {
          // This row was not passed to the getter; its first byte would change only if a write to
          // the row before it ran over.
          EXPECT_EQ(values[i][0], 'z') << v.channel;
        }
      }
    }
  }
}

// Callers must provide 12 bytes for each argument, as the getter has no way to learn the real
// size.
TEST_F(PreferencesTest, VolumeTextsAreCutToTheirTwelveBytes) {
  // Fifteen digits in the headset's first item. The limit of 12 keeps the eleven digits 1 to 9, 0
  // and 1, and the terminator takes index 11.
  cfg_set_string(26, 291, "123456789012345");
  char first[13];
  memset(first, 'z', sizeof(first));
  ASSERT_EQ(Phone()->GetHeadsetVolume(first, nullptr, nullptr), 0);
  EXPECT_STREQ(first, "12345678901");
  // The first byte beyond the limit must keep its fill.
  EXPECT_EQ(first[12], 'z');
}

// --- Single values --------------------------------------------------------------------------

TEST_F(PreferencesTest, LanguageTypeGoesThroughSettingCallsOfItemZero) {
  // The size equals the getter's limit of 12; a longer name would not come back whole.
  char language[12] = "Deutsch";
  ASSERT_EQ(Phone()->SetLanguageType(language), 0);
  char back[12];
  memset(back, 'z', sizeof(back));
  ASSERT_EQ(Phone()->GetLanguageType(back), 0);
  EXPECT_STREQ(back, "Deutsch");
  // Section 26, item 0, through the setting_ family in both directions, with a save but no
  // broadcast.
  EXPECT_EQ(Calls(), (std::vector<std::string>{"setting_set_string(26, 0, Deutsch)",
                                               "cfg_save(26)",
                                               "setting_get_string(26, 0, 12, )"}));
}

// Setting the model and reading it back does not give the same text: the setter writes item 145 of
// section 26, while the getter reads item 1 of section 29.
TEST_F(PreferencesTest, ModelIsWrittenAsAPreferenceButReadFromTheDeviceStatus) {
  // Gives the getter's item a value that differs from the preferred one, so the test can tell
  // which of the two was read. This call is also the first line of the expected journal.
  cfg_set_string(29, 1, "reported model");
  char model[] = "preferred model";
  ASSERT_EQ(Phone()->SetPhoneModel(model), 0);
  char back[64];
  ASSERT_EQ(Phone()->GetPhoneModel(back), 0);
  EXPECT_STREQ(back, "reported model");
  EXPECT_EQ(Calls(), (std::vector<std::string>{"cfg_set_string(29, 1, reported model)",
                                               "cfg_set_string(26, 145, preferred model)",
                                               "cfg_save(26)", "cfg_get_string(29, 1, 64, )"}));
}

// Three plain integers. The defaults 1, 0 and 6 are passed with each read, so an unset item does
// not come out as zero for the reset mode or the log level.
TEST_F(PreferencesTest, NumbersHaveTheirDefaultsAndTheLogLevelIsSavedWithoutABroadcast) {
  EXPECT_EQ(Phone()->GetQuickResetMode(), 1);
  EXPECT_EQ(Phone()->GetOKToReset(), 0);
  EXPECT_EQ(Phone()->GetLogLevel(), 6);
  EXPECT_EQ(Phone()->SetLogLevel(3), 0);
  EXPECT_EQ(Phone()->GetLogLevel(), 3);
  // Sets both items to the opposite of their defaults, so a getter that returned its default
  // regardless would be caught.
  cfg_set_int(26, 1031, 0);
  cfg_set_int(26, 1035, 1);
  EXPECT_EQ(Phone()->GetQuickResetMode(), 0);
  EXPECT_EQ(Phone()->GetOKToReset(), 1);
  // The journal also holds the test's own cfg_set_int calls, in the position where they were made.
  EXPECT_EQ(Calls(), (std::vector<std::string>{
                         "cfg_get_int(26, 1031, 1)", "cfg_get_int(26, 1035, 0)",
                         "cfg_get_int(26, 160, 6)", "cfg_set_int(26, 160, 3)", "cfg_save(26)",
                         "cfg_get_int(26, 160, 6)", "cfg_set_int(26, 1031, 0)",
                         "cfg_set_int(26, 1035, 1)", "cfg_get_int(26, 1031, 1)",
                         "cfg_get_int(26, 1035, 0)"}));
}

// The enable is an int and the message a text of at most 63 characters; a disabled greeting still
// has its message read.
TEST_F(PreferencesTest, GreetingReadsTheMessageBeforeItsEnable) {
  GREET_MSG greet;
  // The enable must come out as 0 from the store's default, which a zeroed record could not prove.
  memset(&greet, 0x7f, sizeof(greet));
  ASSERT_EQ(Phone()->GetGreetMsg(&greet), 0);
  EXPECT_EQ(greet.enable, 0);
  EXPECT_STREQ(greet.message, "");
  EXPECT_EQ(Calls(), (std::vector<std::string>{"cfg_get_string(26, 1039, 64, )",
                                               "cfg_get_int(26, 1040, 0)"}));
  cfg_set_int(26, 1040, 1);
  cfg_set_string(26, 1039, "Welcome");
  ASSERT_EQ(Phone()->GetGreetMsg(&greet), 0);
  EXPECT_EQ(greet.enable, 1);
  EXPECT_STREQ(greet.message, "Welcome");
}

// Beyond the four texts, each remaining byte of the record has to be zero, including those the
// getter has no item for.
TEST_F(PreferencesTest, DirectorySettingsClearTheWholeRecordFirst) {
  LDAP_STR ldap;
  memset(&ldap, 0x7f, sizeof(ldap));
  ASSERT_EQ(Phone()->GetLDAPSetting(&ldap), 0);
  EXPECT_STREQ(ldap.text_12, "500");
  EXPECT_STREQ(ldap.text_13, "0");
  EXPECT_STREQ(ldap.text_15, "0");
  EXPECT_STREQ(ldap.text_16, "");
  const unsigned char* bytes = reinterpret_cast<const unsigned char*>(&ldap);
  // Pairs of start and end, each running from behind a text's terminator to the next field. "500"
  // takes four bytes with its terminator, "0" two and the empty text one. A changed default needs
  // its number here changed as well.
  const size_t text_ends[][2] = {{offsetof(LDAP_STR, text_12) + 4, offsetof(LDAP_STR, text_13)},
                                 {offsetof(LDAP_STR, text_13) + 2, offsetof(LDAP_STR, text_15)},
                                 {offsetof(LDAP_STR, text_15) + 2, offsetof(LDAP_STR, text_16)},
                                 {offsetof(LDAP_STR, text_16) + 1, sizeof(LDAP_STR)}};
  // Bytes ahead of the first text belong to no item and must be cleared too.
  for (size_t i = 0; i < offsetof(LDAP_STR, text_12); ++i) ASSERT_EQ(bytes[i], 0) << i;
  for (const auto& range : text_ends)
    for (size_t i = range[0]; i < range[1]; ++i) ASSERT_EQ(bytes[i], 0) << i;
}

// The login record is shared with GetLoginInfo, but only one of its fields belongs to this call.
TEST_F(PreferencesTest, PinFillsOnlyThePassword) {
  // Two different passwords in two items, so reading the login's 322 by mistake would be seen.
  cfg_set_string(26, 1282, "2468");
  cfg_set_string(26, 322, "login password");
  SETTING_LOGIN_STR login = {};
  // Must survive the call, so this getter may not clear the record first, unlike GetLDAPSetting.
  strcpy(login.user_name, "caller's own");
  ASSERT_EQ(Phone()->GetPinInfo(&login), 0);
  EXPECT_STREQ(login.user_name, "caller's own");
  EXPECT_STREQ(login.password, "2468");
}

TEST_F(PreferencesTest, CredentialsNeverReachTheLog) {
  SETTING_LOGIN_STR login = {};
  strcpy(login.user_name, "admin");
  strcpy(login.password, "login-secret");
  ASSERT_EQ(Phone()->SetLoginInfo(&login), 0);
  ASSERT_EQ(Phone()->GetLoginInfo(&login), 0);
  // Reuses the record; the PIN is read through a separate method and so needs its own check.
  ASSERT_EQ(Phone()->GetPinInfo(&login), 0);
  // Asks for log lines of three levels and expects none at all, rather than searching them for the
  // password.
  EXPECT_TRUE(Calls({"rl_log_err", "rl_log_info", "rl_log_debug"}).empty());
}

// --- Languages ------------------------------------------------------------------------------

// A caller's list built by hand, freed node by node.
class LanguageList {
 public:
  explicit LanguageList(const std::vector<std::string>& names) {
    // Points at the link to be filled next, first the head and then each node's next. An empty
    // list of names needs no special case and leaves head null.
    LANGUAGE_LIST_T** tail = &head;
    // Numbers the nodes by their starting position, so they can be recognized after a move.
    int id = 0;
    for (const std::string& name : names) {
      // Zeroed memory supplies the last node's null link and the terminator of a name that strncpy
      // has cut.
      auto* node = static_cast<LANGUAGE_LIST_T*>(calloc(1, sizeof(LANGUAGE_LIST_T)));
      node->id = id++;
      strncpy(node->name, name.c_str(), sizeof(node->name) - 1);
      *tail = node;
      tail = &node->next;
    }
  }
  // Starts from the current head, whatever order the nodes are in by then. The walk frees each
  // node once as long as the operation under test only relinks them.
  ~LanguageList() {
    while (head != nullptr) {
      // Taken before the node is freed, since its link may not be read afterwards.
      LANGUAGE_LIST_T* next = head->next;
      free(head);
      head = next;
    }
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const LANGUAGE_LIST_T* node = head; node != nullptr; node = node->next)
      names.push_back(node->name);
    return names;
  }
  // Shows which node is where, which names cannot do when a list holds the same name twice.
  std::vector<int> Ids() const {
    std::vector<int> ids;
    for (const LANGUAGE_LIST_T* node = head; node != nullptr; node = node->next)
      ids.push_back(node->id);
    return ids;
  }
  // Public because SetFirstLanguage needs its address to install a new head. The initializer runs
  // before the constructor's body, so tail starts out on a null link.
  LANGUAGE_LIST_T* head = nullptr;
};

// The match is moved, not swapped: with B, A, C and the language C the result is C, B, A. The
// comparison is exact in case and length, and an absent language gives -1 with the list unchanged.
TEST_F(PreferencesTest, SetFirstLanguageMovesTheFirstMatchToTheHead) {
  struct Case {
    const char* what;
    std::vector<std::string> list;
    const char* language;
    int result;
    std::vector<std::string> after;
  } cases[] = {
      {"middle", {"B", "A", "C"}, "A", 0, {"A", "B", "C"}},
      {"head", {"B", "A", "C"}, "B", 0, {"B", "A", "C"}},
      {"last", {"B", "A", "C"}, "C", 0, {"C", "B", "A"}},
      {"absent", {"B", "A", "C"}, "D", -1, {"B", "A", "C"}},
      {"empty list", {}, "A", -1, {}},
      {"only node", {"A"}, "A", 0, {"A"}},
      {"case differs", {"english", "English"}, "English", 0, {"English", "english"}},
      {"prefix is no match", {"B", "Eng"}, "English", -1, {"B", "Eng"}},
      {"first of two", {"B", "A", "C", "A"}, "A", 0, {"A", "B", "C", "A"}},
  };
  for (const Case& c : cases) {
    phonehost::ClearJournal();
    // A new list each round, because the operation changes the links.
    LanguageList list(c.list);
    // Copied into a writable buffer, as the parameter is a plain char*.
    char language[64];
    strcpy(language, c.language);
    EXPECT_EQ(Phone()->SetFirstLanguage(&list.head, language), c.result) << c.what;
    EXPECT_EQ(list.Names(), c.after) << c.what;
    std::vector<std::string> logged;
    // A language that is not found is logged with its name in quotes; a successful move leaves the
    // journal empty.
    if (c.result != 0)
      logged.push_back(std::string("rl_log_err(SetFirstLanguage failed,Language List has no \"") +
                       c.language + "\" language.)");
    EXPECT_EQ(Calls(), logged) << c.what;  // no store access either way
  }
}

TEST_F(PreferencesTest, SetFirstLanguageKeepsTheNodesThemselves) {
  LanguageList list({"B", "A", "C"});
  // Remembers the address of the node that is about to move.
  LANGUAGE_LIST_T* a = list.head->next;
  char language[] = "A";
  ASSERT_EQ(Phone()->SetFirstLanguage(&list.head, language), 0);
  // The same address at the head shows that the node was relinked, not that names were copied
  // between nodes or a new one was made.
  EXPECT_EQ(list.head, a);
  // A had id 1 and B had id 0, so after the move the ids read 1, 0, 2.
  EXPECT_EQ(list.Ids(), (std::vector<int>{1, 0, 2}));
}

// The names of a shipped data file ("id<TAB>...<TAB>name" lines, already in id order).
std::vector<std::string> DataNames(const std::string& file) {
  // PS_SOURCE_DIR has to be defined as a string by the build. If the file cannot be opened, the
  // loop ends at once and the result is empty.
  std::ifstream in(std::string(PS_SOURCE_DIR) + "/host/data/" + file);
  std::vector<std::string> names;
  std::string line;
  // Skips blank lines and those starting with '#', then takes what follows the last tab. In a line
  // without a tab, rfind gives npos and adding one wraps to 0, so the whole line is the name.
  while (std::getline(in, line))
    if (!line.empty() && line[0] != '#') names.push_back(line.substr(line.rfind('\t') + 1));
  return names;
}

// For lists handed out by the library, whose nodes are released with rl_free; the hand-built
// LanguageList uses free to match its calloc. The head must not be used after this call.
template <class Node>
std::vector<std::string> NamesAndFree(Node* head) {
  std::vector<std::string> names;
  while (head != nullptr) {
    // Both the link and the name are read before the node is released.
    Node* next = head->next;
    names.push_back(head->name);
    rl_free(head);
    head = next;
  }
  return names;
}

TEST_F(PreferencesTest, LanguageListIsAFreshCopyOfTheShippedLanguages) {
  LANGUAGE_LIST_T* first = nullptr;
  LANGUAGE_LIST_T* second = nullptr;
  // The operation is handed the head pointer's address, typed as a node.
  ASSERT_EQ(Phone()->GetLanguageList(reinterpret_cast<LANGUAGE_LIST_T*>(&first)), 0);
  // Asked for a second time before the first list is touched, so the two can be compared.
  ASSERT_EQ(Phone()->GetLanguageList(reinterpret_cast<LANGUAGE_LIST_T*>(&second)), 0);
  ASSERT_NE(first, nullptr);
  // Different heads mean that the caller owns its nodes and does not share them.
  EXPECT_NE(first, second);
  EXPECT_EQ(Calls(), (std::vector<std::string>{"cfg_get_lang_list(49)", "cfg_get_lang_list(49)"}));
  const std::vector<std::string> shipped = DataNames("languages.txt");
  // Guards against a data file that is missing or too short for the reordering below to mean
  // anything.
  ASSERT_GE(shipped.size(), 2u);
  EXPECT_EQ(first->id, 0);
  // The caller may reorder its own copy without touching the next one.
  char german[] = "Deutsch";
  ASSERT_EQ(Phone()->SetFirstLanguage(&first, german), 0);
  // The moved language now leads the first copy, which is freed by the same call.
  EXPECT_EQ(NamesAndFree(first)[0], "Deutsch");
  // Still in file order, so the move in the first copy did not reach this one.
  EXPECT_EQ(NamesAndFree(second), shipped);
}

TEST_F(PreferencesTest, TimeZoneListIsAFreshCopyOfTheShippedZones) {
  TIMEZONE_LIST_T* head = nullptr;
  ASSERT_EQ(Phone()->GetTimeZoneList(reinterpret_cast<TIMEZONE_LIST_T*>(&head)), 0);
  EXPECT_EQ(Calls(), std::vector<std::string>{"cfg_get_timezone_list()"});
  ASSERT_NE(head, nullptr);
  std::vector<int> ids;
  // Collected first, because NamesAndFree releases the nodes.
  for (const TIMEZONE_LIST_T* node = head; node != nullptr; node = node->next) ids.push_back(node->id);
  const std::vector<std::string> names = NamesAndFree(head);
  EXPECT_EQ(names, DataNames("timezones.txt"));
  // The comparison with the file would also pass if both were cut short together; this sets a
  // minimum size.
  EXPECT_GT(names.size(), 300u);
  EXPECT_EQ(names[0], "UTC");
  EXPECT_NE(std::find(names.begin(), names.end(), "Europe/Berlin"), names.end());
  // The ids must count up from 0 without gaps, matching each zone's position in the list.
  for (size_t i = 0; i < ids.size(); ++i) ASSERT_EQ(ids[i], static_cast<int>(i));
}

// --- Requests to the host -------------------------------------------------------------------

TEST_F(PreferencesTest, ResetToFactoryHandsOnTheStoresResult) {
  // Without a forced value the answer is the host's own.
  EXPECT_EQ(Phone()->ResetToFactory(), 0);
  for (int result : {-1, 5}) {
    // Value 5 beside -1 shows that the result is not reduced to success or failure. The force ends
    // with each round.
    forced::Force force(forced::g_reset, result);
    EXPECT_EQ(Phone()->ResetToFactory(), result);
  }
  // Three lines for three calls: a forced answer replaces only the result, and the call itself
  // still goes through.
  EXPECT_EQ(Calls(), (std::vector<std::string>{"cfg_reset_to_factory()", "cfg_reset_to_factory()",
                                               "cfg_reset_to_factory()"}));
}

TEST_F(PreferencesTest, RunAutopSendsTheProvisioningRequestAndTouchesNoStore) {
  std::vector<phonehost::BusMessage> heard;
  // The listener holds a reference to heard, so it must be removed before that vector goes out of
  // scope.
  const int handle = phonehost::AddListener([&](const phonehost::BusMessage& m) { heard.push_back(m); });
  // Without an argument the parameter defaults to 3, as the first journal line shows.
  Phone()->RunAutop();
  Phone()->RunAutop(1);
  phonehost::RemoveListener(handle);
  // The journal gives target 3 first, then message 5 and the parameter.
  EXPECT_EQ(Calls(), (std::vector<std::string>{"ipc_send(3, 5, 3, 0, 0)", "ipc_send(3, 5, 1, 0, 0)"}));
  ASSERT_EQ(heard.size(), 2u);
  for (const auto& m : heard) {
    // Addressed to one target with ipc_send, unlike the broadcasts that announce changed settings.
    EXPECT_FALSE(m.broadcast);
    EXPECT_EQ(m.target, 3u);
    EXPECT_EQ(m.message, 5u);
  }
  EXPECT_EQ(heard[0].param1, 3u);
  EXPECT_EQ(heard[1].param1, 1u);
  EXPECT_TRUE(phonehost::ListLive().empty());
}

}  // namespace
