// Relay tests running while other threads rebuild the same arrays: a test sees the old rules
// or the new ones whole, never a part of them (and TSan finds no race).
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "host/holidays.h"
#include "host/phonehost.h"
#include "host/schedules.h"
#include "platform/store.h"
#include "platform/store_lists.h"
#include "schedule/RelaySchedule.h"
#include "tests/support/HostFixture.h"

namespace {

// Lets every thread start its loop at the same moment.
class StartLine {
 public:
  explicit StartLine(int threads) : waiting_(threads) {}
  void Arrive() {
    std::unique_lock<std::mutex> lock(mutex_);
    if (--waiting_ == 0) {
      ready_.notify_all();
      return;
    }
    ready_.wait(lock, [this] { return waiting_ == 0; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable ready_;
  int waiting_;
};

class RelayConcurrencyTest : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    phonehost::EnableJournal(false);
    // Eight rules per relay; only the last matches at the fixed 16:00, so a test that saw a
    // part of the array would answer -1.
    std::string ids;
    for (int id = 1; id <= 8; ++id) {
      for (int source : {-1, 0}) {
        phonehost::RelayScheduleRow row;
        row.id = id + (source == 0 ? 100 : 0);
        row.source = source;
        row.type = 2;
        row.time_range = id == 8 ? "15:00-17:00" : "08:00-09:00";
        std::string error;
        ASSERT_EQ(0, phonehost::AddRelaySchedule(row, &error)) << error;
      }
      ids += std::to_string(id) + "/";
    }
    std::string cloud_ids;
    for (int id = 101; id <= 108; ++id) cloud_ids += std::to_string(id) + "/";
    cfg_set_string(51, 542, ids.c_str());
    cfg_set_string(51, 546, ids.c_str());
    cfg_set_string(51, 548, cloud_ids.c_str());
  }
};

TEST_F(RelayConcurrencyTest, TestsNeverSeeAHalfBuiltArray) {
  CRelaySchedule engine;
  engine.ReloadSchedule();
  engine.ReloadCfg();
  ASSERT_EQ(0, engine.CheckRelayASchedule());
  ASSERT_EQ(0, engine.CheckCloudRelaySchedule(0));

  const int kRounds = 300;
  StartLine start(4);
  std::atomic<int> local_misses{0};
  std::thread rebuild_local([&] {
    start.Arrive();
    for (int i = 0; i < kRounds; ++i) {
      engine.ReloadRelayASchedule();
      engine.ReloadRelayCSchedule();
    }
  });
  std::thread rebuild_cloud([&] {
    start.Arrive();
    for (int i = 0; i < kRounds; ++i) engine.ReloadCloudRelaySchedule(0);
  });
  std::thread check_local([&] {
    start.Arrive();
    for (int i = 0; i < kRounds; ++i) {
      if (engine.CheckRelayASchedule() != 0) ++local_misses;
      if (engine.CheckRelayCSchedule() != 0) ++local_misses;
    }
  });
  std::thread check_cloud([&] {
    start.Arrive();
    // The cloud rebuild empties its array before it refills it, so a test in between
    // answers -1; it must still never race with the refill (TSan).
    for (int i = 0; i < kRounds; ++i) engine.CheckCloudRelaySchedule(0);
  });
  rebuild_local.join();
  rebuild_cloud.join();
  check_local.join();
  check_cloud.join();

  EXPECT_EQ(0, local_misses.load());
  EXPECT_EQ(8u, engine.relay_schedules[0].size());
  EXPECT_EQ(8u, engine.cloud_relay_schedules[0].size());
  EXPECT_EQ(0, engine.CheckCloudRelaySchedule(0));
}

}  // namespace

namespace {

// Checks that keep what they read (the holiday answer, the decoded card schedules) while
// another thread changes the calendar and the list: each check answers as the store stood at
// some moment, and once the writer is done every reader sees its last state.
TEST_F(HostTest, KeptHolidayAnswersAndListsFollowAWriterInAnotherThread) {
  constexpr int kReaders = 3;
  constexpr int kRounds = 200;
  StartLine start(kReaders + 1);
  std::atomic<bool> done{false};
  std::atomic<int> bad{0};
  std::vector<std::thread> readers;
  for (int r = 0; r < kReaders; ++r) {
    readers.emplace_back([&] {
      CRelaySchedule engine;
      RELAY_SCHEDULE_T whole_day{};
      whole_day.schedule_type = 2;
      engine.relay_schedules[0] = {whole_day};
      start.Arrive();
      while (!done.load()) {
        const int answer = engine.CheckRelayASchedule();
        if (answer != 0 && answer != -1) bad++;
        CARD_SCHEDULE_T* head = cfg_get_cardschedule_list();
        for (CARD_SCHEDULE_T* node = head; node != nullptr; node = node->next)
          if (node->schedule_id != node->week_mask) bad++;  // written together, seen together
        cfg_destory_cardschedule_list(head);
      }
      // The writer ended with no holiday and schedules 1..3.
      if (engine.CheckRelayASchedule() != 0) bad++;
      int count = 0;
      CARD_SCHEDULE_T* head = cfg_get_cardschedule_list();
      for (CARD_SCHEDULE_T* node = head; node != nullptr; node = node->next) count++;
      cfg_destory_cardschedule_list(head);
      if (count != 3) bad++;
    });
  }
  start.Arrive();
  std::string error;
  for (int round = 0; round < kRounds; ++round) {
    phonehost::AddHoliday("2025-03-26");
    phonehost::CardScheduleRow row;
    row.id = round % 5 + 1;
    row.week_mask = row.id;
    phonehost::RemoveCardSchedule(row.id);
    phonehost::AddCardSchedule(row, &error);
    phonehost::RemoveHoliday("2025-03-26");
  }
  for (int id = 4; id <= 5; ++id) phonehost::RemoveCardSchedule(id);
  done = true;
  for (std::thread& reader : readers) reader.join();
  EXPECT_EQ(0, bad.load());
}

}  // namespace
