// Download workers on their threads: one transfer at a time, forced deletion while a worker
// runs, failing transfers, and the end notification.
#include <algorithm>
#include <atomic>
#include <fstream>
#include <thread>

#include "tests/integration/transfer/KeepAliveServer.h"
#include "tests/unit/download/DownloadFixture.h"

namespace {

// Each test adds tasks through the DownloadTest helpers, steers the transfer by holding and
// releasing paths on the server, and waits for the end notification before it looks at status,
// files and journal. The two helpers here take the task mutex themselves, so a test that already
// holds it asks manager_ directly instead.
class WorkerTest : public DownloadTest {
 protected:
  int RunningWorkers() {
    AutoLockUnlockMutex lock(manager_->GetTaskMutex());
    return manager_->RunningWorkers();
  }
#ifndef PS_HAVE_PJPROJECT
  size_t PoolsInUse() {
    AutoLockUnlockMutex lock(manager_->GetTaskMutex());
    return manager_->caching_pool.used_count;
  }
#endif
};

// Gives events.size() for an event that is not there, so in an order check a missing earlier event
// fails rather than passing unnoticed.
size_t IndexOf(const std::vector<std::string>& events, const std::string& event) {
  return static_cast<size_t>(std::find(events.begin(), events.end(), event) - events.begin());
}

TEST_F(WorkerTest, TransfersRunOneAtATime) {
  ASSERT_EQ(0, Add(Request("/held/one", "one")));
  ASSERT_EQ(0, Add(Request("/held/two", "two")));
  // The workers take the download mutex in no set order: whichever comes first.
  std::string first, second;
  // The first "begin" in the log decides the roles: with "begin two" there, first is "two" and
  // second is "one". Until either appears both stay empty and the wait goes on.
  ASSERT_TRUE(server_.WaitUntil([&](const std::vector<std::string>& events) {
    for (const std::string& event : events) {
      if (event == "begin one") first = "one", second = "two";
      if (event == "begin two") first = "two", second = "one";
      if (!first.empty()) return true;
    }
    return false;
  }));
  // Time for a parallel transfer to show itself; none may start.
  EXPECT_FALSE(server_.WaitFor("begin " + second, std::chrono::milliseconds(300)));
  // Only now may the second transfer begin. Releasing both at the start would let a quick first
  // transfer end by itself and prove nothing about overlap.
  server_.Release(first);
  ASSERT_TRUE(server_.WaitFor("begin " + second));
  server_.Release(second);
  ASSERT_TRUE(Notifications::WaitFor(2));

  std::vector<std::string> events = server_.Events();
  EXPECT_LT(IndexOf(events, "end " + first), IndexOf(events, "begin " + second));
  EXPECT_EQ(DOWNLOAD_STATE_FINISHED, Status(Request("/held/one", "one")));
  EXPECT_EQ(DOWNLOAD_STATE_FINISHED, Status(Request("/held/two", "two")));
}

TEST_F(WorkerTest, ForcedDeletionDuringATransferLeavesTheWorkerItsPool) {
  DOWNLOAD_TASK_T task = Request("/held/slow", "slow");
  ASSERT_EQ(0, Add(task));
  ASSERT_TRUE(server_.WaitFor("begin slow"));
  {
    // One lock spans the deletion and the checks, so they describe a single moment: the list is
    // already empty while the worker, still held by the server, counts as running.
    AutoLockUnlockMutex lock(manager_->GetTaskMutex());
    EXPECT_EQ(0, manager_->DelExpiredDownloadTasks(1));
    EXPECT_EQ(nullptr, manager_->task_list);
    EXPECT_EQ(1, manager_->RunningWorkers());
#ifndef PS_HAVE_PJPROJECT
    EXPECT_EQ(1u, manager_->caching_pool.used_count);  // held for the worker's thread record
#endif
  }
  phonehost::ClearJournal();
  server_.Release("slow");
  ASSERT_TRUE(Notifications::WaitFor(1));
  EXPECT_EQ(0, RunningWorkers());
#ifndef PS_HAVE_PJPROJECT
  EXPECT_EQ(0u, PoolsInUse());
#endif
  // The finished worker must not put its deleted task back: the status stays -1 and the listing
  // empty, yet the notification has come exactly once.
  EXPECT_EQ(-1, Status(task));
  EXPECT_TRUE(Listed().empty());
  EXPECT_EQ(1, Notifications::Count());
}

TEST_F(WorkerTest, ForcedDeletionBeforeTheWorkerReadsItsTask) {
  // The worker waits for the task mutex until AddDownloadTask returns; deleting at once
  // frees the node before the worker can have read it.
  for (int round = 1; round <= 50; ++round) {
    ASSERT_EQ(0, Add(Request("/bytes/100", "quick")));
    {
      AutoLockUnlockMutex lock(manager_->GetTaskMutex());
      manager_->DelExpiredDownloadTasks(1);
    }
    // The notification count runs on over the rounds, so round 3 waits for the third one. Waiting
    // here also keeps a late worker of one round out of the next.
    ASSERT_TRUE(Notifications::WaitFor(round));
  }
  EXPECT_EQ(0, RunningWorkers());
#ifndef PS_HAVE_PJPROJECT
  EXPECT_EQ(0u, PoolsInUse());
#endif
  EXPECT_EQ(50, Notifications::Count());
}

TEST_F(WorkerTest, FailingTransferRemovesTaskAndFileAndStillNotifiesOnce) {
  ResettingListener resetting;
  const struct {
    const char* name;
    std::string url;
    int max_size;
  } cases[] = {
      {"not found", server_.Url("/missing"), 0},
      {"connection reset", resetting.Url("/x"), 0},
      {"body over max_size", server_.Url("/bytes/5000"), 100},
      {"chunked body over max_size", server_.Url("/chunked/5000"), 100},
      {"connection refused", RefusedUrl(), 0},
  };
  int round = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case uses the same target path, and only the URL and max_size differ. The URL made for
    // the fixture's server is then overwritten with the one of the case.
    DOWNLOAD_TASK_T task = Request("/bytes/1", "target", 0, 100, c.max_size);
    snprintf(task.url, sizeof(task.url), "%s", c.url.c_str());
    // A file is put there beforehand, so its absence afterwards shows that the failure removed it.
    // Without it, a transfer that never opened the file would pass as well.
    std::ofstream(task.file_path) << "stale";
    // Clearing the journal limits the failure lines below to this case. The notification count is
    // not cleared with it, which is why it is compared with round and not with 1.
    phonehost::ClearJournal();
    ASSERT_EQ(0, Add(task));
    ASSERT_TRUE(Notifications::WaitFor(++round));
    EXPECT_EQ(-1, Status(task));
    EXPECT_FALSE(Exists(task.file_path));
    EXPECT_EQ(round, Notifications::Count());
    EXPECT_EQ(0, RunningWorkers());
    std::vector<std::string> failures;
    for (const std::string& line : Calls({"rl_log_err"}))
      if (line.find("DownLoadThreadFun") != std::string::npos) failures.push_back(line);
    // Must stay an ASSERT, since failures[0] is read next. The logged pointer differs from run to
    // run, so MaskNumbers makes the text comparable.
    ASSERT_EQ(1u, failures.size());
    EXPECT_EQ("rl_log_err(CDownloadTaskManager::DownLoadThreadFun: Download Remote Data failed! PTR)",
              MaskNumbers(failures[0]));
  }
#ifndef PS_HAVE_PJPROJECT
  EXPECT_EQ(0u, PoolsInUse());
#endif
}

TEST_F(WorkerTest, WorkerTracesItsTransferAndItsEnd) {
  DOWNLOAD_TASK_T task = Request("/bytes/10", "traced", 0, 100, 4096);
  AddAndWait(task);
  // Both names are asked for in one call so that the lines come back in the order they were made:
  // the trace, the download, the thread's exit. The 4096 of the request must show up in the first
  // two.
  std::vector<std::string> lines = Calls({"rl_log_debug", "rfo_download_to_file"});
  ASSERT_EQ(3u, lines.size());
  EXPECT_EQ(std::string("rl_log_debug(CDownloadTaskManager::DownLoadThreadFun: Url is ") +
                task.url + ". FilePath is " + task.file_path + " max_size=4096)",
            lines[0]);
  EXPECT_EQ(std::string("rfo_download_to_file(") + task.url + ", " + task.file_path +
                ", 10000, 3, 4096)",
            lines[1]);
  EXPECT_EQ("rl_log_debug(CDownloadTaskManager::DownLoadThreadFun: Exit thread PTR)",
            MaskNumbers(lines[2]));
}

// Tasks added together run one after the other, and each takes up the connection the one
// before it left: one connection for the lot, every file whole.
TEST_F(WorkerTest, TasksInARowShareOneConnection) {
  KeepAliveServer keeping;
  const int sizes[] = {4000, 10, 700};
  for (int size : sizes) {
    DOWNLOAD_TASK_T task = Request("", "kept" + std::to_string(size));
    snprintf(task.url, sizeof(task.url), "%s",
             keeping.Url("/bytes/" + std::to_string(size)).c_str());
    ASSERT_EQ(0, Add(task));
  }
  ASSERT_TRUE(Notifications::WaitFor(started_));
  // The size names the file as well as the expected body, as in "kept700" for 700 bytes. Bytes
  // left on the shared connection by one answer would spoil the body of the next.
  for (int size : sizes) {
    std::ifstream in(Path("kept" + std::to_string(size)), std::ios::binary);
    const std::string body((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(Body(static_cast<size_t>(size)), body) << size;
  }
  EXPECT_EQ(1, keeping.Connections());
}

// The notification runs with no lock held, after the result is recorded.
std::atomic<int> g_state_seen{-2};
// Takes the task mutex itself, so it can only finish if the worker has let go of it. The state is
// stored before Notify(), so a test woken by the notification finds it: -2 means this never ran,
// -1 that the list was empty.
void QueryingNotify() {
  CDownloadTaskManager* manager = CDownloadTaskManager::GetInstance();
  AutoLockUnlockMutex lock(manager->GetTaskMutex());
  g_state_seen = manager->task_list != nullptr ? manager->task_list->task.state : -1;
  Notifications::Notify();
}

TEST_F(WorkerTest, NotificationSeesTheRecordedResultWithoutALockHeld) {
  // This replaces the notify function, so QueryingNotify has to pass the call on to Notifications
  // itself or the wait in AddAndWait would not see it.
  manager_->SetTaskFinishedClearNotifyFunc(&QueryingNotify);
  AddAndWait(Request("/bytes/10", "seen"));
  EXPECT_EQ(DOWNLOAD_STATE_FINISHED, g_state_seen.load());
}

#ifndef PS_HAVE_PJPROJECT
TEST_F(WorkerTest, ACallingThreadIsRegisteredWithPjlibOnce) {
  // Both tasks are added from one fresh thread, so the second Add meets a thread that is already
  // registered. The whole list is compared: a second registration fails the test just as a missing
  // one does.
  std::thread client([this] {
    ASSERT_EQ(0, Add(Request("/bytes/10", "first")));
    ASSERT_EQ(0, Add(Request("/bytes/10", "second")));
  });
  client.join();
  ASSERT_TRUE(Notifications::WaitFor(2));
  EXPECT_EQ(std::vector<std::string>{"pj_thread_register()"}, Calls({"pj_thread_register"}));
}
#endif

}  // namespace
