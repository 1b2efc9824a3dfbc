// Account bindings: items, defaults, limits, checks, order of store calls, save and broadcast.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/store.h"
#include "settings/AccountSetting.h"
#include "tests/support/HostFixture.h"

namespace {

// Checks the account bindings from two sides: the values that land in the records and the journal
// of calls made on the way. One table of field descriptions drives the tests of defaults and item
// numbers, while expected call lists are spelled out in full because their order is part of the
// contract. Seeding the store is journalled as well, so a test that seeds and then compares calls
// clears the journal in between.
class AccountTest : public HostTest {
 protected:
  // Looked up on every use instead of being cached, so no test keeps a pointer across
  // ReleaseInstance.
  CAccountSetting* accounts() { return CAccountSetting::GetInstance(); }
};

// Ties one ACCOUNT_DATA field, found by its byte offset, to its store item; `text` decides whether
// TextAt or IntAt reads it.
struct FieldCase {
  const char* name;
  size_t offset;
  bool text;
  int item;
  int default_int;  // texts default to ""
};

// The stringized field name labels a failure, and offsetof lets the table follow a change of
// record layout.
#define INT_CASE(field, item, def) {#field, offsetof(ACCOUNT_DATA, field), false, item, def}
#define TEXT_CASE(field, item) {#field, offsetof(ACCOUNT_DATA, field), true, item, 0}
// INT_CASE(server_1_port, 18, 5060) gives the name "server_1_port", the field's offset, false, 18
// and 5060. A field added to the record needs a row here to be covered by the table-driven tests.
const FieldCase kAccountFields[] = {
    INT_CASE(value_1, 1, 0),          TEXT_CASE(text_2, 2),
    TEXT_CASE(text_3, 3),             TEXT_CASE(text_5, 5),
    TEXT_CASE(text_4, 4),             TEXT_CASE(text_6, 6),
    TEXT_CASE(server_1_address, 16),  INT_CASE(server_1_port, 18, 5060),
    TEXT_CASE(server_2_address, 17),  INT_CASE(server_2_port, 19, 5060),
    INT_CASE(value_32, 32, 0),        TEXT_CASE(server_3_address, 33),
    INT_CASE(server_3_port, 34, 5060), TEXT_CASE(server_4_address, 35),
    INT_CASE(server_4_port, 36, 5060), INT_CASE(value_64, 64, 0),
};

// Copying the bytes out avoids reading an int32_t through a pointer that was cast from another
// type.
int32_t IntAt(const ACCOUNT_DATA& data, size_t offset) {
  int32_t value;
  memcpy(&value, reinterpret_cast<const char*>(&data) + offset, sizeof(value));
  return value;
}
// Callers use the result as a C string, so the field must hold a terminator.
const char* TextAt(const ACCOUNT_DATA& data, size_t offset) {
  return reinterpret_cast<const char*>(&data) + offset;
}

TEST_F(AccountTest, EmptyStoreGivesTheDefaultsAndTheAskedIndex) {
  ACCOUNT_DATA data;
  // The filler exposes a field the getter skips: an untouched int would read 0x7f7f7f7f, and an
  // untouched text would not be empty.
  memset(&data, 0x7f, sizeof(data));
  ASSERT_EQ(accounts()->GetAccountData(1, &data), 0);
  EXPECT_EQ(data.account_index, 1);
  for (const FieldCase& field : kAccountFields) {
    if (field.text) {
      EXPECT_STREQ(TextAt(data, field.offset), "") << field.name;
    } else {
      EXPECT_EQ(IntAt(data, field.offset), field.default_int) << field.name;
    }
  }
}

TEST_F(AccountTest, EveryFieldReadsItsOwnItemOfTheAccountSection) {
  for (const FieldCase& field : kAccountFields) {
    if (field.text) {
      // Each value is built from its item number, so item 16 holds "v16" and item 18 holds 1018.
      // Two fields with swapped items would therefore both fail.
      cfg_set_string(1, field.item, (std::string("v") + std::to_string(field.item)).c_str());
    } else {
      cfg_set_int(1, field.item, 1000 + field.item);
    }
  }
  cfg_set_string(0, 2, "account zero");  // the other section stays apart
  ACCOUNT_DATA data = {};
  ASSERT_EQ(accounts()->GetAccountData(1, &data), 0);
  for (const FieldCase& field : kAccountFields) {
    if (field.text) {
      EXPECT_EQ(std::string(TextAt(data, field.offset)), "v" + std::to_string(field.item))
          << field.name;
    } else {
      EXPECT_EQ(IntAt(data, field.offset), 1000 + field.item) << field.name;
    }
  }
}

TEST_F(AccountTest, GetterReadsInItsOwnOrderWithTheFieldLimits) {
  ACCOUNT_DATA data;
  ASSERT_EQ(accounts()->GetAccountData(0, &data), 0);
  // Item 5 is read before item 4, and each of the first two servers' ports directly after its
  // address (16, 18, 17, 19). The 64 is the limit passed for a text, and the last argument is the
  // default.
  EXPECT_EQ(Calls(), (std::vector<std::string>{
                         "cfg_get_int(0, 1, 0)", "cfg_get_string(0, 2, 64, )",
                         "cfg_get_string(0, 3, 64, )", "cfg_get_string(0, 5, 64, )",
                         "cfg_get_string(0, 4, 64, )", "cfg_get_string(0, 6, 64, )",
                         "cfg_get_string(0, 16, 64, )", "cfg_get_int(0, 18, 5060)",
                         "cfg_get_string(0, 17, 64, )", "cfg_get_int(0, 19, 5060)",
                         "cfg_get_int(0, 32, 0)", "cfg_get_string(0, 33, 64, )",
                         "cfg_get_int(0, 34, 5060)", "cfg_get_string(0, 35, 64, )",
                         "cfg_get_int(0, 36, 5060)", "cfg_get_int(0, 64, 0)"}));
}

TEST_F(AccountTest, SetterWritesInItsOrderThenSavesOnceThenBroadcastsOnce) {
  ACCOUNT_DATA data = {};
  data.account_index = 0;  // ignored: the index argument decides the section
  data.value_1 = 1;
  strcpy(data.text_2, "alice");
  strcpy(data.text_5, "five");
  strcpy(data.server_1_address, "sip.example.test");
  data.server_1_port = 5070;
  data.value_64 = 64;
  ASSERT_EQ(accounts()->SetAccountData(1, &data), 0);
  // Unlike the getter, the setter writes both addresses 16 and 17 before ports 18 and 19. Fields
  // left at zero are written too: port 19 goes out as 0, because 5060 is a default for reading
  // only.
  EXPECT_EQ(Calls(), (std::vector<std::string>{
                         "cfg_set_int(1, 1, 1)", "cfg_set_string(1, 2, alice)",
                         "cfg_set_string(1, 3, )", "cfg_set_string(1, 5, five)",
                         "cfg_set_string(1, 4, )", "cfg_set_string(1, 6, )",
                         "cfg_set_string(1, 16, sip.example.test)", "cfg_set_string(1, 17, )",
                         "cfg_set_int(1, 18, 5070)", "cfg_set_int(1, 19, 0)",
                         "cfg_set_int(1, 32, 0)", "cfg_set_string(1, 33, )",
                         "cfg_set_int(1, 34, 0)", "cfg_set_string(1, 35, )",
                         "cfg_set_int(1, 36, 0)", "cfg_set_int(1, 64, 64)", "cfg_save(1)",
                         "ipc_broadcast(1, 1, 0, 0)"}));

  ACCOUNT_DATA back;
  ASSERT_EQ(accounts()->GetAccountData(1, &back), 0);
  EXPECT_STREQ(back.text_2, "alice");
  EXPECT_STREQ(back.text_5, "five");
  EXPECT_EQ(back.server_1_port, 5070);
  EXPECT_EQ(back.value_64, 64);
}

TEST_F(AccountTest, BadArgumentsAreLoggedAndChangeNothing) {
  ACCOUNT_DATA data = {};
  struct Case {
    int index;
    ACCOUNT_DATA* data;
    const char* set_line;
    const char* get_line;
  } cases[] = {
      {2, &data, "SetAccountData failed, invalid account 2.", "GetAccountData failed, invalid account 2."},
      {-1, &data, "SetAccountData failed, invalid account -1.", "GetAccountData failed, invalid account -1."},
      // The record is checked first, even with a valid index.
      {0, nullptr, "SetAccountData failed, the buffer is NULL.", "GetAccountData failed, the buffer is NULL."},
      {5, nullptr, "SetAccountData failed, the buffer is NULL.", "GetAccountData failed, the buffer is NULL."},
  };
  // Clearing on each round leaves exactly two lines to compare, the setter's and then the
  // getter's, with no store call, save or broadcast among them.
  for (const Case& c : cases) {
    phonehost::ClearJournal();
    EXPECT_EQ(accounts()->SetAccountData(c.index, c.data), -1);
    EXPECT_EQ(accounts()->GetAccountData(c.index, c.data), -1);
    EXPECT_EQ(Calls(), (std::vector<std::string>{std::string("rl_log_err(") + c.set_line + ")",
                                                 std::string("rl_log_err(") + c.get_line + ")"}));
  }
  EXPECT_TRUE(phonehost::ListLive().empty());
}

TEST_F(AccountTest, TextsAreBoundedBothWays) {
  // A stored text longer than the field comes back cut and terminated.
  std::string long_text(100, 'x');
  cfg_set_string(0, 2, long_text.c_str());
  ACCOUNT_DATA data;
  ASSERT_EQ(accounts()->GetAccountData(0, &data), 0);
  // The limit of 64 includes the terminator, so 63 of the 100 characters survive.
  EXPECT_EQ(std::string(data.text_2), std::string(63, 'x'));

  // A caller's field filled to the last byte is written without reading past it.
  memset(data.text_3, 'y', sizeof(data.text_3));
  ASSERT_EQ(accounts()->SetAccountData(0, &data), 0);
  // The buffer is larger than the field, so this read cannot do the cutting itself. Exactly 64
  // characters show that the setter stopped at the field's end, although text_3 has no terminator.
  char stored[256];
  cfg_get_string(0, 3, stored, sizeof(stored), "");
  EXPECT_EQ(std::string(stored), std::string(64, 'y'));
}

TEST_F(AccountTest, AocAndHotelingEnableChecks) {
  cfg_set_int(0, 1024, 1);
  // Section 2 belongs to no valid account; the value is there to show which of the two getters
  // reads it anyway.
  cfg_set_int(2, 1088, 9);
  phonehost::ClearJournal();
  EXPECT_EQ(accounts()->GetAocEnable(-1), 0);
  EXPECT_EQ(accounts()->GetAocEnable(2), 0);
  EXPECT_TRUE(Calls().empty());  // out of range: the store is not asked
  EXPECT_EQ(accounts()->GetAocEnable(0), 1);
  EXPECT_EQ(accounts()->GetAocEnable(1), 0);
  // No range check here: section 2 is read as it stands.
  EXPECT_EQ(accounts()->GetHotelingEnable(2), 9);
  // Only the last entry matters, since the valid GetAocEnable calls came before it.
  EXPECT_EQ(Calls().back(), "cfg_get_int(2, 1088, 0)");
}

TEST_F(AccountTest, HotelingDataIsSavedWithoutABroadcast) {
  HOTELING_DATA_T data = {};
  data.enable = 1;
  data.value_1091 = 3;
  strcpy(data.text_1089, "user");
  strcpy(data.text_1090, "secret");
  ASSERT_EQ(accounts()->SetHotelingData(0, &data), 0);
  // Both ints go out before the texts, so item 1091 precedes 1089 and 1090, and the save is the
  // last call.
  EXPECT_EQ(Calls(), (std::vector<std::string>{"cfg_set_int(0, 1088, 1)", "cfg_set_int(0, 1091, 3)",
                                               "cfg_set_string(0, 1089, user)",
                                               "cfg_set_string(0, 1090, secret)", "cfg_save(0)"}));
  HOTELING_DATA_T back;
  // The filler makes sure that the values compared below were written by the getter.
  memset(&back, 0x7f, sizeof(back));
  ASSERT_EQ(accounts()->GetHotelingData(0, &back), 0);
  EXPECT_EQ(back.enable, 1);
  EXPECT_EQ(back.value_1091, 3);
  EXPECT_STREQ(back.text_1089, "user");
  EXPECT_STREQ(back.text_1090, "secret");
  // The single getter and the record's enable field share item 1088.
  EXPECT_EQ(accounts()->GetHotelingEnable(0), 1);
}

TEST_F(AccountTest, HotelingConferenceAndStatusRefuseBadArgumentsSilently) {
  HOTELING_DATA_T hoteling = {};
  CONFERENCE_DATA_T conference = {};
  HOTELING_STATUS_T status = {};
  // These are the nearest indexes on either side of the valid accounts 0 and 1.
  for (int index : {-1, 2}) {
    EXPECT_EQ(accounts()->GetHotelingData(index, &hoteling), -1);
    EXPECT_EQ(accounts()->SetHotelingData(index, &hoteling), -1);
    EXPECT_EQ(accounts()->GetConferenceData(index, &conference), -1);
    EXPECT_EQ(accounts()->GetHotelingStatus(index, &status), -1);
    EXPECT_EQ(accounts()->SetHotelingStatus(index, &status), -1);
  }
  EXPECT_EQ(accounts()->GetHotelingData(0, nullptr), -1);
  EXPECT_EQ(accounts()->SetHotelingData(1, nullptr), -1);
  EXPECT_EQ(accounts()->GetConferenceData(0, nullptr), -1);
  EXPECT_EQ(accounts()->GetHotelingStatus(0, nullptr), -1);
  EXPECT_EQ(accounts()->SetHotelingStatus(1, nullptr), -1);
  // An empty journal rules out log lines as well as store calls, unlike the account data calls,
  // which log each refusal.
  EXPECT_TRUE(Calls().empty());
}

TEST_F(AccountTest, ConferenceReadsItsTwoItems) {
  cfg_set_int(1, 240, 2);
  cfg_set_string(1, 241, "room");
  phonehost::ClearJournal();
  CONFERENCE_DATA_T data;
  ASSERT_EQ(accounts()->GetConferenceData(1, &data), 0);
  EXPECT_EQ(data.value_240, 2);
  EXPECT_STREQ(data.text_241, "room");
  EXPECT_EQ(Calls(), (std::vector<std::string>{"cfg_get_int(1, 240, 0)",
                                               "cfg_get_string(1, 241, 64, )"}));
}

TEST_F(AccountTest, HotelingStatusIsCopiedWholeAndKeptPerAccountInMemory) {
  // The status lives in memory, so a new instance is needed for account 1 to be still unset below.
  CAccountSetting::ReleaseInstance();
  HOTELING_STATUS_T status;
  // The bytes count up from 1, so none is zero and a shifted or shortened copy cannot compare
  // equal.
  for (size_t i = 0; i < sizeof(status.bytes); ++i) status.bytes[i] = static_cast<unsigned char>(i + 1);
  ASSERT_EQ(accounts()->SetHotelingStatus(0, &status), 0);

  HOTELING_STATUS_T back;
  memset(&back, 0, sizeof(back));
  ASSERT_EQ(accounts()->GetHotelingStatus(0, &back), 0);
  EXPECT_EQ(memcmp(&back, &status, sizeof(status)), 0);

  // With this filler, the zeros expected for the account that was never set must come from the
  // getter.
  memset(&back, 0xee, sizeof(back));
  ASSERT_EQ(accounts()->GetHotelingStatus(1, &back), 0);
  HOTELING_STATUS_T zero = {};
  EXPECT_EQ(memcmp(&back, &zero, sizeof(zero)), 0);
  EXPECT_TRUE(Calls().empty());  // never the store
  // The record is copied as one block, so a change in its size should be noticed here.
  EXPECT_EQ(sizeof(HOTELING_STATUS_T), 68u);
}

}  // namespace
