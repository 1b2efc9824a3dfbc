// Door keys and door defaults on the SQLite store: keys come back byte for byte after the
// store is reopened and after a power cycle; an empty store answers the door defaults.
#include <gtest/gtest.h>

#include <cstring>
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

// A key whose every byte is set: the caller's own 256 bytes hold every byte value.
DOOR_KEY_T FullKey(int id, int status) {
  DOOR_KEY_T key;
  memset(&key, 0, sizeof(key));
  key.key_id = id;
  for (size_t i = 0; i < sizeof(key.reserved_4); ++i)
    key.reserved_4[i] = static_cast<char>(255 - i);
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

}  // namespace
