// A setter that meets a failed set goes on and saves its section; the store refuses that
// save, so that no record is kept half old and half new, until the item is set again or the
// section reverted.
#include <gtest/gtest.h>
#include <string.h>

#include <string>
#include <utility>
#include <vector>

#include "host/phonehost.h"
#include "host/store/active_store.h"
#include "host/store/counting_vfs.h"
#include "host/store/failed_sets.h"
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
// Sets the PPPoE user name (17/16) with its write failing, as a full or failing disk does.
void FailTheSetOfItem16() {
  phonehost::store::InjectFault(FaultKind::kWrite, 1);
  EXPECT_NE(0, cfg_set_string(17, 16, "user2"));
  phonehost::store::ClearFaults();
}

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
    FailTheSetOfItem16();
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

// What the other process answers to one command byte: 's' saves section 17 ('r' refused with
// its line and nothing saved, 'k' saved, 'e' anything else); 'u' sets item 16 of section 17
// and 'p' power cycles ('d' done, 'e' failed).
char Answer(char command) {
  switch (command) {
    case 's': {
      const std::string before = SavedPppoe();
      const int rc = cfg_save(17);
      if (rc == 0) return 'k';
      const bool named = phonehost::LatestStoreFailure() ==
                         "section 17 not saved: setting item 16 failed since its last save;"
                         " set it again, or revert section 17";
      return rc == -1 && named && SavedPppoe() == before ? 'r' : 'e';
    }
    case 'u':
      return cfg_set_string(17, 16, "user2") == 0 ? 'd' : 'e';
    case 'p':
      return phonehost::PowerCycle() == 0 ? 'd' : 'e';
    default:
      return 'e';
  }
}

// The mark of a failed set is held by the store, not by the process that met it: another
// process's save of the section is refused too, until the item is set again (by either) or
// either power cycles.
TEST(StoreFailedSets, ASetThatFailedInOneProcessHoldsTheSavesOfAnother) {
  phonehost::SetLogLevel(phonehost::LogLevel::None);
  const struct {
    const char* name;
    const char* commands;  // to the other process after its refused save, then 's' again
    const char* answers;
    const char* saved;     // section 17 once saved again
  } ways[] = {
      {"the other sets the item", "us", "dk", "user2/secret2"},
      {"the other power cycles", "ps", "dk", "user1/secret1"},
      {"this one power cycles", "s", "k", "user1/secret1"},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.name);
    TempDir dir;
    ChildProcess other;
    ASSERT_TRUE(other.Start([&](int to_parent, int from_parent) {
      phonehost::SetLogLevel(phonehost::LogLevel::None);
      if (phonehost::UseSqliteStore(dir.path()) != 0) return 3;
      if (write(to_parent, "o", 1) != 1) return 4;
      char byte = 0;
      while (ChildProcess::ReadByte(from_parent, &byte) && byte != 'x') {
        const char answer = Answer(byte);
        if (write(to_parent, &answer, 1) != 1) return 5;
      }
      return 0;
    }));
    auto ask = [&](char command) {
      char answer = 0;
      return other.Send(command) && other.Receive(&answer, 1) ? answer : '-';
    };
    char opened = 0;
    ASSERT_TRUE(other.Receive(&opened, 1));
    ASSERT_EQ(0, phonehost::UseSqliteStore(dir.path()));
    ASSERT_EQ(0, cfg_set_string(17, 16, "user1"));
    ASSERT_EQ(0, cfg_set_string(17, 17, "secret1"));
    ASSERT_EQ(0, cfg_save(17));
    FailTheSetOfItem16();
    ASSERT_EQ(0, cfg_set_string(17, 17, "secret2"));

    EXPECT_EQ('r', ask('s')) << "the other process saved the half-written record";
    EXPECT_EQ('r', ask('s')) << "still refused";
    if (std::string(way.name) == "this one power cycles") {
      ASSERT_EQ(0, phonehost::PowerCycle());
    }
    for (size_t i = 0; way.commands[i] != '\0'; ++i)
      EXPECT_EQ(way.answers[i], ask(way.commands[i])) << "command " << way.commands[i];
    EXPECT_EQ(way.saved, SavedPppoe());
    EXPECT_EQ(0, cfg_save(17)) << "this process saves again too";
    ASSERT_TRUE(other.Send('x'));
    EXPECT_EQ(0, other.Wait());
  }
  ASSERT_EQ(0, phonehost::UseMemoryStore(""));
}

// A mark belongs to the live area it was made in: a live rebuilt from saved at a new boot
// starts without it.
TEST(StoreFailedSets, ANewBootStartsWithoutTheMarksOfTheLastOne) {
  phonehost::SetLogLevel(phonehost::LogLevel::None);
  TempDir dir;
  ASSERT_EQ(0, phonehost::UseSqliteStore(dir.path()));
  ASSERT_EQ(0, cfg_set_string(17, 16, "user1"));
  ASSERT_EQ(0, cfg_save(17));
  FailTheSetOfItem16();
  ASSERT_EQ(0, phonehost::UseSqliteStore(dir.path()));
  EXPECT_EQ(-1, cfg_save(17)) << "reopened in the same boot, the mark holds";
  ASSERT_EQ(0, phonehost::store::Install(
                   phonehost::MakeSqliteBackend(dir.path() + "/store.db", "another boot"),
                   dir.path(), ""));
  EXPECT_EQ(0, cfg_save(17));
  EXPECT_EQ("user1/-", SavedPppoe());
  ASSERT_EQ(0, phonehost::UseMemoryStore(""));
}

// More marks than the shared table has slots: a section whose marks do not fit is held as a
// whole until it is reverted, and when every slot holds a section of its own, every section
// is held until a power cycle. No mark is dropped on the way.
TEST(StoreFailedSets, AFullTableHoldsWholeSectionsAndDropsNoMark) {
  phonehost::SetLogLevel(phonehost::LogLevel::None);
  TempDir dir;
  const std::string file = dir.path() + "/marks";
  phonehost::store::FailedSets one, other;  // as two processes sharing the file
  ASSERT_EQ(0, one.Share(file));
  ASSERT_EQ(0, other.Share(file));
  int item = -1;
  // A few sections with many marks each, beyond the table's 1022 slots.
  for (int section = 0; section < 4; ++section)
    for (int marked = 0; marked < 400; ++marked) one.Changed(section, 100 + marked, true);
  for (int section = 0; section < 4; ++section) {
    SCOPED_TRACE(section);
    ASSERT_TRUE(other.Find(section, &item));
    EXPECT_EQ(100, item);
  }
  // Sections 0 to 2 filled the table and were folded: each mark holds its whole section,
  // and setting the items again does not end it. Section 3 came after and fitted item by item.
  for (int section = 0; section < 4; ++section)
    for (int marked = 0; marked < 400; ++marked) other.Changed(section, 100 + marked, false);
  for (int section = 0; section < 3; ++section) EXPECT_TRUE(one.Find(section, &item)) << section;
  EXPECT_FALSE(one.Find(3, &item));
  std::pair<int, int> mark;
  EXPECT_TRUE(one.FindBeyond({2}, {{2, 100}}, &mark)) << "an import of one item does not end it";
  one.Forget(2);
  EXPECT_FALSE(other.Find(2, &item)) << "a revert of the section does";
  EXPECT_TRUE(other.Find(1, &item));
  one.Forget(-1);
  for (int section = 0; section < 4; ++section) EXPECT_FALSE(other.Find(section, &item));

  // One mark for each of more sections than there are slots.
  for (int section = 0; section < 1100; ++section) one.Changed(section, 7, true);
  for (int section : {0, 1021, 1099, 5000}) {
    SCOPED_TRACE(section);
    EXPECT_TRUE(other.Find(section, &item));
  }
  other.Forget(-1);
  EXPECT_FALSE(one.Find(1099, &item));
  EXPECT_FALSE(one.Find(0, &item));
}

}  // namespace
