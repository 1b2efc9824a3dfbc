// Auto-provisioning bindings: items, limits and order of store calls, the staged custom
// parameters and their commit, and the in-memory run state.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/store.h"
#include "remote/AutopSetting.h"
#include "tests/support/HostFixture.h"

namespace {

// Checks how CAutopSetting moves provisioning values between records, the store and its own
// memory. A test seeds the store with cfg_set_string, calls the object, then compares the whole
// list from Calls() or reads the values back. Because seeding is journaled as well, a test that
// seeds and then checks the journal clears it in between. The object comes from GetInstance and
// keeps its staged record and run state between calls, so tests that depend on that state set or
// clear it themselves.
class AutopTest : public HostTest {
 protected:
  CAutopSetting* autop() { return CAutopSetting::GetInstance(); }
  // Reads through the same cfg_get_string the object uses, which adds a journal entry, so call it
  // only after the journal has been compared. An absent item comes back as the empty default.
  static std::string Stored(int item) {
    char text[1024];
    cfg_get_string(16, item, text, sizeof(text), "");
    return text;
  }
};

// (field, offset, width as declared, item, read limit): the AUTOP_STR table, in the getter's
// order. The declared layout is the device's: offsets and widths as its clients compile them.
struct FieldCase {
  const char* name;
  size_t offset;
  size_t width;
  size_t declared_offset;
  size_t declared_width;
  int item;
  // The size handed to cfg_get_string, terminator included: a limit of 12 gives back at most 11
  // characters.
  int limit;
};
#define AUTOP_FIELD(field, at, wide, item, limit) \
  {#field, offsetof(AUTOP_STR, field), sizeof(AUTOP_STR::field), at, wide, item, limit}
const FieldCase kAutopFields[] = {
    AUTOP_FIELD(server_url, 0, 256, 1, 256),    AUTOP_FIELD(user_name, 256, 64, 2, 64),
    AUTOP_FIELD(password, 320, 64, 3, 64),      AUTOP_FIELD(item16_text, 409, 64, 16, 64),
    AUTOP_FIELD(item17_text, 473, 76, 17, 12),  AUTOP_FIELD(item18_text, 549, 12, 18, 12),
};

TEST(AutopRecord, FieldsStandAtTheirOffsetsWithTheirDeclaredWidths) {
  for (const FieldCase& field : kAutopFields) {
    EXPECT_EQ(field.declared_offset, field.offset) << field.name;
    EXPECT_EQ(field.declared_width, field.width) << field.name;
  }
  EXPECT_EQ(561u, sizeof(AUTOP_STR));
}

// The offset counts bytes, hence the step through char*. The result is used as a C string, which
// holds only while the listed members are character arrays.
char* FieldOf(AUTOP_STR& data, const FieldCase& field) {
  return reinterpret_cast<char*>(&data) + field.offset;
}

// The expected calls are generated from the table, and the whole journal is compared, so an extra,
// missing or reordered read fails. The last argument, the default, is empty and therefore prints
// as nothing before the closing bracket.
TEST_F(AutopTest, GetterReadsEachItemWithItsLimitInRecordOrder) {
  AUTOP_STR data;
  ASSERT_EQ(0, autop()->GetAutopData(&data));
  std::vector<std::string> expected;
  for (const FieldCase& field : kAutopFields)
    expected.push_back("cfg_get_string(16, " + std::to_string(field.item) + ", " +
                       std::to_string(field.limit) + ", )");
  EXPECT_EQ(expected, Calls());
}

TEST_F(AutopTest, EveryFieldComesFromItsItemCutToItsLimit) {
  for (const FieldCase& field : kAutopFields)
    cfg_set_string(16, field.item, std::string(300, static_cast<char>('a' + field.item % 26)).c_str());
  AUTOP_STR data;
  memset(&data, 0x7f, sizeof(data));
  ASSERT_EQ(0, autop()->GetAutopData(&data));
  for (const FieldCase& field : kAutopFields) {
    EXPECT_EQ(std::string(field.limit - 1, static_cast<char>('a' + field.item % 26)),
              std::string(FieldOf(data, field)))
        << field.name;
  }
  // The reserved span, and item 17's bytes past its first 12, are not written.
  EXPECT_EQ(0x7f, static_cast<unsigned char>(data.reserved_384[0]));
  for (size_t i = kAutopItem17Used; i < sizeof(data.item17_text); ++i)
    EXPECT_EQ(0x7f, static_cast<unsigned char>(data.item17_text[i])) << i;
}

TEST_F(AutopTest, SetterStoresOnlyTheFirst12BytesOfItem17) {
  AUTOP_STR data;
  memset(&data, 0, sizeof(data));
  memset(data.item17_text, 'q', sizeof(data.item17_text) - 1);
  ASSERT_EQ(0, autop()->SetAutopData(&data));
  EXPECT_EQ(std::string(kAutopItem17Used, 'q'), Stored(17));
}

TEST_F(AutopTest, ServerUrlOf255CharactersComesBackWhole) {
  // 7 characters of scheme plus 248 make 255, the longest text that fits a limit of 256 with its
  // terminator.
  const std::string url = "http://" + std::string(248, 'h');
  ASSERT_EQ(255u, url.size());
  cfg_set_string(16, 1, url.c_str());
  AUTOP_STR data;
  ASSERT_EQ(0, autop()->GetAutopData(&data));
  EXPECT_EQ(url, data.server_url);
}

TEST_F(AutopTest, SetterWritesItem16LastThenSavesAndAnnounces) {
  AUTOP_STR data = {};
  strcpy(data.server_url, "http://prov.test");
  strcpy(data.user_name, "admin");
  strcpy(data.password, "pw");
  strcpy(data.item16_text, "sixteen");
  strcpy(data.item17_text, "seventeen");
  strcpy(data.item18_text, "eighteen");
  ASSERT_EQ(0, autop()->SetAutopData(&data));
  // Item 16 follows 17 and 18 here, unlike in the getter. The save has to come after the last
  // write to include it, and the broadcast comes last, so a listener that reads the items on
  // hearing it finds all six written.
  EXPECT_EQ(Calls(), (std::vector<std::string>{
                         "cfg_set_string(16, 1, http://prov.test)", "cfg_set_string(16, 2, admin)",
                         "cfg_set_string(16, 3, pw)", "cfg_set_string(16, 17, seventeen)",
                         "cfg_set_string(16, 18, eighteen)", "cfg_set_string(16, 16, sixteen)",
                         "cfg_save(16)", "ipc_broadcast(1, 16, 0, 0)"}));
}

// Both SetAutopCustomData overloads log the same text, and the two-argument one refuses when
// either pointer is null. Five calls thus give five log lines and no cfg_ entry at all.
TEST_F(AutopTest, NullRecordsAreLoggedAndTouchNothing) {
  EXPECT_EQ(-1, autop()->GetAutopData(nullptr));
  EXPECT_EQ(-1, autop()->SetAutopData(nullptr));
  EXPECT_EQ(-1, autop()->SetAutopCustomData(nullptr));
  EXPECT_EQ(-1, autop()->SetAutopCustomData(nullptr, "pw"));
  EXPECT_EQ(-1, autop()->SetAutopCustomData("user", nullptr));
  EXPECT_EQ(Calls(), (std::vector<std::string>{
                         "rl_log_err(GetAutopData failed, the buffer is NULL.)",
                         "rl_log_err(SetAutopData failed, the buffer is NULL.)",
                         "rl_log_err(SetAutopCustomData failed, the buffer is NULL.)",
                         "rl_log_err(SetAutopCustomData failed, the buffer is NULL.)",
                         "rl_log_err(SetAutopCustomData failed, the buffer is NULL.)"}));
  EXPECT_TRUE(phonehost::ListLive().empty());
}

TEST_F(AutopTest, CommitKeepsThePreviousValuesThenWritesTheStagedOnes) {
  cfg_set_string(16, 1, "http://old.test");
  cfg_set_string(16, 2, "old-user");
  cfg_set_string(16, 3, "old-pw");
  cfg_set_string(16, 32, "old-32");
  cfg_set_string(16, 33, "old-33");
  AUTOP_CUSTOMED_PARAMS_LIST_T params = {};
  strcpy(params.server_url, "http://new.test");
  strcpy(params.user_name, "u0");
  strcpy(params.item32_text, "new-32");
  strcpy(params.item33_text, "new-33");
  ASSERT_EQ(0, autop()->SetAutopCustomData(&params));
  // Replaces just the user and password of the record staged before: "u0" becomes "new-user" and
  // the empty password "new-pw". In the opposite order the full record would overwrite the pair.
  ASSERT_EQ(0, autop()->SetAutopCustomData("new-user", "new-pw"));
  // Drops the seeding writes, leaving only the commit's own calls to compare.
  phonehost::ClearJournal();
  ASSERT_EQ(0, autop()->SaveAutopCustomData());
  // All five current values are read and copied to items 1280 to 1284 before items 1, 2, 3, 32 and
  // 33 are overwritten. Writing first would lose the old values. A single save at the end covers
  // both groups.
  EXPECT_EQ(Calls(), (std::vector<std::string>{
                         "cfg_get_string(16, 1, 256, )", "cfg_get_string(16, 2, 64, )",
                         "cfg_get_string(16, 3, 64, )", "cfg_get_string(16, 32, 64, )",
                         "cfg_get_string(16, 33, 64, )",
                         "cfg_set_string(16, 1280, http://old.test)",
                         "cfg_set_string(16, 1281, old-user)", "cfg_set_string(16, 1282, old-pw)",
                         "cfg_set_string(16, 1283, old-32)", "cfg_set_string(16, 1284, old-33)",
                         "cfg_set_string(16, 1, http://new.test)",
                         "cfg_set_string(16, 2, new-user)", "cfg_set_string(16, 3, new-pw)",
                         "cfg_set_string(16, 32, new-32)", "cfg_set_string(16, 33, new-33)",
                         "cfg_save(16)"}));
  // The staged values stay staged: a second commit keeps the new ones as "previous".
  ASSERT_EQ(0, autop()->SaveAutopCustomData());
  // The second commit read "new-user" from item 2 and copied it to 1281, so "old-user" is now gone
  // from both places: only one earlier generation is kept.
  EXPECT_EQ("new-user", Stored(1281));
  EXPECT_EQ("new-user", Stored(2));
}

TEST_F(AutopTest, StagedUserAndPasswordAreCutTo63Characters) {
  // One text far over the limit and one exactly a character over it: 64 characters need 65 bytes
  // with the terminator.
  const std::string user(200, 'u');
  const std::string password(64, 'p');
  // The staged record belongs to the shared instance, so values left by another test are wiped
  // before this one looks at it.
  memset(&autop()->custom_params, 0, sizeof(autop()->custom_params));
  strcpy(autop()->custom_params.item32_text, "kept");
  ASSERT_EQ(0, autop()->SetAutopCustomData(user.c_str(), password.c_str()));
  EXPECT_EQ(std::string(63, 'u'), autop()->custom_params.user_name);
  EXPECT_EQ(std::string(63, 'p'), autop()->custom_params.password);
  EXPECT_STREQ("kept", autop()->custom_params.item32_text);  // the other fields stay
  EXPECT_EQ('\0', autop()->custom_params.item32_text[4]);
}

TEST_F(AutopTest, RunTypeAndStateLiveInMemoryOnly) {
  autop()->SetAutopRunType(3);
  autop()->SetAutopRunningState(-7);
  EXPECT_EQ(3, autop()->GetAutopRunType());
  EXPECT_EQ(-7, autop()->GetAutopRunningState());
  // Neither the setters nor the getters may reach the store, the log or the bus, since any such
  // call would be journaled.
  EXPECT_TRUE(Calls().empty());
  // The instance holds on to these values, so they are put back to 0 for whichever test runs next.
  autop()->SetAutopRunType(0);
  autop()->SetAutopRunningState(0);
}

// The text is cut at the first \r or \n, not stripped at its ends: whatever follows a break is
// lost, and a leading break leaves an empty string.
TEST_F(AutopTest, TrimCrlfCutsAtTheFirstLineBreak) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"http://a.test\r\n", "http://a.test"},
      {"first\nsecond", "first"},
      {"\r\nhttp://a.test", ""},
      {"no break", "no break"},
      {"", ""},
  };
  for (const auto& c : cases) {
    char text[64];
    // StrTrimCRLF edits its argument, and a string literal must not be written to, so each case is
    // copied into an array first.
    strcpy(text, c.in);
    // Compares addresses, not text: the caller gets its own pointer back.
    EXPECT_EQ(text, autop()->StrTrimCRLF(text));
    EXPECT_STREQ(c.out, text) << c.in;
  }
  phonehost::ClearJournal();
  EXPECT_EQ(nullptr, autop()->StrTrimCRLF(nullptr));
  EXPECT_EQ(Calls(), (std::vector<std::string>{
                         "rl_log_err(StrTrimCRLF failed, input pSrcStr is NULL.)"}));
}

}  // namespace
