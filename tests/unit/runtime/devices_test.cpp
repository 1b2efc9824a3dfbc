// Relay levels, the MAC address, the URL check and the holiday calendar.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <utility>
#include <vector>

#include "host/holidays.h"
#include "host/phonehost.h"
#include "platform/devctrl.h"
#include "platform/holiday.h"
#include "platform/urlcheck.h"
#include "tests/support/HostFixture.h"

namespace {

// Checks the simulated devices around the phone: relays, MAC address, URL check and holidays.
// Relay levels and holidays are kept as store records, so the tests look at them both through the
// phonehost functions and as raw records from ListRecords. The MAC address comes from an
// environment variable or, failing that, from the machine. Refused input is expected to return an
// error value and, for relays and the MAC address, to leave exactly one host_log_err entry.
class DevicesTest : public HostTest {};

TEST_F(DevicesTest, RelayLevelsAreKeptAndSharedThroughTheStore) {
  // -1 stands for a relay that has not been driven, which keeps it apart from one driven to 0.
  EXPECT_EQ(-1, phonehost::RelayLevel(0));
  EXPECT_EQ(0, devctrl_set_relay(0, 1));
  EXPECT_EQ(0, devctrl_set_relay(2, 0));
  EXPECT_EQ(0, devctrl_set_relay(15, 1));
  // Relay 0 is driven a second time: its record is replaced, so four calls leave three records
  // while the journal shows all four.
  EXPECT_EQ(0, devctrl_set_relay(0, 0));
  EXPECT_EQ(0, phonehost::RelayLevel(0));
  EXPECT_EQ(-1, phonehost::RelayLevel(1));
  EXPECT_EQ(0, phonehost::RelayLevel(2));
  EXPECT_EQ(1, phonehost::RelayLevel(15));
  EXPECT_EQ((std::vector<std::pair<int, std::string>>{{0, "0"}, {2, "0"}, {15, "1"}}),
            phonehost::ListRecords("relay_level"));
  EXPECT_EQ((std::vector<std::string>{"devctrl_set_relay(0, 1)", "devctrl_set_relay(2, 0)",
                                      "devctrl_set_relay(15, 1)", "devctrl_set_relay(0, 0)"}),
            Calls({"devctrl_set_relay"}));

  // A drive by another process sharing the store shows here too.
  ASSERT_EQ(0, phonehost::PutRecord("relay_level", 15, "0"));
  EXPECT_EQ(0, phonehost::RelayLevel(15));

  phonehost::ResetRelays();
  EXPECT_EQ(-1, phonehost::RelayLevel(15));
  EXPECT_TRUE(phonehost::ListRecords("relay_level").empty());
}

TEST_F(DevicesTest, RelayOutOfRangeOrBadLevelIsRefusedWithALogLine) {
  // Relays run from 0 to 15 and levels are 0 or 1. The last two pairs name a valid relay with a
  // bad level, which is why relay 1 is checked after the loop.
  const std::pair<int, int> refused[] = {{-1, 1}, {16, 1}, {1000, 0}, {1, 2}, {1, -1}};
  for (const auto& c : refused) {
    phonehost::ClearJournal();
    EXPECT_EQ(-1, devctrl_set_relay(c.first, c.second)) << c.first << "," << c.second;
    EXPECT_EQ(1u, Calls({"host_log_err"}).size()) << c.first << "," << c.second;
  }
  EXPECT_EQ(-1, phonehost::RelayLevel(1));
  EXPECT_TRUE(phonehost::ListRecords("relay_level").empty());
}

// The environment belongs to the whole process, so PHONESETTING_MAC is saved before each test and
// restored after it.
class MacTest : public DevicesTest {
 protected:
  void SetUp() override {
    DevicesTest::SetUp();
    const char* saved = getenv("PHONESETTING_MAC");
    // Unset and empty are different states, and the flag lets TearDown restore the right one. The
    // value is copied because a later setenv may invalidate the pointer from getenv.
    had_ = saved != nullptr;
    if (had_) saved_ = saved;
  }
  void TearDown() override {
    if (had_) setenv("PHONESETTING_MAC", saved_.c_str(), 1);
    else unsetenv("PHONESETTING_MAC");
    DevicesTest::TearDown();
  }
  static std::string Mac() {
    char buffer[512];
    // With the '#' fill, a result that is not terminated right behind the address shows up as
    // extra characters in the returned string.
    memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(0, devctrl_get_mac(buffer));
    return buffer;
  }
  bool had_ = false;
  std::string saved_;
};

TEST_F(MacTest, ConfiguredAddressIsUsedWhenValid) {
  // Mixed case goes in and lower case is expected back.
  setenv("PHONESETTING_MAC", "0C:11:05:AB:cd:9F", 1);
  EXPECT_EQ("0c:11:05:ab:cd:9f", Mac());
}

TEST_F(MacTest, MalformedConfiguredAddressFallsBackToTheMachine) {
  // Six pairs of digits and five colons make 17 characters, with a colon wherever i % 3 is 2, at
  // 2, 5, 8, 11 and 14. Upper-case digits fail, since the address must come out in lower case.
  const auto shaped = [](const std::string& mac) {
    if (mac.size() != 17) return false;
    for (size_t i = 0; i < mac.size(); ++i) {
      const char c = mac[i];
      if (i % 3 == 2 ? c != ':' : !((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
        return false;
    }
    return true;
  };
  unsetenv("PHONESETTING_MAC");
  // The fallback address differs from machine to machine, so it is read once with the variable
  // unset and then serves as the expected value for each bad setting.
  const std::string machine = Mac();
  EXPECT_TRUE(shaped(machine)) << machine;
  for (const char* bad : {"0C:11:05:AB:CD", "0C-11-05-AB-CD-9F", "0C:11:05:AB:CD:9G",
                          "0C:11:05:AB:CD:9F:00"}) {
    setenv("PHONESETTING_MAC", bad, 1);
    phonehost::ClearJournal();
    EXPECT_EQ(machine, Mac()) << bad;
    EXPECT_EQ(1u, Calls({"host_log_err"}).size()) << bad;
  }
  setenv("PHONESETTING_MAC", "", 1);  // empty is as good as unset: no complaint
  phonehost::ClearJournal();
  EXPECT_EQ(machine, Mac());
  EXPECT_TRUE(Calls({"host_log_err"}).empty());
  EXPECT_EQ(-1, devctrl_get_mac(nullptr));
}

TEST_F(DevicesTest, UrlCheckAcceptsTheDevicesSchemesWithAHost) {
  const char* accepted[] = {
      "http://example.com", "https://example.com/a/b?c=d", "HTTP://10.0.0.1:8080/x",
      "https://[::1]/", "http://user@host/path", "ftp://example.com/file",
      "FTPS://example.com/cfg", "tftp://10.0.0.1/boot.cfg",
  };
  const char* refused[] = {
      "http://", "http://:80/", "https://?q=1", "", "garbage", "example.com/no-scheme",
      "file:///etc/passwd", "file://host/etc/passwd", "http://exa mple.com/", "javascript:x",
      "data:text/plain,x", "gopher://example.com/x", "ftp://", "sftp://example.com/x",
  };
  for (const char* url : accepted) EXPECT_NE(0, CheckIsUrlValid(url)) << url;
  for (const char* url : refused) EXPECT_EQ(0, CheckIsUrlValid(url)) << url;
  EXPECT_EQ(0, CheckIsUrlValid(nullptr));
  EXPECT_EQ("CheckIsUrlValid(http://example.com)", Calls({"CheckIsUrlValid"}).front());
}

TEST_F(DevicesTest, HolidayIsTodayOnlyOnItsDate) {
  ASSERT_EQ(0, phonehost::SetFixedTime("2024-12-25 09:00"));
  // The calendar is empty at first, then holds only the following day; neither makes today a
  // holiday.
  EXPECT_EQ(0, GetUserControl()->CheckInHoliday(nullptr, false));
  ASSERT_EQ(0, phonehost::AddHoliday("2024-12-26"));
  EXPECT_EQ(0, GetUserControl()->CheckInHoliday(nullptr, false));
  ASSERT_EQ(0, phonehost::AddHoliday("2024-12-25"));
  EXPECT_NE(0, GetUserControl()->CheckInHoliday(nullptr, false));
  ASSERT_EQ(0, phonehost::SetFixedTime("2025-12-25 09:00"));  // same day, another year
  EXPECT_EQ(0, GetUserControl()->CheckInHoliday(nullptr, false));

  // The filter also names rl_get_parsedtime, so the list proves that the check does not journal
  // its look at the clock. The null argument prints as nothing and false as 0.
  EXPECT_EQ((std::vector<std::string>{"CheckInHoliday(, 0)", "CheckInHoliday(, 0)",
                                      "CheckInHoliday(, 0)", "CheckInHoliday(, 0)"}),
            Calls({"CheckInHoliday", "rl_get_parsedtime"}));
}

TEST_F(DevicesTest, HolidayDatesAreValidatedListedAndRemoved) {
  for (const char* bad : {"2025-02-29", "2024-13-01", "2024-04-31", "2024-1-05", "24-01-05",
                          "2024/01/05", "2024-01-05 ", "", "1899-12-31"}) {
    EXPECT_EQ(-1, phonehost::AddHoliday(bad)) << bad;
  }
  ASSERT_EQ(0, phonehost::AddHoliday("2025-01-01"));
  ASSERT_EQ(0, phonehost::AddHoliday("2024-02-29"));
  // Adding a date twice succeeds but keeps one entry. The list comes back in date order, not in
  // the order of adding.
  ASSERT_EQ(0, phonehost::AddHoliday("2025-01-01"));
  EXPECT_EQ((std::vector<std::string>{"2024-02-29", "2025-01-01"}), phonehost::ListHolidays());
  // The record number is the date read as one figure: 2024 * 10000 + 2 * 100 + 29 = 20240229.
  EXPECT_EQ((std::vector<std::pair<int, std::string>>{{20240229, "2024-02-29"},
                                                      {20250101, "2025-01-01"}}),
            phonehost::ListRecords("holiday"));

  EXPECT_EQ(0, phonehost::RemoveHoliday("2025-01-01"));
  // The date is gone by now, and removing an absent one is reported as an error, just like a
  // malformed one.
  EXPECT_EQ(-1, phonehost::RemoveHoliday("2025-01-01"));
  EXPECT_EQ(-1, phonehost::RemoveHoliday("not a date"));
  EXPECT_EQ((std::vector<std::string>{"2024-02-29"}), phonehost::ListHolidays());
}

}  // namespace
