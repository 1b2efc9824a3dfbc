// The download task list: admission, restart in place, the ten-task bound, the cache limits per
// type, expiry and the queries, on real transfers from a loopback server.
#include <climits>
#include <fstream>
#include <memory>

#include "tests/unit/download/DownloadFixture.h"

namespace {

std::vector<std::string> Names(std::initializer_list<const char*> names) {
  return std::vector<std::string>(names.begin(), names.end());
}

// The stream is a temporary, so it is flushed and closed when the statement ends and the text is
// on disk before the next line runs. Existing content is replaced.
void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// Tests share the fixture's counter of started workers. TearDown waits for as many notifications
// as tasks were accepted, so a test must let every held transfer go before it ends; a local
// TransfersHeld does that when its scope closes.
class TaskListTest : public DownloadTest {};

TEST_F(TaskListTest, BadRequestsAreRefusedWithoutALineOrATransfer) {
  struct Case {
    const char* name;
    void (*spoil)(DOWNLOAD_TASK_T*);
  };
  const Case cases[] = {
      {"empty url", [](DOWNLOAD_TASK_T* t) { t->url[0] = '\0'; }},
      {"empty path", [](DOWNLOAD_TASK_T* t) { t->file_path[0] = '\0'; }},
      {"type -1", [](DOWNLOAD_TASK_T* t) { t->task_type = -1; }},
      {"type 4", [](DOWNLOAD_TASK_T* t) { t->task_type = 4; }},
      {"gopher url",
       [](DOWNLOAD_TASK_T* t) { snprintf(t->url, sizeof(t->url), "gopher://127.0.0.1/x"); }},
      {"no host", [](DOWNLOAD_TASK_T* t) { snprintf(t->url, sizeof(t->url), "http://"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    phonehost::ClearJournal();
    DOWNLOAD_TASK_T task = Request("/bytes/10", "a");
    c.spoil(&task);
    EXPECT_EQ(-1, Add(task));
    EXPECT_TRUE(Calls({"rl_log_err", "rl_log_info", "rfo_download_to_file"}).empty());
  }
  EXPECT_EQ(-1, manager_->AddDownloadTask(nullptr));
  EXPECT_TRUE(Listed().empty());
}

TEST_F(TaskListTest, NewTaskTakesTheDefaultTransferOptionsWhenItsRetriesAreZero) {
  // Zero retries replace the whole option pair: {500, 0} becomes {10000, 3}, losing its timeout of
  // 500 as well, while {500, 1} is kept as given.
  const struct {
    RFO_OPTIONS_T given;
    RFO_OPTIONS_T kept;
  } cases[] = {{{0, 0}, {10000, 3}}, {{500, 0}, {10000, 3}}, {{500, 1}, {500, 1}}};
  int n = 0;
  for (const auto& c : cases) {
    // A new file name makes each case a new task. The same URL and path would find the earlier
    // task, still valid for 100 seconds, and be refused.
    DOWNLOAD_TASK_T task = Request("/bytes/10", "file" + std::to_string(n++));
    task.transfer_options = c.given;
    AddAndWait(task);
    DOWNLOAD_TASK_T kept = Listed(task);
    EXPECT_EQ(c.kept.timeout_ms, kept.transfer_options.timeout_ms);
    EXPECT_EQ(c.kept.retries, kept.transfer_options.retries);
    // The uptime that SetUp put on the host's clock.
    EXPECT_EQ(1000, kept.start_time);
  }
}

TEST_F(TaskListTest, SecondRequestWhileDownloadingIsRefused) {
  DOWNLOAD_TASK_T task = Request("/bytes/10", "a");
  // Keeps the worker waiting, so the task is certain to be downloading for all the checks below.
  // Without it the small transfer could finish first and Status would differ.
  TransfersHeld held(manager_);
  ASSERT_EQ(0, Add(task));
  EXPECT_EQ(-1, Add(task));
  EXPECT_EQ(DOWNLOAD_STATE_DOWNLOADING, Status(task));
  EXPECT_EQ(Names({"a"}), Listed());
}

// The task under test sits between two others, so that a restart which removed and appended it
// would show in the list order. It starts at 1000 with 10 seconds of validity and can therefore
// restart from 1010 on.
TEST_F(TaskListTest, FinishedTaskRestartsInPlaceOnlyOnceItsValidityRanOut) {
  AddAndWait(Request("/bytes/10", "first"));
  DOWNLOAD_TASK_T task = Request("/bytes/20", "middle", 1, 10, 0);
  AddAndWait(task);
  AddAndWait(Request("/bytes/10", "last"));
  ASSERT_EQ(DOWNLOAD_STATE_FINISHED, Status(task));
  pj_pool_t* pool = Listed(task).pool;
  ASSERT_NE(nullptr, pool);

  // One second short of start_time + valid_seconds: still valid, the file is left alone.
  phonehost::SetUptime(1009);
  // Four bytes instead of the 20 that were fetched: a size of 4 afterwards proves that the file
  // was neither deleted nor downloaded again.
  WriteFile(task.file_path, "kept");
  // Type, validity and size limit all differ from the first request, to show which of them a
  // restart takes over: 50 and 7000 are, type 3 is not.
  DOWNLOAD_TASK_T again = Request("/bytes/20", "middle", 3, 50, 7000);
  EXPECT_EQ(-1, Add(again));
  EXPECT_EQ(4, rl_file_size(task.file_path));

  phonehost::SetUptime(1010);
  phonehost::ClearJournal();
  {
    // With the worker held, the missing file and the downloading state can be checked before the
    // new transfer writes anything.
    TransfersHeld held(manager_);
    ASSERT_EQ(0, Add(again));
    EXPECT_FALSE(Exists(task.file_path));  // the old file goes before the new transfer
    DOWNLOAD_TASK_T restarted = Listed(task);
    EXPECT_EQ(DOWNLOAD_STATE_DOWNLOADING, restarted.state);
    EXPECT_EQ(1010, restarted.start_time);
    EXPECT_EQ(50, restarted.valid_seconds);
    EXPECT_EQ(7000, restarted.max_size);
    EXPECT_EQ(1, restarted.task_type);  // type and place are the task's own
    EXPECT_EQ(pool, restarted.pool);
  }
  // The file size below is only settled once the restarted worker has ended. The refused request
  // was not counted, so this waits for four notifications.
  ASSERT_TRUE(Notifications::WaitFor(started_));
  EXPECT_EQ(Names({"first", "middle", "last"}), Listed());
  EXPECT_EQ(20, rl_file_size(task.file_path));
#ifndef PS_HAVE_PJPROJECT
  // The pool is reused: no pjlib initialisation, only the worker's thread.
  EXPECT_EQ(Names({"pj_thread_is_registered()", "pj_thread_create(, 8192, 0)"}),
            Calls({"pjlib_init", "pj_caching_pool_init", "pj_pool_create", "pj_thread_create",
                   "pj_thread_is_registered", "pj_thread_register"}));
#endif
}

TEST_F(TaskListTest, EleventhTaskEvictsTheOldestUnlessItIsStillDownloading) {
  for (bool oldest_downloading : {false, true}) {
    SCOPED_TRACE(oldest_downloading ? "oldest downloading" : "oldest finished");
    {
      // Both passes begin with an empty list. The caller holds the task mutex around
      // DelExpiredDownloadTasks, and the block gives it back before the tasks are added.
      AutoLockUnlockMutex lock(manager_->GetTaskMutex());
      manager_->DelExpiredDownloadTasks(1);
    }
    std::unique_ptr<TransfersHeld> held;
    // Taken before the first task is added, so that all ten are still downloading when the
    // eleventh comes.
    if (oldest_downloading) held.reset(new TransfersHeld(manager_));
    std::vector<std::string> ten;
    for (int i = 0; i < 10; ++i) {
      ten.push_back("t" + std::to_string(i));
      DOWNLOAD_TASK_T task = Request("/bytes/10", ten.back());
      ASSERT_EQ(0, Add(task));
      if (!oldest_downloading) {
        ASSERT_TRUE(Notifications::WaitFor(started_));
      }
    }
    // In the pass with finished tasks the hold starts only here: the ten had to end first, but the
    // eleventh must not write its file before the check that the stale one is gone.
    if (!held) held.reset(new TransfersHeld(manager_));
    WriteFile(Path("eleventh"), "stale");
    phonehost::ClearJournal();
    DOWNLOAD_TASK_T eleventh = Request("/bytes/10", "eleventh");
    std::vector<std::string> expected = ten;
    if (oldest_downloading) {
      EXPECT_EQ(-1, Add(eleventh));
      EXPECT_EQ(DOWNLOAD_STATE_DOWNLOADING, Status(Request("/bytes/10", "t0")));
    } else {
      EXPECT_EQ(0, Add(eleventh));
      EXPECT_EQ(-1, Status(Request("/bytes/10", "t0")));
      EXPECT_FALSE(Exists(Path("t0")));
      // The list stays at ten: t1 to t9, then the new task at the end.
      expected.erase(expected.begin());
      expected.push_back("eleventh");
    }
    EXPECT_FALSE(Exists(Path("eleventh")));  // refused or about to be fetched anew
    EXPECT_EQ(expected, Listed());
    std::vector<std::string> lines = Calls({"rl_log_info"});
    ASSERT_EQ(1u, lines.size());
    EXPECT_EQ("rl_log_info(DownloadTask.cpp N reach the max number of task list)",
              MaskNumbers(lines[0]));
    // The hold must go before the wait, or the blocked workers would never notify. The count runs
    // on over both passes: 11 after the first, 21 after the second, where the eleventh task is
    // refused.
    held.reset();
    ASSERT_TRUE(Notifications::WaitFor(started_));
  }
}

// Each case: tasks added (and finished) in order, then one clean-up pass.
struct CacheCase {
  const char* name;
  struct Task {
    const char* file;
    int type;
    int size;
  };
  std::vector<Task> tasks;
  std::vector<std::string> left;
};

TEST_F(TaskListTest, CleanUpEvictsTheOldestOfATypeOverItsLimits) {
  // The limits are inclusive: two files of 102400 bytes make 204800 and stay, one byte more evicts
  // the oldest. Eviction goes on until the type fits: 900000 loses a, 600000 loses b, and 300000
  // is within 512000. Each type is counted alone, so in "types apart" only the older type 2 task
  // goes.
  const CacheCase cases[] = {
      {"type 1 bytes: 900000 then 600000 are over 512000",
       {{"a", 1, 300000}, {"b", 1, 300000}, {"c", 1, 300000}},
       {"c"}},
      {"type 2 holds one task", {{"a", 2, 5}, {"b", 2, 7}}, {"b"}},
      {"type 3 keeps nothing", {{"a", 0, 10}, {"b", 3, 10}, {"c", 0, 10}}, {"a", "c"}},
      {"type 0 bytes: 204800 is within", {{"a", 0, 102400}, {"b", 0, 102400}}, {"a", "b"}},
      {"type 0 bytes: one over", {{"a", 0, 102400}, {"b", 0, 102401}}, {"b"}},
      {"types apart", {{"a", 2, 5}, {"b", 1, 10}, {"c", 2, 5}, {"d", 1, 10}}, {"b", "c", "d"}},
      {"type 1 count: six over five",
       {{"a", 1, 1}, {"b", 1, 1}, {"c", 1, 1}, {"d", 1, 1}, {"e", 1, 1}, {"f", 1, 1}},
       {"b", "c", "d", "e", "f"}},
  };
  for (const CacheCase& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& t : c.tasks)
      AddAndWait(Request("/bytes/" + std::to_string(t.size), t.file, t.type));
    // The clock stays at 1000 and the tasks are valid for 100 seconds, so only the limits can
    // remove anything here. The result is 0 because tasks are left.
    EXPECT_EQ(0, manager_->TryDelDownloadTasks());
    EXPECT_EQ(c.left, Listed());
    for (const auto& t : c.tasks) {
      // The file must share the fate of its task: deleted on eviction, untouched otherwise.
      bool left = std::find(c.left.begin(), c.left.end(), t.file) != c.left.end();
      EXPECT_EQ(left, Exists(Path(t.file))) << t.file;
    }
    AutoLockUnlockMutex lock(manager_->GetTaskMutex());
    manager_->DelExpiredDownloadTasks(1);
  }
}

TEST_F(TaskListTest, DownloadingTaskOfAFullTypeStaysWhileTheOthersAreTrimmed) {
  for (const char* file : {"a", "b", "c", "d", "e", "f"})
    AddAndWait(Request("/bytes/1", file, 1));
  TransfersHeld held(manager_);
  // Type 3 keeps nothing once finished, so only its downloading state can save this task from the
  // clean-up.
  DOWNLOAD_TASK_T pending = Request("/bytes/1", "pending", 3);
  ASSERT_EQ(0, Add(pending));
  EXPECT_EQ(0, manager_->TryDelDownloadTasks());
  EXPECT_EQ(Names({"b", "c", "d", "e", "f", "pending"}), Listed());
  // A second pass finds five tasks of type 1, which is within the limit, and must change nothing.
  EXPECT_EQ(0, manager_->TryDelDownloadTasks());
  EXPECT_EQ(Names({"b", "c", "d", "e", "f", "pending"}), Listed());
  EXPECT_EQ(DOWNLOAD_STATE_DOWNLOADING, Status(pending));
}

TEST_F(TaskListTest, CleanUpExpiresFinishedTasksOnceStartTimePlusValidityIsReached) {
  // An empty list counts as all expired, and the clean-up reports the same 1 when it leaves
  // nothing behind.
  EXPECT_EQ(1, manager_->CheckAllExpired());  // empty list
  EXPECT_EQ(1, manager_->TryDelDownloadTasks());

  // With validity 0 the end is 1000 + 0, already reached at uptime 1000. The other task ends at
  // 1030, so it survives 1029 and goes at exactly 1030.
  AddAndWait(Request("/bytes/10", "now", 0, 0));
  AddAndWait(Request("/bytes/10", "later", 0, 30));
  EXPECT_EQ(0, manager_->TryDelDownloadTasks());  // "later" is still live
  EXPECT_EQ(Names({"later"}), Listed());
  EXPECT_FALSE(Exists(Path("now")));

  phonehost::SetUptime(1029);
  EXPECT_EQ(0, manager_->TryDelDownloadTasks());
  phonehost::SetUptime(1030);
  EXPECT_EQ(1, manager_->TryDelDownloadTasks());
  EXPECT_TRUE(Listed().empty());
  EXPECT_FALSE(Exists(Path("later")));
}

// 1000 + INT_MAX does not fit an int. A sum that wrapped to a negative value would make the task
// look expired at once.
TEST_F(TaskListTest, ValidityUpToTheLargestIntNeverRunsOut) {
  DOWNLOAD_TASK_T task = Request("/bytes/10", "kept", 0, INT_MAX);
  AddAndWait(task);
  EXPECT_EQ(-1, Add(task));  // still valid: not fetched again
  EXPECT_EQ(0, manager_->TryDelDownloadTasks());
  EXPECT_EQ(DOWNLOAD_STATE_FINISHED, Status(task));
}

// The host's mutexes check errors: locking one that the calling thread already holds fails at
// once. So a lock that fails while the line about a null argument is written shows that the
// operation took the task mutex before it looked at its arguments.
TEST_F(TaskListTest, QueriesTakeTheTaskMutexBeforeCheckingTheirArguments) {
  rl_mutex* mutex = manager_->GetTaskMutex();
  std::vector<int> relocks;
  phonehost::SetLogLevel(phonehost::LogLevel::Error);  // the next test's host is reset anyway
  phonehost::SetLogSink([&](phonehost::LogLevel, const std::string&) {
    int result = rl_mutex_lock(mutex);
    // A lock that did succeed is given back, so that one failed expectation does not leave the
    // mutex held for the next call.
    if (result == 0) rl_mutex_unlock(mutex);
    relocks.push_back(result);
  });
  EXPECT_EQ(-1, manager_->QueryDownloadStatus(nullptr, "x"));
  EXPECT_EQ(-1, manager_->QueryDownloadStatusByOnlyURL(nullptr));
  EXPECT_EQ(-1, manager_->SetDownloadTaskExpired("x", nullptr));
  // The sink refers to locals of this test and must be gone before they are. Three entries below
  // also mean that each call wrote exactly one line.
  phonehost::SetLogSink({});
  EXPECT_EQ(std::vector<int>({-1, -1, -1}), relocks);
}

TEST_F(TaskListTest, QueriesMatchUrlAndPathExactly) {
  DOWNLOAD_TASK_T older = Request("/bytes/10", "one");
  // Same URL as the older task and another path, so only the path can tell the two apart.
  DOWNLOAD_TASK_T newer = Request("/bytes/10", "two");
  AddAndWait(older);
  TransfersHeld held(manager_);
  ASSERT_EQ(0, Add(newer));
  // Two tasks have this URL; the answer is the state of the older one, although the newer is
  // downloading.
  EXPECT_EQ(DOWNLOAD_STATE_FINISHED, manager_->QueryDownloadStatusByOnlyURL(older.url));
  EXPECT_EQ(DOWNLOAD_STATE_FINISHED, Status(older));
  EXPECT_EQ(DOWNLOAD_STATE_DOWNLOADING, Status(newer));
  EXPECT_EQ(-1, manager_->QueryDownloadStatus(older.url, Path("three").c_str()));
  // This URL is a beginning of the listed one, "/bytes/1" against "/bytes/10", so a prefix match
  // would wrongly find a task.
  EXPECT_EQ(-1, manager_->QueryDownloadStatusByOnlyURL(server_.Url("/bytes/1").c_str()));

  phonehost::ClearJournal();
  EXPECT_EQ(-1, manager_->QueryDownloadStatus(nullptr, older.file_path));
  EXPECT_EQ(-1, manager_->QueryDownloadStatus(older.url, nullptr));
  EXPECT_EQ(-1, manager_->QueryDownloadStatusByOnlyURL(nullptr));
  EXPECT_EQ(-1, manager_->SetDownloadTaskExpired(nullptr, older.file_path));
  std::vector<std::string> lines = Calls({"rl_log_err"});
  ASSERT_EQ(4u, lines.size());
  const char* names[] = {"QueryDownloadStatus", "QueryDownloadStatus",
                         "QueryDownloadStatusByOnlyURL", "SetDownloadTaskExpired"};
  for (size_t i = 0; i < lines.size(); ++i)
    EXPECT_EQ(std::string("rl_log_err(") + names[i] + " N invalid arguments)",
              MaskNumbers(lines[i]));
}

TEST_F(TaskListTest, ExpiringOnRequestDeletesOnlyATaskWithAResult) {
  DOWNLOAD_TASK_T done = Request("/bytes/10", "done");
  DOWNLOAD_TASK_T pending = Request("/bytes/10", "pending");
  AddAndWait(done);
  TransfersHeld held(manager_);
  ASSERT_EQ(0, Add(pending));
  // A task still downloading is refused and stays. A finished one is deleted with its file within
  // the call, so asking again for it finds nothing and gives -1.
  EXPECT_EQ(-1, manager_->SetDownloadTaskExpired(pending.url, pending.file_path));
  EXPECT_EQ(DOWNLOAD_STATE_DOWNLOADING, Status(pending));
  EXPECT_EQ(0, manager_->SetDownloadTaskExpired(done.url, done.file_path));
  EXPECT_EQ(-1, Status(done));
  EXPECT_FALSE(Exists(done.file_path));
  EXPECT_EQ(-1, manager_->SetDownloadTaskExpired(done.url, done.file_path));
}

TEST_F(TaskListTest, PoolsGoOnlyWhenNothingDownloadsAndComeBackOnRestart) {
  DOWNLOAD_TASK_T task = Request("/bytes/10", "a", 0, 0);
  AddAndWait(task);
  {
    TransfersHeld held(manager_);
    ASSERT_EQ(0, Add(Request("/bytes/10", "b")));
    // One running download blocks the release for all: even the finished task keeps its pool.
    EXPECT_EQ(-1, manager_->DelAllDownloadPool());
    EXPECT_NE(nullptr, Listed(task).pool);
  }
  // Outside the block, since the worker can only end once the hold is gone.
  ASSERT_TRUE(Notifications::WaitFor(started_));
  EXPECT_EQ(0, manager_->DelAllDownloadPool());
  EXPECT_EQ(nullptr, Listed(task).pool);
  EXPECT_EQ(Names({"a", "b"}), Listed());

  // Leaves only the calls of the restart in the journal, which must build a pool again.
  phonehost::ClearJournal();
  AddAndWait(task);  // valid_seconds 0: restartable at once
  EXPECT_NE(nullptr, Listed(task).pool);
#ifndef PS_HAVE_PJPROJECT
  EXPECT_EQ(Names({"pjlib_init()", "pj_caching_pool_init(0)", "pj_pool_create(, 4000, 4000)"}),
            Calls({"pjlib_init", "pj_caching_pool_init", "pj_pool_create"}));
#endif
}

TEST_F(TaskListTest, RemoveTaskItemUnlinksWithoutTouchingFileOrPool) {
  DOWNLOAD_TASK_T a = Request("/bytes/10", "a");
  DOWNLOAD_TASK_T b = Request("/bytes/10", "b");
  DOWNLOAD_TASK_T c = Request("/bytes/10", "c");
  for (const auto& task : {a, b, c}) AddAndWait(task);
  // The pools are read while the tasks are listed; afterwards Listed would return an empty task
  // with a null pool.
  pj_pool_t* pool = Listed(b).pool;
  pj_pool_t* pool_a = Listed(a).pool;
  {
    // The block ends before Listed is called, because Listed locks the same mutex and a second
    // lock by this thread would fail.
    AutoLockUnlockMutex lock(manager_->GetTaskMutex());
    // This is the test's own copy, not the listed node, and it has no pool set, so the node has to
    // be found by what the request says.
    manager_->RemoveTaskItem(&b);
    // The casts choose between the two overloads, which a bare nullptr could not do. Null must
    // leave the list as it is.
    manager_->RemoveTaskItem(static_cast<DOWNLOAD_TASK_T*>(nullptr));
    manager_->RemoveTaskItem(static_cast<DOWNLOAD_TASK_LIST_ITEM_T*>(nullptr));
  }
  EXPECT_EQ(Names({"a", "c"}), Listed());
  EXPECT_TRUE(Exists(b.file_path));
  pj_pool_release(pool);  // the caller's business once the node is gone
  {
    AutoLockUnlockMutex lock(manager_->GetTaskMutex());
    // The head of the list is the oldest task, a, this time given as its node.
    manager_->RemoveTaskItem(manager_->task_list);
  }
  EXPECT_EQ(Names({"c"}), Listed());
  EXPECT_TRUE(Exists(a.file_path));
  // Neither pool is reachable through the list any more, so TearDown's clean-up cannot release it.
  pj_pool_release(pool_a);
}

TEST_F(TaskListTest, RemoveFileDeletesOnePathAndNothingElse) {
  // A shell would split this text at the semicolon, delete x and create pwned. That x stays and
  // pwned does not appear shows that the path is used as one name.
  std::string tricky = Path("x; touch ") + Path("pwned");
  WriteFile(tricky, "x");
  WriteFile(Path("x"), "x");
  manager_->RemoveFile(tricky.c_str());
  EXPECT_FALSE(Exists(tricky));
  EXPECT_TRUE(Exists(Path("x")));
  EXPECT_FALSE(Exists(Path("pwned")));
  // A missing file and a null path have no result to check; both calls just have to return.
  manager_->RemoveFile(Path("absent").c_str());
  manager_->RemoveFile(nullptr);
}

}  // namespace
