// The singleton frame: load-time objects, release and re-creation, banner, callback, guard.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <regex>
#include <thread>

#include "frame/AutoLockUnlockMutex.h"
#include "settings/Setting.h"
#include "remote/AutopSetting.h"
#include "remote/DownloadTask.h"
#include "remote/XmlBrowser.h"
#include "schedule/CardSchedule.h"
#include "schedule/RelaySchedule.h"
#include "settings/AccountSetting.h"
#include "settings/DoorSetting.h"
#include "settings/NetworkSetting.h"
#include "settings/PhoneSetting.h"
#include "platform/store.h"
#include "tests/support/HostFixture.h"

namespace {

// Runs first in this binary, before anything has asked for the download manager.
TEST(LoadTime, NineObjectsExistAndTheDownloadManagerWaitsForFirstUse) {
  // The static pointers are read directly, since GetInstance would build a lacking object and hide
  // that it was not there at load time.
  EXPECT_NE(CAccountSetting::instance, nullptr);
  EXPECT_NE(CAutopSetting::instance, nullptr);
  EXPECT_NE(CCardSchedule::instance, nullptr);
  EXPECT_NE(CDoorSetting::instance, nullptr);
  EXPECT_NE(CNetworkSetting::instance, nullptr);
  EXPECT_NE(CPhoneSetting::instance, nullptr);
  EXPECT_NE(CRelaySchedule::instance, nullptr);
  EXPECT_NE(CSetting::instance, nullptr);
  EXPECT_NE(CXmlBrowser::instance, nullptr);

  // This holds only while nothing earlier in the process has called the manager's GetInstance, so
  // a test that uses it must not be placed ahead of this one.
  EXPECT_EQ(CDownloadTaskManager::instance, nullptr);
  CDownloadTaskManager* manager = CDownloadTaskManager::GetInstance();
  EXPECT_NE(manager, nullptr);
  EXPECT_EQ(CDownloadTaskManager::instance, manager);
  EXPECT_NE(manager->GetTaskMutex(), nullptr);
  EXPECT_NE(manager->GetTaskDownloadMutex(), nullptr);
  EXPECT_EQ(manager->GetTaskFinishedClearNotifyFunc(), nullptr);
}

class FrameTest : public HostTest {};

TEST_F(FrameTest, GetInstanceOnlyReadsTheLoadTimePointer) {
  CPhoneSetting* phone = CPhoneSetting::instance;
  EXPECT_EQ(CPhoneSetting::GetInstance(), phone);
  EXPECT_EQ(CPhoneSetting::GetInstance(), phone);
  // The free function must hand out the same object as the class's own accessor, not a second one.
  EXPECT_EQ(GetRelayScheduleInstance(), CRelaySchedule::GetInstance());
}

TEST_F(FrameTest, ReleaseTwiceIsHarmlessAndGetInstanceMakesAFreshObject) {
  CAccountSetting* accounts = CAccountSetting::GetInstance();
  HOTELING_STATUS_T status;
  // Account 0 gets a status of 0x5a bytes, so state carried over into the re-created object would
  // show up below.
  memset(&status, 0x5a, sizeof(status));
  ASSERT_EQ(accounts->SetHotelingStatus(0, &status), 0);

  CAccountSetting::ReleaseInstance();
  EXPECT_EQ(CAccountSetting::instance, nullptr);
  CAccountSetting::ReleaseInstance();
  EXPECT_EQ(CAccountSetting::instance, nullptr);

  CAccountSetting* fresh = CAccountSetting::GetInstance();
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(CAccountSetting::instance, fresh);
  HOTELING_STATUS_T out;
  // Preset to 0xff, so the zeros compared below must have been written by the getter.
  memset(&out, 0xff, sizeof(out));
  ASSERT_EQ(fresh->GetHotelingStatus(0, &out), 0);
  HOTELING_STATUS_T zero = {};
  EXPECT_EQ(memcmp(&out, &zero, sizeof(out)), 0);

  // The second call in each round finds the object already gone. Both functions must have the same
  // type, or the braced list would not compile.
  for (auto release : {&CSetting::ReleaseInstance, &CDownloadTaskManager::ReleaseInstance}) {
    release();
    release();
  }
  EXPECT_EQ(CSetting::instance, nullptr);
  EXPECT_NE(CSetting::GetInstance(), nullptr);
  EXPECT_NE(CDownloadTaskManager::GetInstance(), nullptr);
}

TEST_F(FrameTest, RelayScheduleIsBuiltFromTheStoreItsFirstTimeAndAgainAfterRelease) {
  // Section 51 holds an enable flag and an id list for each relay: 541 and 542 for relay 0, 543
  // and 544 for relay 1, 545 and 546 for relay 2.
  cfg_set_int(51, 541, 1);
  cfg_set_string(51, 542, "3/7/");
  cfg_set_int(51, 543, 0);
  cfg_set_string(51, 544, "");
  cfg_set_int(51, 545, 1);
  cfg_set_string(51, 546, "12/");
  // Without this release GetInstance would hand back the existing object, built before the items
  // above were stored.
  CRelaySchedule::ReleaseInstance();
  CRelaySchedule* relays = CRelaySchedule::GetInstance();
  EXPECT_EQ(relays->relay_enable[0], 1);
  EXPECT_EQ(relays->relay_enable[1], 0);
  EXPECT_EQ(relays->relay_enable[2], 1);
  EXPECT_STREQ(relays->relay_schedule_ids[0], "3/7/");
  EXPECT_STREQ(relays->relay_schedule_ids[1], "");
  EXPECT_STREQ(relays->relay_schedule_ids[2], "12/");
  EXPECT_EQ(relays->cloud_relay_enable[0], 0);
  EXPECT_STREQ(relays->cloud_relay_schedule_ids[1], "");
  for (int relay = 0; relay < 3; ++relay) {
    // The flag starts at 1 for relay 1 too, although its enable item is 0, and the schedule lists
    // start empty even where ids such as "3/7/" are stored.
    EXPECT_EQ(relays->opened_by_schedule[relay], 1);
    EXPECT_TRUE(relays->relay_schedules[relay].empty());
  }
}

TEST_F(FrameTest, ShowVersionLogsTheBannerWithTheBuildStamp) {
  CSetting::GetInstance()->ShowVersion();
  auto lines = Calls({"rl_log_info"});
  ASSERT_EQ(lines.size(), 1u);
  // The whole line has to match. The day allows a leading space because __DATE__ pads days below
  // ten with one.
  EXPECT_TRUE(std::regex_match(
      lines[0], std::regex(R"(rl_log_info\(Init libPhoneSetting, Version 1\.0\.0\.67, Build at )"
                           R"([A-Z][a-z]{2} [ 0-9][0-9] [0-9]{4} [0-9]{2}:[0-9]{2}:[0-9]{2}\))")))
      << lines[0];
}

int Callback(unsigned int, unsigned int, unsigned int, void*, int) { return 7; }

TEST_F(FrameTest, InitKeepsTheLastCallbackAndAcceptsNull) {
  CSetting* setting = CSetting::GetInstance();
  EXPECT_EQ(setting->Init(nullptr), 0);
  EXPECT_EQ(setting->control_callback, nullptr);
  EXPECT_EQ(setting->Init(&Callback), 0);
  EXPECT_EQ(setting->control_callback, &Callback);
  // Null is stored like a callback and so clears the earlier one; it is not ignored.
  EXPECT_EQ(setting->Init(nullptr), 0);
  EXPECT_EQ(setting->control_callback, nullptr);
}

TEST_F(FrameTest, OnCtrlMessageAnswersZeroWhateverItIsGiven) {
  int payload = 3;
  for (void* data : {static_cast<void*>(nullptr), static_cast<void*>(&payload)}) {
    EXPECT_EQ(CAccountSetting::GetInstance()->OnCtrlMessage(1, 2, 3, data), 0);
    EXPECT_EQ(CAutopSetting::GetInstance()->OnCtrlMessage(0xffffffffu, 0, 0, data), 0);
    EXPECT_EQ(CNetworkSetting::GetInstance()->OnCtrlMessage(0, 0, 0, data), 0);
    EXPECT_EQ(CPhoneSetting::GetInstance()->OnCtrlMessage(5, 5, 5, data), 0);
    EXPECT_EQ(CXmlBrowser::GetInstance()->OnCtrlMessage(9, 0, 1, data), 0);
  }
  // The handlers leave no trace in the journal, whichever numbers or data pointer they get.
  EXPECT_TRUE(Calls().empty());
}

TEST_F(FrameTest, GuardHoldsItsMutexForItsLifetimeOnly) {
  rl_mutex* mutex = rl_mutex_create();
  ASSERT_NE(mutex, nullptr);
  std::atomic<bool> other_got_it{false};
  // Declared outside the block so that it can be joined after the guard is gone. Joining inside
  // would deadlock, as the thread waits for the mutex that the guard holds.
  std::thread other;
  {
    AutoLockUnlockMutex guard(mutex);
    EXPECT_EQ(guard.mutex, mutex);
    // Held by this thread: the error-checking mutex refuses it a second lock.
    EXPECT_EQ(rl_mutex_lock(mutex), -1);
    other = std::thread([&] {
      rl_mutex_lock(mutex);
      other_got_it = true;
      rl_mutex_unlock(mutex);
    });
    // The other thread cannot pass the lock while the guard lives.
    EXPECT_FALSE(other_got_it);
  }
  // After the join the thread has taken the lock, set the flag and unlocked, so the flag can be
  // checked without a race.
  other.join();
  EXPECT_TRUE(other_got_it);
  // Unlocked at the end of the guard: this thread can take it again.
  EXPECT_EQ(rl_mutex_lock(mutex), 0);
  EXPECT_EQ(rl_mutex_unlock(mutex), 0);
  rl_mutex_destory(mutex);

  // A guard without a mutex must get through both its constructor and its destructor, which runs
  // at the end of the test.
  AutoLockUnlockMutex none(nullptr);
  EXPECT_EQ(none.mutex, nullptr);
}

}  // namespace
