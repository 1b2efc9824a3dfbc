// A manager built while rl_mutex_create fails: its workers end at once, touching nothing (no
// transfer, no task change, no finished notification), and each still gives its pool back
// through the pool keeper, so that no pool is leaked and the count of running workers comes
// back to 0.
#include <dirent.h>
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <set>
#include <string>
#include <thread>

#include "tests/unit/download/DownloadFixture.h"

namespace {

// Bit n set: the (n+1)-th rl_mutex_create after arming fails.
std::atomic<unsigned> g_failing_creates{0};
std::atomic<unsigned> g_creates_seen{0};

}  // namespace

// Stands in front of the host's rl_mutex_create for this test binary.
extern "C" rl_mutex* rl_mutex_create(void) {
  const unsigned failing = g_failing_creates.load();
  if (failing != 0 && (failing & (1u << g_creates_seen.fetch_add(1))) != 0) return nullptr;
  using Create = rl_mutex* (*)();
  static const Create real = reinterpret_cast<Create>(dlsym(RTLD_NEXT, "rl_mutex_create"));
  return real != nullptr ? real() : nullptr;
}

namespace {

// The ids of this process's threads.
std::set<std::string> ThreadIds() {
  std::set<std::string> ids;
  if (DIR* dir = opendir("/proc/self/task")) {
    while (dirent* entry = readdir(dir))
      if (entry->d_name[0] != '.') ids.insert(entry->d_name);
    closedir(dir);
  }
  return ids;
}

// Waits until none of `ids` runs any more; the patience only keeps a broken test from hanging.
bool WaitUntilGone(const std::set<std::string>& ids) {
  for (int i = 0; i < 6000; ++i) {
    const std::set<std::string> now = ThreadIds();
    bool any = false;
    for (const std::string& id : ids) any = any || now.count(id) > 0;
    if (!any) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

TEST_F(DownloadTest, WorkersOfAManagerWithoutAMutexTouchNothingAndNotifyNoOne) {
  // Creates in the constructor: task_mutex first, then download_mutex.
  const struct {
    const char* missing;
    unsigned failing;
  } cases[] = {{"task_mutex", 1u}, {"download_mutex", 2u}, {"both", 3u}};
  // The server starts its own threads as it begins to serve; one answer makes sure they run
  // before the threads of this process are counted.
  RFO_MEMORY_T answer = {nullptr, 0};
  ASSERT_EQ(0, rfo_download_to_memory(server_.Url("/bytes/1").c_str(), &answer, {10000, 3}, 0));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.missing);
    CDownloadTaskManager::ReleaseInstance();
    g_creates_seen = 0;
    g_failing_creates = c.failing;
    manager_ = CDownloadTaskManager::GetInstance();
    g_failing_creates = 0;
    ASSERT_EQ((c.failing & 1u) != 0, manager_->GetTaskMutex() == nullptr);
    ASSERT_EQ((c.failing & 2u) != 0, manager_->GetTaskDownloadMutex() == nullptr);
    manager_->SetTaskFinishedClearNotifyFunc(&Notifications::Notify);
    phonehost::ClearJournal();

    for (const char* file : {"a.bin", "b.bin"}) {
      SCOPED_TRACE(file);
      DOWNLOAD_TASK_T task = Request("/bytes/10", file);
      const std::set<std::string> before = ThreadIds();
      // Not through Add(): these workers never notify, which the fixture would wait for.
      ASSERT_EQ(0, manager_->AddDownloadTask(&task));
      std::set<std::string> started;
      for (const std::string& id : ThreadIds())
        if (before.count(id) == 0) started.insert(id);
      ASSERT_TRUE(WaitUntilGone(started)) << "the worker never ended";
      EXPECT_EQ(0, Notifications::Count());
      EXPECT_EQ(0, manager_->RunningWorkers());
      EXPECT_EQ(DOWNLOAD_STATE_DOWNLOADING, Status(task));
      EXPECT_FALSE(Exists(task.file_path));
    }
    EXPECT_TRUE(Calls({"rfo_download_to_file"}).empty());
    // Force-deleted, the tasks give their pools back (none is held by a worker any more).
    [[maybe_unused]] const long pools = phonehost::LivePools();
    EXPECT_EQ(0, manager_->DelExpiredDownloadTasks(1));
    EXPECT_EQ(0, manager_->RunningWorkers());
#ifndef PS_HAVE_PJPROJECT
    EXPECT_EQ(pools - 2, phonehost::LivePools());
#endif
  }
}

}  // namespace
