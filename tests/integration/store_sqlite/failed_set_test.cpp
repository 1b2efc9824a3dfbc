// A setter that meets a failed set goes on and saves its section; the store refuses that
// save, so that no record is kept half old and half new, until the item is set again or the
// section reverted.
#include <gtest/gtest.h>
#include <string.h>

#include <string>

#include "host/phonehost.h"
#include "host/store/counting_vfs.h"
#include "platform/store.h"
#include "settings/NetworkSetting.h"
#include "tests/integration/store_sqlite/child_process.h"

namespace {

using phonehost::store::FaultKind;

PPPOE_STR Pppoe(const char* user, const char* password) {
  PPPOE_STR data = {};
  strcpy(data.text_16, user);
  strcpy(data.text_17, password);
  return data;
}

// The saved user and password, "user/password".
std::string SavedPppoe() {
  std::vector<phonehost::StoreEntry> saved;
  EXPECT_EQ(phonehost::StoreStatus::kOk, phonehost::ListSaved(17, &saved));
  std::string user = "-", password = "-";
  for (const auto& entry : saved) {
    if (entry.item == 16) user = entry.value;
    if (entry.item == 17) password = entry.value;
  }
  return user + "/" + password;
}

TEST(StoreFailedSets, ARecordIsSavedWholeOrNotAtAll) {
  phonehost::SetLogLevel(phonehost::LogLevel::None);
  CNetworkSetting* network = CNetworkSetting::GetInstance();
  int struck = 0;
  for (int nth = 1; nth < 200; ++nth) {
    SCOPED_TRACE("write " + std::to_string(nth));
    TempDir dir;
    ASSERT_EQ(0, phonehost::UseSqliteStore(dir.path()));
    PPPOE_STR old_data = Pppoe("user1", "secret1");
    network->SetPPPoEData(&old_data);
    ASSERT_EQ("user1/secret1", SavedPppoe());

    const long injected = phonehost::store::InjectedFaults();
    phonehost::store::InjectFault(FaultKind::kWrite, nth);
    PPPOE_STR new_data = Pppoe("user2", "secret2");
    network->SetPPPoEData(&new_data);
    phonehost::store::ClearFaults();
    if (phonehost::store::InjectedFaults() == injected) {
      EXPECT_EQ("user2/secret2", SavedPppoe());
      break;
    }
    ++struck;
    const std::string saved = SavedPppoe();
    EXPECT_TRUE(saved == "user1/secret1" || saved == "user2/secret2") << saved;
    // Set again, it saves.
    network->SetPPPoEData(&new_data);
    EXPECT_EQ("user2/secret2", SavedPppoe());
  }
  EXPECT_GT(struck, 3);
  ASSERT_EQ(0, phonehost::UseMemoryStore(""));
}

TEST(StoreFailedSets, ARefusedSaveNamesTheItemAndEndsWithASetOrARevert) {
  phonehost::SetLogLevel(phonehost::LogLevel::None);
  const struct {
    const char* name;
    void (*release)();
  } ways[] = {
      {"set again", [] { ASSERT_EQ(0, cfg_set_string(17, 16, "user2")); }},
      {"revert", [] { phonehost::ForgetFailedSets(17); }},
      {"revert the item", [] { phonehost::ForgetFailedSets(17, 16); }},
      {"power cycle", [] { ASSERT_EQ(0, phonehost::PowerCycle()); }},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.name);
    TempDir dir;
    ASSERT_EQ(0, phonehost::UseSqliteStore(dir.path()));
    ASSERT_EQ(0, cfg_set_string(17, 16, "user1"));
    ASSERT_EQ(0, cfg_save(17));
    phonehost::store::InjectFault(FaultKind::kWrite, 1);
    EXPECT_NE(0, cfg_set_string(17, 16, "user2"));
    phonehost::store::ClearFaults();
    ASSERT_EQ(0, cfg_set_string(17, 17, "secret2"));
    ASSERT_EQ(0, cfg_set_string(19, 1, "elsewhere"));
    EXPECT_EQ(-1, cfg_save(17));
    EXPECT_EQ("section 17 not saved: setting item 16 failed since its last save; set it again,"
              " or revert section 17",
              phonehost::LatestStoreFailure());
    EXPECT_EQ(0, cfg_save(19)) << "another section saves";
    EXPECT_EQ(-1, cfg_save(17)) << "still refused";
    way.release();
    EXPECT_EQ(0, cfg_save(17));
  }
  ASSERT_EQ(0, phonehost::UseMemoryStore(""));
}

}  // namespace
