// A fresh download manager per test, a loopback HTTP server, a scratch directory and a count
// of the workers' end notifications to wait on.
#ifndef TESTS_UNIT_DOWNLOAD_DOWNLOADFIXTURE_H
#define TESTS_UNIT_DOWNLOAD_DOWNLOADFIXTURE_H

#include <sys/stat.h>

#include <cctype>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "frame/AutoLockUnlockMutex.h"
#include "remote/DownloadTask.h"
#include "tests/integration/transfer/LoopbackServer.h"
#include "tests/support/HostFixture.h"
#include "tests/support/ToolRunner.h"

// Counts the calls of the manager's finished notification.
class Notifications {
 public:
  static void Notify() {
    std::lock_guard<std::mutex> lock(mutex());
    count()++;
    changed().notify_all();
  }
  static void Reset() {
    std::lock_guard<std::mutex> lock(mutex());
    count() = 0;
  }
  static int Count() {
    std::lock_guard<std::mutex> lock(mutex());
    return count();
  }
  // Waits until `n` notifications have come; the patience only keeps a broken test from hanging.
  static bool WaitFor(int n) {
    std::unique_lock<std::mutex> lock(mutex());
    return changed().wait_for(lock, std::chrono::seconds(60), [n] { return count() >= n; });
  }

 private:
  // Never destroyed: a detached worker may still be on its way out of Notify at exit.
  static std::mutex& mutex() {
    static auto* m = new std::mutex();
    return *m;
  }
  static std::condition_variable& changed() {
    static auto* c = new std::condition_variable();
    return *c;
  }
  static int& count() {
    static int n = 0;
    return n;
  }
};

// Holds every transfer back (the workers wait for the download mutex) while it lives.
class TransfersHeld {
 public:
  explicit TransfersHeld(CDownloadTaskManager* manager)
      : mutex_(manager->GetTaskDownloadMutex()) {
    rl_mutex_lock(mutex_);
  }
  ~TransfersHeld() { Let(); }
  void Let() {
    if (mutex_ != nullptr) rl_mutex_unlock(mutex_);
    mutex_ = nullptr;
  }

 private:
  rl_mutex* mutex_;
};

// A log line with its pointers as "PTR" and its other numbers as "N", to compare with a text.
inline std::string MaskNumbers(const std::string& line) {
  std::string masked;
  for (size_t i = 0; i < line.size();) {
    if (line.compare(i, 2, "0x") == 0 && i + 2 < line.size() && isxdigit(line[i + 2])) {
      for (i += 2; i < line.size() && isxdigit(line[i]); ++i) {}
      masked += "PTR";
    } else if (isdigit(static_cast<unsigned char>(line[i]))) {
      while (i < line.size() && isdigit(static_cast<unsigned char>(line[i]))) ++i;
      masked += "N";
    } else {
      masked += line[i++];
    }
  }
  return masked;
}

class DownloadTest : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    phonehost::SetUptime(1000);
    Notifications::Reset();
    manager_ = CDownloadTaskManager::GetInstance();
    manager_->SetTaskFinishedClearNotifyFunc(&Notifications::Notify);
  }

  void TearDown() override {
    EXPECT_TRUE(Notifications::WaitFor(started_)) << "a worker never ended";
    {
      AutoLockUnlockMutex lock(manager_->GetTaskMutex());
      manager_->DelExpiredDownloadTasks(1);
    }
    CDownloadTaskManager::ReleaseInstance();
    HostTest::TearDown();
  }

  std::string Path(const std::string& name) const { return dir_.path() + "/" + name; }

  DOWNLOAD_TASK_T Request(const std::string& route, const std::string& file, int type = 0,
                          int valid_seconds = 100, int max_size = 0) const {
    DOWNLOAD_TASK_T task = {};
    task.task_type = type;
    snprintf(task.url, sizeof(task.url), "%s", server_.Url(route).c_str());
    snprintf(task.file_path, sizeof(task.file_path), "%s", Path(file).c_str());
    task.valid_seconds = valid_seconds;
    task.max_size = max_size;
    return task;
  }

  // AddDownloadTask, counting the workers started.
  int Add(DOWNLOAD_TASK_T task) {
    int result = manager_->AddDownloadTask(&task);
    if (result == 0) started_++;
    return result;
  }
  // Adds a task and waits until its worker has ended.
  void AddAndWait(const DOWNLOAD_TASK_T& task) {
    ASSERT_EQ(0, Add(task));
    ASSERT_TRUE(Notifications::WaitFor(started_));
  }
  int Status(const DOWNLOAD_TASK_T& task) {
    return manager_->QueryDownloadStatus(task.url, task.file_path);
  }

  // The listed tasks' file names (without the directory), oldest first.
  std::vector<std::string> Listed() {
    AutoLockUnlockMutex lock(manager_->GetTaskMutex());
    std::vector<std::string> names;
    for (DOWNLOAD_TASK_LIST_ITEM_T* node = manager_->task_list; node; node = node->next)
      names.push_back(std::string(node->task.file_path).substr(dir_.path().size() + 1));
    return names;
  }
  DOWNLOAD_TASK_T Listed(const DOWNLOAD_TASK_T& task) {
    AutoLockUnlockMutex lock(manager_->GetTaskMutex());
    DOWNLOAD_TASK_LIST_ITEM_T* node = manager_->CheckTaskExist(task.url, task.file_path);
    return node != nullptr ? node->task : DOWNLOAD_TASK_T{};
  }

  static bool Exists(const std::string& path) {
    struct stat info;
    return lstat(path.c_str(), &info) == 0;
  }

  LoopbackServer server_;
  TempDir dir_;
  CDownloadTaskManager* manager_ = nullptr;
  int started_ = 0;
};

#endif
