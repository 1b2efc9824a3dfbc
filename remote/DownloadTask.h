// CDownloadTaskManager: background downloads of remote files, kept as a small cache of tasks.
#ifndef REMOTE_DOWNLOADTASK_H
#define REMOTE_DOWNLOADTASK_H

#include "frame/Export.h"
#include "platform/pjlib.h"
#include "platform/runtime.h"
#include "platform/transfer.h"

// Told, without arguments, that a worker has ended.
typedef void (*DOWNLOAD_FINISHED_NOTIFY_T)(void);

// Task states, as the status queries report them (-1 there: no such task).
enum {
  DOWNLOAD_STATE_DOWNLOADING = 0,
  DOWNLOAD_STATE_FINISHED = 1,
  DOWNLOAD_STATE_EXPIRED = 2,
};

// A request as a client fills it, and the task the manager keeps for it.
typedef struct DOWNLOAD_TASK_T {
  int32_t task_type;  // cache class 0..3
  char url[512];
  char file_path[64];            // with url, identifies the task
  int32_t state;                 // DOWNLOAD_STATE_*; the manager's
  int32_t start_time;            // uptime of the (re)start; the manager's
  int32_t valid_seconds;         // validity, counted from start_time
  int32_t max_size;              // handed to the transfer
  RFO_OPTIONS_T transfer_options;  // second value 0: 10000 and 3
  pj_pool_t* pool;               // the task's pjlib pool; the manager's
  int32_t reserved;
} DOWNLOAD_TASK_T;

// One node of the task list; starts with its task so that it serves as a DOWNLOAD_TASK_T*.
typedef struct DOWNLOAD_TASK_LIST_ITEM_T {
  DOWNLOAD_TASK_T task;
  struct DOWNLOAD_TASK_LIST_ITEM_T* next;
} DOWNLOAD_TASK_LIST_ITEM_T;

// What the tasks of one type may hold at most.
struct DOWNLOAD_CACHE_LIMIT_T {
  int32_t max_tasks;
  int32_t max_bytes;
};
// The cache classes, the tasks held at most, and each class's count and byte limits.
inline constexpr int kDownloadTaskTypes = 4;
inline constexpr int kDownloadMaxTasks = 10;
// Per cache class 0..3: the tasks and the bytes of finished files it may keep.
inline constexpr DOWNLOAD_CACHE_LIMIT_T kDownloadCacheLimits[kDownloadTaskTypes] = {
    {10, 204800}, {5, 512000}, {1, 102400}, {0, 0}};

namespace ps {
class PjPoolKeeper;
}

// Background downloads, one detached pjlib worker per started task. The task list and task
// fields are under task_mutex, one transfer at a time under download_mutex; never both held.
class PS_EXPORT CDownloadTaskManager {
 public:
  // The process-wide object, null until the first GetInstance.
  static CDownloadTaskManager* instance;
  // Made on first use, not at load.
  static CDownloadTaskManager* GetInstance();
  // Tasks, their files and their pools are left as they are.
  static void ReleaseInstance();

  CDownloadTaskManager();
  ~CDownloadTaskManager();

  CDownloadTaskManager(const CDownloadTaskManager&) = delete;
  CDownloadTaskManager& operator=(const CDownloadTaskManager&) = delete;

  // Queues a download; 0 when its worker was started, -1 otherwise.
  int AddDownloadTask(DOWNLOAD_TASK_T* task);
  // State of the task with this URL and path, or -1.
  int QueryDownloadStatus(const char* url, const char* file_path);
  // State of the oldest task with this URL, or -1.
  int QueryDownloadStatusByOnlyURL(const char* url);
  // Deletes a task that is not downloading, with its file; 0, or -1 when there is none such.
  int SetDownloadTaskExpired(const char* url, const char* file_path);
  // The clean-up pass: expiry, cache limits, deletion. 1 when nothing was live at its start.
  int TryDelDownloadTasks();
  // Releases every task's pool; -1 while a task is downloading.
  int DelAllDownloadPool();

  // REQUIRES: task_mutex held, for each of the following.
  int DelExpiredDownloadTasks(int force);
  int CheckAllExpired();
  int CheckTaskCacheFullAndFreeSome();
  DOWNLOAD_TASK_LIST_ITEM_T* CheckTaskExist(const char* url, const char* file_path);
  DOWNLOAD_TASK_LIST_ITEM_T* CreateTaskItem(DOWNLOAD_TASK_T* task);
  void RemoveTaskItem(DOWNLOAD_TASK_LIST_ITEM_T* item);
  void RemoveTaskItem(DOWNLOAD_TASK_T* task);
  // Registers the calling thread with pjlib and gives the task a pool unless it has one;
  // 0 when the task has a pool afterwards.
  int PJInitForDownload(DOWNLOAD_TASK_T* task);

  // The runtime's uptime in seconds.
  int GetUpTimeNow();
  // Deletes the file at `path`, when there is one; never through a shell.
  void RemoveFile(const char* path);

  // The worker of one task; `arg` is a copy of its list node, which the worker owns.
  static int DownloadThreadFun(void* arg);

  // The two mutexes and the finished notification, as held.
  rl_mutex* GetTaskMutex();
  rl_mutex* GetTaskDownloadMutex();
  DOWNLOAD_FINISHED_NOTIFY_T GetTaskFinishedClearNotifyFunc();
  // Called, without arguments and without a lock held, by every worker that took its task up,
  // when it ends (not by one that finds a mutex missing). Set it before starting tasks: workers
  // read it without a lock.
  void SetTaskFinishedClearNotifyFunc(DOWNLOAD_FINISHED_NOTIFY_T notify);
  // Workers started and not yet done with their task. REQUIRES: task_mutex held.
  int RunningWorkers() const;

  // The task list (oldest first), the pool factory, the two mutexes and the notification.
  DOWNLOAD_TASK_LIST_ITEM_T* task_list;
  pj_caching_pool caching_pool;
  rl_mutex* task_mutex;
  rl_mutex* download_mutex;
  DOWNLOAD_FINISHED_NOTIFY_T finished_notify;

 private:
  // Unlinked from the list: file deleted, pool released (or left to its running worker).
  void DeleteNode(DOWNLOAD_TASK_LIST_ITEM_T* node);
  int StartWorker(DOWNLOAD_TASK_LIST_ITEM_T* node);

  // Gives a pool up, now or (through pools_in_use) once its workers are done.
  void ReleasePool(pj_pool_t* pool);

  // A deleted task's pool holds its worker's thread record until that worker is done. Owned;
  // held by pointer so that the pjlib worker helpers stay out of this header.
  ps::PjPoolKeeper* pools_in_use;
};

// Does nothing; kept for clients that pass it as a progress callback.
PS_EXPORT void download_size_callback(unsigned int, unsigned int, unsigned int);

#endif
