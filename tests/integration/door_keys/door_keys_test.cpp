// Door keys and door defaults on the SQLite store: keys come back whole after the store is
// reopened and after a power cycle, keys it cannot keep are refused, and an empty store
// answers the door defaults.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "host/doorkeys.h"
#include "host/phonehost.h"
#include "platform/store.h"
#include "settings/DoorSetting.h"
#include "tests/support/ToolRunner.h"

namespace {

using phonehost::DoorKeyKind;

class DoorKeysOnSqlite : public ::testing::Test {
 protected:
  void SetUp() override {
    phonehost::SetLogLevel(phonehost::LogLevel::None);
    ASSERT_EQ(phonehost::UseSqliteStore(dir_.path()), 0);
  }
  void TearDown() override { phonehost::ResetForTest(); }
  // As another process starting on the same data directory would find it.
  void Reopen() {
    ASSERT_EQ(phonehost::UseSqliteStore(dir_.path()), 0);
    ASSERT_EQ(phonehost::PowerCycle(), 0);
  }
  static CDoorSetting* door() { return CDoorSetting::GetInstance(); }

  TempDir dir_;
};

// A key with every field the store keeps set: the longest code and name, the word at 264,
// and schedule ids with a 0 between them (the card checks stop there; the store does not).
DOOR_KEY_T FullKey(int id, int status) {
  DOOR_KEY_T key;
  memset(&key, 0, sizeof(key));
  key.key_id = id;
  phonehost::SetDoorKeyCode(&key, std::string(phonehost::kDoorKeyTextWidth - 1, '7'));
  phonehost::SetDoorKeyName(&key, "name with blanks, commas; and \"quotes\" " +
                                      std::string(80, 'n'));
  key.card_status = status;
  key.reserved_264 = INT32_MIN;
  for (int i = 0; i < 32; ++i) key.schedule_ids[i] = i % 5 == 2 ? 0 : i * 1000 - 7;
  return key;
}

TEST_F(DoorKeysOnSqlite, KeysRoundTripWholeThroughAReopenAndAPowerCycle) {
  DOOR_KEY_T pin = FullKey(12, 1);
  DOOR_KEY_T card;
  memset(&card, 0, sizeof(card));
  card.key_id = -3;  // any id the caller gives is the key's
  card.card_status = 0;
  ASSERT_TRUE(phonehost::SetDoorKeyCode(&card, "0A1B2C3D"));
  ASSERT_TRUE(phonehost::SetDoorKeyName(&card, "front door"));
  ASSERT_EQ(door()->AddDoorPrivateKey(&pin), 0);
  ASSERT_EQ(door()->AddDoorICKey(&card), 0);
  Reopen();

  DOOR_KEY_T back;
  ASSERT_TRUE(phonehost::FindDoorKey(DoorKeyKind::Pin, 12, &back));
  EXPECT_EQ(memcmp(&back, &pin, sizeof(pin)), 0);
  ASSERT_TRUE(phonehost::FindDoorKey(DoorKeyKind::Card, -3, &back));
  EXPECT_EQ(memcmp(&back, &card, sizeof(card)), 0);
  EXPECT_EQ(phonehost::DoorKeyName(back), "front door");

  pin.card_status = 2;
  pin.schedule_ids[0] = 44;
  ASSERT_EQ(door()->SetDoorPrivateKey(&pin), 0);
  ASSERT_EQ(door()->DelDoorICKey(&card), 0);
  Reopen();
  ASSERT_TRUE(phonehost::FindDoorKey(DoorKeyKind::Pin, 12, &back));
  EXPECT_EQ(memcmp(&back, &pin, sizeof(pin)), 0);
  EXPECT_TRUE(phonehost::ListDoorKeys(DoorKeyKind::Card).empty());
  EXPECT_EQ(door()->DelDoorICKey(&card), -1);
}

TEST_F(DoorKeysOnSqlite, EmptyStoreAnswersTheDoorPasswordDefaults) {
  DOORSETTING_PASSWORD passwords;
  memset(&passwords, 0x5a, sizeof(passwords));
  ASSERT_EQ(door()->GetDoorPassword(&passwords), 0);
  EXPECT_EQ(passwords.value_35, 1);
  EXPECT_EQ(passwords.value_40, 0);
  EXPECT_STREQ(passwords.password_1, "7142");
  EXPECT_STREQ(passwords.password_2, "4613");
  EXPECT_STREQ(passwords.password_3, "7142");
  EXPECT_STREQ(passwords.password_4, "6071");

  // Saved passwords survive a reboot; the table answers again after a factory reset.
  strcpy(passwords.password_4, "0000");
  ASSERT_EQ(door()->SetDoorPassword(&passwords), 0);
  Reopen();
  ASSERT_EQ(door()->GetDoorPassword(&passwords), 0);
  EXPECT_STREQ(passwords.password_4, "0000");
  ASSERT_EQ(cfg_reset_to_factory(), 0);
  ASSERT_EQ(door()->GetDoorPassword(&passwords), 0);
  EXPECT_STREQ(passwords.password_4, "6071");
}

TEST_F(DoorKeysOnSqlite, KeysTheStoreCannotKeepAreRefusedWhole) {
  const struct {
    const char* name;
    std::function<void(DOOR_KEY_T*)> spoil;
  } cases[] = {
      {"tab in the code", [](DOOR_KEY_T* k) { phonehost::SetDoorKeyCode(k, "12\t34"); }},
      {"line break in the name", [](DOOR_KEY_T* k) { phonehost::SetDoorKeyName(k, "a\nb"); }},
      {"code without a terminator",
       [](DOOR_KEY_T* k) { memset(k->reserved_4, '1', phonehost::kDoorKeyTextWidth); }},
      {"name without a terminator",
       [](DOOR_KEY_T* k) {
         memset(k->reserved_4 + phonehost::kDoorKeyNameAt, 'n', phonehost::kDoorKeyTextWidth);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DOOR_KEY_T key = FullKey(4, 1);
    c.spoil(&key);
    EXPECT_EQ(door()->AddDoorICKey(&key), -1);
    EXPECT_FALSE(phonehost::FindDoorKey(DoorKeyKind::Card, 4, nullptr));
    // Nor does it replace a key the store holds.
    DOOR_KEY_T good = FullKey(4, 0);
    ASSERT_EQ(door()->AddDoorICKey(&good), 0);
    EXPECT_EQ(door()->SetDoorICKey(&key), -1);
    DOOR_KEY_T back;
    ASSERT_TRUE(phonehost::FindDoorKey(DoorKeyKind::Card, 4, &back));
    EXPECT_EQ(memcmp(&back, &good, sizeof(good)), 0);
    ASSERT_EQ(door()->DelDoorICKey(&good), 0);
  }
}

// What follows a text's terminator in its field is not the store's to keep.
TEST_F(DoorKeysOnSqlite, BytesAfterATerminatorComeBackZero) {
  DOOR_KEY_T key = FullKey(9, 1);
  phonehost::SetDoorKeyCode(&key, "2468");
  key.reserved_4[phonehost::kDoorKeyCodeAt + 10] = 'x';
  ASSERT_EQ(door()->AddDoorPrivateKey(&key), 0);
  Reopen();
  DOOR_KEY_T back;
  ASSERT_TRUE(phonehost::FindDoorKey(DoorKeyKind::Pin, 9, &back));
  EXPECT_EQ(phonehost::DoorKeyCode(back), "2468");
  EXPECT_EQ(back.reserved_4[phonehost::kDoorKeyCodeAt + 10], '\0');
  key.reserved_4[phonehost::kDoorKeyCodeAt + 10] = '\0';
  EXPECT_EQ(memcmp(&back, &key, sizeof(key)), 0);
}

}  // namespace
