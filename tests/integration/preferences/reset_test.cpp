// Reset to factory settings on the SQLite store: every item, live and saved, answers with its
// factory default again, for this process and for another sharing the store, and after a
// reboot; the record lists stay.
#include <gtest/gtest.h>
#include <string.h>

#include <fstream>
#include <string>

#include "host/phonehost.h"
#include "platform/store.h"
#include "settings/NetworkSetting.h"
#include "settings/PhoneSetting.h"
#include "tests/integration/store_sqlite/child_process.h"

namespace {

std::string Text(int section, int item) {
  char buffer[64];
  cfg_get_string(section, item, buffer, sizeof buffer, "<none>");
  return buffer;
}

class ResetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    phonehost::ResetForTest();
    phonehost::SetLogLevel(phonehost::LogLevel::None);
    factory_ = dir_.path() + "/factory.txt";
    std::ofstream(factory_) << "# test defaults\n29 1 Factory Model\n26 160 4\n";
    ASSERT_EQ(0, phonehost::UseSqliteStore(dir_.path() + "/store", factory_));
  }
  void TearDown() override { phonehost::ResetForTest(); }

  TempDir dir_;
  std::string factory_;
};

TEST_F(ResetTest, EverythingAnswersWithItsFactoryDefaultAgainAndTheListsEmpty) {
  CPhoneSetting* phone = CPhoneSetting::GetInstance();
  cfg_set_string(29, 1, "Changed Model");
  ASSERT_EQ(0, phone->SetLogLevel(2));  // saved
  LAN_STR lan = {};
  strcpy(lan.ip, "192.0.2.5");
  ASSERT_EQ(0, CNetworkSetting::GetInstance()->SetLanData(&lan));
  cfg_set_string(17, 9, "live only");
  ASSERT_EQ(0, phonehost::PutRecord("relay_schedule", 7, "-1\t2\t\t\t08:00-18:00"));

  ASSERT_EQ(0, phone->ResetToFactory());
  EXPECT_EQ("Factory Model", Text(29, 1));
  EXPECT_EQ(4, phone->GetLogLevel());  // the table's default, not the library's 6
  EXPECT_EQ("<none>", Text(17, 2));
  EXPECT_EQ("<none>", Text(17, 9));
  EXPECT_TRUE(phonehost::ListLive().empty());
  EXPECT_TRUE(phonehost::ListRecords("relay_schedule").empty());

  // Nothing saved before the reset comes back with a reboot.
  ASSERT_EQ(0, phonehost::PowerCycle());
  EXPECT_EQ("<none>", Text(17, 2));
  EXPECT_EQ(4, phone->GetLogLevel());
}

TEST_F(ResetTest, AnotherProcessSeesTheResetAtOnce) {
  cfg_set_string(26, 321, "admin");
  ASSERT_EQ(0, cfg_save(26));
  ChildProcess child;
  const std::string home = dir_.path() + "/store";
  const std::string factory = factory_;
  // The child resets when told 'r', then reports 'd'.
  ASSERT_TRUE(child.Start([&](int to_parent, int from_parent) {
    char byte = 0;
    if (phonehost::UseSqliteStore(home, factory) != 0) return 3;
    if (!ChildProcess::ReadByte(from_parent, &byte) || byte != 'r') return 2;
    const int result = CPhoneSetting::GetInstance()->ResetToFactory();
    if (write(to_parent, "d", 1) != 1) return 4;
    return result == 0 ? 0 : 1;
  }));
  EXPECT_EQ("admin", Text(26, 321));
  ASSERT_TRUE(child.Send('r'));
  char done = 0;
  ASSERT_TRUE(child.Receive(&done, 1));
  EXPECT_EQ(0, child.Wait());
  EXPECT_EQ("<none>", Text(26, 321));
  EXPECT_EQ("Factory Model", Text(29, 1));
}

}  // namespace
