// Key defaults in section 39: the items read, what a key without a default leaves, the cut.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/store.h"
#include "settings/PhoneSetting.h"
#include "tests/support/HostFixture.h"

namespace {

// Checks that a key's default type and default account come from two items of section 39, two
// apart, and that each lookup fills its own field of the caller's record. Both lookups take the
// key number from the record itself, and the journal is cleared before a lookup so that earlier
// store calls do not count. A key without a default counts as success without a store call; a null
// record is an error with its own log line.
class KeyDefaultsTest : public HostTest {
 protected:
  CPhoneSetting* phone() { return CPhoneSetting::GetInstance(); }
};

TEST_F(KeyDefaultsTest, TypeAndAccountItems) {
  struct Case {
    int key;
    int type_item;
  };
  // Within a run the items lie 16 apart: 35 is three keys after 32, so 4352 + 3 * 16 = 4400.
  for (const Case& c : {Case{48, 4864}, Case{40, 4096}, Case{35, 4400}, Case{19, 4688}, Case{57, 5008}}) {
    DEFAULT_DATA_T data;
    memset(&data, 'x', sizeof(data));
    data.key_num = c.key;
    phonehost::ClearJournal();
    ASSERT_EQ(phone()->GetDefaultType(&data), 0);
    EXPECT_EQ(Calls(), std::vector<std::string>{"cfg_get_string(39, " + std::to_string(c.type_item) + ", 12, )"});
    EXPECT_STREQ(data.type, "");
    EXPECT_EQ(data.account[0], 'x') << "the type lookup leaves the account alone";
    phonehost::ClearJournal();
    ASSERT_EQ(phone()->GetDefaultAccount(&data), 0);
    EXPECT_EQ(Calls(), std::vector<std::string>{"cfg_get_string(39, " + std::to_string(c.type_item + 2) + ", 64, )"});
  }
}

TEST_F(KeyDefaultsTest, KeysWithoutDefaultLeaveTheRecord) {
  for (int key : {22, 30, 39, 64, 58, 16, -5}) {
    DEFAULT_DATA_T data;
    memset(&data, 'x', sizeof(data));
    data.key_num = key;
    // Copied after key_num is set, so the comparison below covers the whole record.
    const DEFAULT_DATA_T before = data;
    phonehost::ClearJournal();
    EXPECT_EQ(phone()->GetDefaultType(&data), 0);
    EXPECT_EQ(phone()->GetDefaultAccount(&data), 0);
    EXPECT_EQ(memcmp(&data, &before, sizeof(data)), 0) << key;
    EXPECT_TRUE(Calls().empty()) << key;
  }
}

TEST_F(KeyDefaultsTest, LongTypeIsCutAndNullIsRefused) {
  // The field holds 12 bytes with its terminator, so 11 of these 15 digits remain.
  cfg_set_string(39, 4864, "123456789012345");
  cfg_set_string(39, 4866, "account one");
  DEFAULT_DATA_T data = {};
  data.key_num = 48;
  ASSERT_EQ(phone()->GetDefaultType(&data), 0);
  EXPECT_STREQ(data.type, "12345678901");
  ASSERT_EQ(phone()->GetDefaultAccount(&data), 0);
  EXPECT_STREQ(data.account, "account one");
  phonehost::ClearJournal();
  EXPECT_EQ(phone()->GetDefaultType(nullptr), -1);
  EXPECT_EQ(phone()->GetDefaultAccount(nullptr), -1);
  EXPECT_EQ(Calls(), (std::vector<std::string>{"rl_log_err(GetDefaultType failed, the buffer is NULL.)",
                                               "rl_log_err(GetDefaultAccount failed, the buffer is NULL.)"}));
}

}  // namespace
