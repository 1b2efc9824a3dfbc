// A manager built while rl_mutex_create fails: its workers end at once, and each end still
// tells the pool keeper and the client, so that no pool is leaked and the count of running
// workers comes back to 0.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <atomic>

#include "tests/unit/download/DownloadFixture.h"

namespace {

std::atomic<bool> g_fail_mutexes{false};

}  // namespace

// Stands in front of the host's rl_mutex_create for this test binary.
extern "C" rl_mutex* rl_mutex_create(void) {
  if (g_fail_mutexes.load()) return nullptr;
  using Create = rl_mutex* (*)();
  static const Create real = reinterpret_cast<Create>(dlsym(RTLD_NEXT, "rl_mutex_create"));
  return real != nullptr ? real() : nullptr;
}

namespace {

TEST_F(DownloadTest, WorkersOfAManagerWithoutMutexesStillReportTheirEnd) {
  CDownloadTaskManager::ReleaseInstance();
  g_fail_mutexes = true;
  manager_ = CDownloadTaskManager::GetInstance();
  g_fail_mutexes = false;
  ASSERT_EQ(nullptr, manager_->GetTaskMutex());
  manager_->SetTaskFinishedClearNotifyFunc(&Notifications::Notify);

  for (const char* file : {"a.bin", "b.bin"}) {
    SCOPED_TRACE(file);
    const int before = Notifications::Count();
    ASSERT_EQ(0, Add(Request("/bytes/10", file)));
    ASSERT_TRUE(Notifications::WaitFor(before + 1)) << "the worker's end was never told";
    EXPECT_EQ(0, manager_->RunningWorkers());
  }
  // Force-deleted, the tasks give their pools back (none is held by a worker any more).
  EXPECT_EQ(0, manager_->DelExpiredDownloadTasks(1));
  EXPECT_EQ(0, manager_->RunningWorkers());
}

}  // namespace
