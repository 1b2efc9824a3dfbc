// CDownloadTaskManager: task list, cache limits and the download workers.
#include "remote/DownloadTask.h"

#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <new>
#include <string>

#include "common/UrlText.h"
#include "frame/AutoLockUnlockMutex.h"
#include "frame/LayoutChecks.h"
#include "frame/Singleton.h"
#include "platform/urlcheck.h"
#include "remote/DownloadCacheDecision.h"
#include "remote/PjWorker.h"

// The layouts of the records this module shares with its callers and the transfer
// service; a task list node must serve wherever a task is expected.
PS_LAYOUT_FIELD(DOWNLOAD_TASK_T, task_type, 0, 4);
// The offsets leave no room for padding: 4 + 512 = 516 for the path, 516 + 64 = 580 for the state,
// then 4-byte fields up to the two-int options at 596.
PS_LAYOUT_FIELD(DOWNLOAD_TASK_T, url, 4, 512);
PS_LAYOUT_FIELD(DOWNLOAD_TASK_T, file_path, 516, 64);
PS_LAYOUT_FIELD(DOWNLOAD_TASK_T, state, 580, 4);
PS_LAYOUT_FIELD(DOWNLOAD_TASK_T, start_time, 584, 4);
PS_LAYOUT_FIELD(DOWNLOAD_TASK_T, valid_seconds, 588, 4);
PS_LAYOUT_FIELD(DOWNLOAD_TASK_T, max_size, 592, 4);
PS_LAYOUT_FIELD(DOWNLOAD_TASK_T, transfer_options, 596, 8);
PS_LAYOUT_FIELD(RFO_OPTIONS_T, timeout_ms, 0, 4);
PS_LAYOUT_FIELD(RFO_OPTIONS_T, retries, 4, 4);
PS_LAYOUT_FIELD(DOWNLOAD_TASK_LIST_ITEM_T, task, 0, sizeof(DOWNLOAD_TASK_T));
#if PS_LAYOUT_32BIT
// Checked for 4-byte pointers only: the pool then follows the options directly at 596 + 8 = 604,
// while an 8-byte pointer would be aligned to 608 and move everything behind it.
PS_LAYOUT_SIZE(DOWNLOAD_TASK_T, 612);
PS_LAYOUT_FIELD(DOWNLOAD_TASK_T, pool, 604, 4);
PS_LAYOUT_FIELD(DOWNLOAD_TASK_T, reserved, 608, 4);
PS_LAYOUT_SIZE(DOWNLOAD_TASK_LIST_ITEM_T, 616);
PS_LAYOUT_FIELD(DOWNLOAD_TASK_LIST_ITEM_T, next, 612, 4);
#endif

namespace {

// The part after the last slash, found at compile time: "remote/DownloadTask.cpp" gives
// "DownloadTask.cpp", and a path without a slash comes back whole. The result points into `path`,
// which must not be null.
constexpr const char* BaseName(const char* path) {
  const char* base = path;
  for (const char* p = path; *p != '\0'; ++p)
    if (*p == '/') base = p + 1;
  return base;
}
constexpr const char* kModule = BaseName(__FILE__);

// CreateTaskItem puts both defaults in together when a request leaves its retries at 0.
constexpr int32_t kDefaultTimeoutMs = 10000;
constexpr int32_t kDefaultRetries = 3;
constexpr pj_size_t kPoolSize = 4000;
constexpr pj_size_t kPoolIncrement = 4000;

// The type range matters beyond the request itself, since the type later indexes the limit and
// usage arrays: 0 to 3 pass, -1 and 4 are refused.
bool ValidRequest(const DOWNLOAD_TASK_T* task) {
  return task != nullptr && rl_str_isempty(task->url) == 0 &&
         rl_str_isempty(task->file_path) == 0 && task->task_type >= 0 &&
         task->task_type < kDownloadTaskTypes;
}

// Both strings must match, so one URL fetched to two paths makes two tasks.
bool SameTask(const DOWNLOAD_TASK_T& task, const char* url, const char* file_path) {
  return rl_strcmp(task.url, url) == 0 && rl_strcmp(task.file_path, file_path) == 0;
}

// Summed wide: a client may ask for validity up to the largest int, which must not wrap.
long long ValidUntil(const DOWNLOAD_TASK_T& task) {
  // Start 100 with validity 2147483647 gives 2147483747, which a 32-bit int could not hold.
  return static_cast<long long>(task.start_time) + task.valid_seconds;
}

}  // namespace

CDownloadTaskManager* CDownloadTaskManager::instance = nullptr;

CDownloadTaskManager* CDownloadTaskManager::GetInstance() { return ps::SingletonGet(instance); }
void CDownloadTaskManager::ReleaseInstance() { ps::SingletonRelease(instance); }

// The keeper's allocation may fail and leave pools_in_use null. The manager still answers queries
// then, but StartWorker refuses every start.
CDownloadTaskManager::CDownloadTaskManager()
    : task_list(nullptr),
      task_mutex(rl_mutex_create()),
      download_mutex(rl_mutex_create()),
      finished_notify(nullptr),
      pools_in_use(new (std::nothrow) ps::PjPoolKeeper()) {
  // pjlib is not touched until a task needs a pool.
  memset(&caching_pool, 0, sizeof(caching_pool));
}

CDownloadTaskManager::~CDownloadTaskManager() {
  if (task_mutex != nullptr) rl_mutex_destory(task_mutex);
  if (download_mutex != nullptr) rl_mutex_destory(download_mutex);
  delete pools_in_use;
}

// Callers clear the task's pool pointer or free the node afterwards, so that one pool is not given
// up twice.
void CDownloadTaskManager::ReleasePool(pj_pool_t* pool) {
  if (pools_in_use != nullptr) {
    pools_in_use->Release(pool);
  } else if (pool != nullptr) {
    pj_pool_release(pool);  // no worker was ever started without the keeper
  }
}

rl_mutex* CDownloadTaskManager::GetTaskMutex() { return task_mutex; }
rl_mutex* CDownloadTaskManager::GetTaskDownloadMutex() { return download_mutex; }
DOWNLOAD_FINISHED_NOTIFY_T CDownloadTaskManager::GetTaskFinishedClearNotifyFunc() {
  return finished_notify;
}
void CDownloadTaskManager::SetTaskFinishedClearNotifyFunc(DOWNLOAD_FINISHED_NOTIFY_T notify) {
  finished_notify = notify;
}
// Without a keeper StartWorker starts nothing, so 0 is the true count.
int CDownloadTaskManager::RunningWorkers() const {
  return pools_in_use != nullptr ? pools_in_use->RunningWorkers() : 0;
}

// The one clock behind start_time and the validity checks; the two must stay on the same clock to
// be comparable.
int CDownloadTaskManager::GetUpTimeNow() { return rl_get_uptime_seconds(); }

// Only a regular file or a symbolic link (the link itself) goes: a task's path may name a
// device or a directory, which a download must never remove.
void CDownloadTaskManager::RemoveFile(const char* path) {
  if (path == nullptr || rl_file_exists(path) == 0) return;
  struct stat info;
  // lstat describes the link itself where stat would follow it, so a link to a directory is
  // removed and the directory stays.
  if (lstat(path, &info) != 0 || !(S_ISREG(info.st_mode) || S_ISLNK(info.st_mode))) return;
  unlink(path);
}

// Either restarts the task already listed under this URL and path or appends a new one, then hands
// the node to StartWorker. The request is only read; the list keeps its own copy.
int CDownloadTaskManager::AddDownloadTask(DOWNLOAD_TASK_T* task) {
  if (!ValidRequest(task)) return -1;
  if (CheckIsUrlValid(task->url) == 0) return -1;
  // Held until return, so that lookup, eviction, insertion and start are one step for other
  // callers. The new worker's first lock of this mutex waits for it too.
  AutoLockUnlockMutex lock(task_mutex);

  DOWNLOAD_TASK_LIST_ITEM_T* node = CheckTaskExist(task->url, task->file_path);
  if (node != nullptr) {
    // Refusing here keeps a task to one worker, so two transfers never write the same task's file.
    if (node->task.state == DOWNLOAD_STATE_DOWNLOADING) return -1;
    // Still valid (finished, or expired and not yet deleted): nothing is fetched again.
    if (GetUpTimeNow() < ValidUntil(node->task)) return -1;
    // Start 100 with validity 60 is refused up to uptime 159 and restarted from 160 on. A restart
    // takes only the size limit and validity from the new request; type and transfer options stay
    // those of the first one, and the node keeps its place in the list.
    node->task.state = DOWNLOAD_STATE_DOWNLOADING;
    node->task.max_size = task->max_size;
    node->task.start_time = GetUpTimeNow();
    node->task.valid_seconds = task->valid_seconds;
  } else {
    int count = 0;
    for (DOWNLOAD_TASK_LIST_ITEM_T* item = task_list; item != nullptr; item = item->next) count++;
    // Equality is enough: nodes are appended only below, one at a time under the lock, so the
    // count cannot step over the limit.
    if (count == kDownloadMaxTasks) {
      rl_log_info("%s %d reach the max number of task list", kModule, __LINE__);
      // New nodes go to the tail, so the head is the task added longest ago. Only the head is
      // considered: if it is downloading, the request is refused even when later tasks are
      // finished.
      DOWNLOAD_TASK_LIST_ITEM_T* oldest = task_list;
      if (oldest->task.state == DOWNLOAD_STATE_DOWNLOADING) {
        RemoveFile(task->file_path);
        return -1;
      }
      // Unlinked first, because DeleteNode frees the node.
      task_list = oldest->next;
      DeleteNode(oldest);
    }
    node = CreateTaskItem(task);
    if (node == nullptr) return -1;
    // Walking the address of the link instead of the node makes the empty list no special case:
    // `tail` is then task_list itself.
    DOWNLOAD_TASK_LIST_ITEM_T** tail = &task_list;
    while (*tail != nullptr) tail = &(*tail)->next;
    *tail = node;
  }

  // The worker writes a fresh file.
  RemoveFile(node->task.file_path);
  // A failed start must not leave a task that looks as if it were downloading. Marking it expired
  // lets the sweep remove node, file and pool together; `node` is dangling after that.
  if (StartWorker(node) != 0) {
    node->task.state = DOWNLOAD_STATE_EXPIRED;
    DelExpiredDownloadTasks(0);
    return -1;
  }
  return 0;
}

// Returns 0 once the worker exists. On failure the copy and the count are taken back, but the node
// and any pool it got stay for the caller to delete.
int CDownloadTaskManager::StartWorker(DOWNLOAD_TASK_LIST_ITEM_T* node) {
  // Must come before the copy is made: the worker reports its end with the pool pointer it finds
  // in that copy.
  if (PJInitForDownload(&node->task) != 0) return -1;
  // The worker gets its own copy of the node: a forced deletion may free the node before the
  // worker has read it.
  auto* copy = pools_in_use != nullptr ? new (std::nothrow) DOWNLOAD_TASK_LIST_ITEM_T(*node)
                                        : nullptr;
  // Also reached when there is no keeper, as the worker's end could then not be counted.
  if (copy == nullptr) {
    rl_log_err("%s %d new object error", "AddDownloadTask", __LINE__);
    return -1;
  }
  // The copy is no member of the list, and the neighbour it would point to may be freed while the
  // worker runs.
  copy->next = nullptr;
  // Counted before the worker exists, so that its end always finds the count (a worker of a
  // manager without a task mutex ends at once, without waiting for the caller).
  pools_in_use->WorkerStarted(node->task.pool);
  // The handle is dropped on return: nothing here waits for the worker, which detaches itself when
  // it ends.
  pj_thread_t* thread = nullptr;
  if (ps::PjStartWorker(node->task.pool, DownloadThreadFun, copy, &thread) != PJ_SUCCESS) {
    rl_log_err("%s %d pj_thread_create failed ??", "AddDownloadTask", __LINE__);
    // No worker will run to do this, so the count and the copy are still this method's to undo.
    pools_in_use->WorkerDone(node->task.pool);
    delete copy;
    return -1;
  }
  return 0;
}

int CDownloadTaskManager::PJInitForDownload(DOWNLOAD_TASK_T* task) {
  if (task == nullptr) return -1;
  // Done even when the pool exists, because pjlib requires a thread it did not create to be
  // registered before it calls in, and the thread restarting a task may be another one than
  // before.
  ps::PjRegisterCallingThread();
  // A restarted task's worker takes its thread record from the task's existing pool.
  if (task->pool != nullptr) return 0;
  pj_pool_t* pool = ps::PjPreparePool(&caching_pool, kPoolSize, kPoolIncrement, "PJInitForDownload");
  if (pool == nullptr) return -1;
  // Set only on success, so after a failure the pointer stays null and a later call tries again.
  task->pool = pool;
  return 0;
}

// Returns a node that is not yet linked; the caller puts it in the list. The client's values for
// state, start time and pool are overwritten.
DOWNLOAD_TASK_LIST_ITEM_T* CDownloadTaskManager::CreateTaskItem(DOWNLOAD_TASK_T* task) {
  if (!ValidRequest(task)) {
    rl_log_err("%s %d invalid arguments", "CreateTaskItem", __LINE__);
    return nullptr;
  }
  auto* node = new (std::nothrow) DOWNLOAD_TASK_LIST_ITEM_T;
  if (node == nullptr) {
    rl_log_err("%s %d new object error", "CreateTaskItem", __LINE__);
    return nullptr;
  }
  memset(node, 0, sizeof(*node));
  node->task = *task;
  node->task.state = DOWNLOAD_STATE_DOWNLOADING;
  node->task.start_time = GetUpTimeNow();
  // A pointer left in the client's record must not pass for a pool of this manager; null makes
  // PJInitForDownload prepare one.
  node->task.pool = nullptr;
  // Zero retries marks the options as unset, and both values are replaced: {5000, 0} becomes
  // {10000, 3}, while {5000, 1} is kept.
  if (node->task.transfer_options.retries == 0) {
    node->task.transfer_options.timeout_ms = kDefaultTimeoutMs;
    node->task.transfer_options.retries = kDefaultRetries;
  }
  node->next = nullptr;
  return node;
}

// The pointer returned is good only while task_mutex stays held, since a sweep may free the node.
DOWNLOAD_TASK_LIST_ITEM_T* CDownloadTaskManager::CheckTaskExist(const char* url,
                                                               const char* file_path) {
  for (DOWNLOAD_TASK_LIST_ITEM_T* node = task_list; node != nullptr; node = node->next)
    if (SameTask(node->task, url, file_path)) return node;
  return nullptr;
}

// Frees the node alone: unlike DeleteNode it leaves the file and the pool untouched.
void CDownloadTaskManager::RemoveTaskItem(DOWNLOAD_TASK_LIST_ITEM_T* item) {
  if (item == nullptr || task_list == nullptr) return;
  if (item == task_list) {
    task_list = item->next;
  } else {
    DOWNLOAD_TASK_LIST_ITEM_T* before = task_list;
    while (before->next != nullptr && before->next != item) before = before->next;
    // Not in the list: nothing to unlink, and the node is not ours to free.
    if (before->next == nullptr) return;
    before->next = item->next;
  }
  delete item;
}

// The match goes by URL and path, so the caller's record need not be the one in the list. No match
// passes null on, which the other overload ignores.
void CDownloadTaskManager::RemoveTaskItem(DOWNLOAD_TASK_T* task) {
  if (task == nullptr) return;
  RemoveTaskItem(CheckTaskExist(task->url, task->file_path));
}

// Safe to call while the task's worker runs, as that worker holds its own copy and the keeper
// holds back the pool.
void CDownloadTaskManager::DeleteNode(DOWNLOAD_TASK_LIST_ITEM_T* node) {
  RemoveFile(node->task.file_path);
  if (node->task.pool != nullptr) {
    ReleasePool(node->task.pool);
    node->task.pool = nullptr;
  }
  delete node;
}

// Only marks; the nodes go in DelExpiredDownloadTasks. A downloading task counts as live however
// old it is, and an empty list returns 1.
int CDownloadTaskManager::CheckAllExpired() {
  int live = 0;
  for (DOWNLOAD_TASK_LIST_ITEM_T* node = task_list; node != nullptr; node = node->next) {
    DOWNLOAD_TASK_T& task = node->task;
    if (task.state == DOWNLOAD_STATE_DOWNLOADING) {
      live++;
    } else if (task.state == DOWNLOAD_STATE_FINISHED) {
      // Start 100 with validity 60 expires at uptime 160 exactly, the same moment from which
      // AddDownloadTask would restart it.
      if (ValidUntil(task) <= GetUpTimeNow())
        task.state = DOWNLOAD_STATE_EXPIRED;
      else
        live++;
    }
  }
  return live == 0 ? 1 : 0;
}

// Marks tasks from the oldest on until every type is within its limits, without deleting anything.
// With two small finished tasks of type 2, whose limit is one task, the first is marked and 2 <= 1
// + 1 then spares the second. Type 3 has limits of 0, so its finished tasks are always marked.
int CDownloadTaskManager::CheckTaskCacheFullAndFreeSome() {
  const ps::DownloadCacheUse use = ps::CountDownloadCache(task_list);
  ps::DownloadCacheUse freed;
  // Captures by reference, so each call sees what `freed` has gained so far.
  auto within = [&](int type) { return ps::WithinCacheLimit(use, freed, type); };
  for (DOWNLOAD_TASK_LIST_ITEM_T* node = task_list; node != nullptr; node = node->next) {
    bool all_within = true;
    for (int type = 0; type < kDownloadTaskTypes; ++type) all_within = all_within && within(type);
    if (all_within) break;
    int type = node->task.task_type;
    // A type outside the range would index past the limit arrays.
    if (type < 0 || type >= kDownloadTaskTypes) continue;
    // Only a task with a result may go; a downloading one is never evicted.
    if (!within(type) && node->task.state > DOWNLOAD_STATE_DOWNLOADING) {
      node->task.state = DOWNLOAD_STATE_EXPIRED;
      // Measures the file again, so it has to run before the sweep deletes it.
      freed.Add(node->task);
    }
  }
  return 0;
}

// With `force` set, the head is removed in every round until the list is empty, downloading tasks
// included. With 0, only tasks marked expired go.
int CDownloadTaskManager::DelExpiredDownloadTasks(int force) {
  DOWNLOAD_TASK_LIST_ITEM_T* current = task_list;
  while (current != nullptr) {
    if (current == task_list && (force != 0 || current->task.state == DOWNLOAD_STATE_EXPIRED)) {
      task_list = current->next;
      DeleteNode(current);
      current = task_list;
    } else if (current->next != nullptr &&
               current->next->task.state == DOWNLOAD_STATE_EXPIRED) {
      DOWNLOAD_TASK_LIST_ITEM_T* successor = current->next;
      // `current` stays where it is, so that the new successor is examined next: with A finished
      // and B and C expired, A unlinks B and then C.
      current->next = successor->next;
      DeleteNode(successor);
    } else {
      current = current->next;
    }
  }
  return 0;
}

// The order counts: age and limits only mark tasks, and the sweep at the end deletes what both
// have marked. The result is taken before the limits apply, so a finished task evicted in this
// pass still makes it 0.
int CDownloadTaskManager::TryDelDownloadTasks() {
  AutoLockUnlockMutex lock(task_mutex);
  int nothing_live = CheckAllExpired();
  CheckTaskCacheFullAndFreeSome();
  DelExpiredDownloadTasks(0);
  return nothing_live;
}

int CDownloadTaskManager::SetDownloadTaskExpired(const char* url, const char* file_path) {
  AutoLockUnlockMutex lock(task_mutex);
  if (url == nullptr || file_path == nullptr) {
    rl_log_err("%s %d invalid arguments", "SetDownloadTaskExpired", __LINE__);
    return -1;
  }
  DOWNLOAD_TASK_LIST_ITEM_T* node = CheckTaskExist(url, file_path);
  // A downloading task is refused because its worker is still writing the file.
  if (node == nullptr || node->task.state <= DOWNLOAD_STATE_DOWNLOADING) return -1;
  node->task.state = DOWNLOAD_STATE_EXPIRED;
  // Sweeps the whole list, so other tasks already marked expired go as well, and `node` is freed.
  DelExpiredDownloadTasks(0);
  return 0;
}

int CDownloadTaskManager::QueryDownloadStatus(const char* url, const char* file_path) {
  AutoLockUnlockMutex lock(task_mutex);
  if (url == nullptr || file_path == nullptr) {
    rl_log_err("%s %d invalid arguments", "QueryDownloadStatus", __LINE__);
    return -1;
  }
  DOWNLOAD_TASK_LIST_ITEM_T* node = CheckTaskExist(url, file_path);
  // Reports the stored state without checking validity: a finished task whose time has run out
  // still reads as finished until a clean-up pass marks it.
  return node != nullptr ? node->task.state : -1;
}

int CDownloadTaskManager::QueryDownloadStatusByOnlyURL(const char* url) {
  AutoLockUnlockMutex lock(task_mutex);
  if (url == nullptr) {
    rl_log_err("%s %d invalid arguments", "QueryDownloadStatusByOnlyURL", __LINE__);
    return -1;
  }
  for (DOWNLOAD_TASK_LIST_ITEM_T* node = task_list; node != nullptr; node = node->next)
    if (rl_strcmp(node->task.url, url) == 0) return node->task.state;
  return -1;
}

// The first loop looks at every task before the second releases anything, so a -1 means that no
// pool was touched. Tasks and files stay in the list.
int CDownloadTaskManager::DelAllDownloadPool() {
  AutoLockUnlockMutex lock(task_mutex);
  for (DOWNLOAD_TASK_LIST_ITEM_T* node = task_list; node != nullptr; node = node->next)
    if (node->task.state == DOWNLOAD_STATE_DOWNLOADING) return -1;
  for (DOWNLOAD_TASK_LIST_ITEM_T* node = task_list; node != nullptr; node = node->next) {
    if (node->task.pool == nullptr) continue;
    ReleasePool(node->task.pool);
    // Null makes a restart prepare a new pool and keeps DeleteNode from releasing this one again.
    node->task.pool = nullptr;
  }
  return 0;
}

int CDownloadTaskManager::DownloadThreadFun(void* arg) {
  CDownloadTaskManager* manager = GetInstance();
  rl_mutex* task_mutex = manager->GetTaskMutex();
  rl_mutex* download_mutex = manager->GetTaskDownloadMutex();
  auto* own = static_cast<DOWNLOAD_TASK_LIST_ITEM_T*>(arg);
  // Without both mutexes the worker ends at once and touches nothing: no transfer, no task,
  // no notification. It still tells the pool keeper, or the task's pool is never released.
  if (own == nullptr || task_mutex == nullptr || download_mutex == nullptr) {
    if (own != nullptr) manager->pools_in_use->WorkerDone(own->task.pool);
    delete own;
    ps::PjDetachCallingThread();
    return 0;
  }

  rl_mutex_lock(task_mutex);
  DOWNLOAD_TASK_T copy = own->task;
  rl_mutex_unlock(task_mutex);

  rl_mutex_lock(download_mutex);
  rl_log_debug("CDownloadTaskManager::DownLoadThreadFun: Url is %s. FilePath is %s max_size=%d",
               ps::text::UrlWithoutSecrets(copy.url).c_str(), copy.file_path, copy.max_size);
  int result = rfo_download_to_file(copy.url, copy.file_path, copy.transfer_options,
                                    copy.max_size);
  rl_mutex_unlock(download_mutex);

  rl_mutex_lock(task_mutex);
  // The task may be gone meanwhile, or be one added anew under the same URL and path.
  DOWNLOAD_TASK_LIST_ITEM_T* node = manager->CheckTaskExist(copy.url, copy.file_path);
  if (result == -1) {
    rl_log_err("CDownloadTaskManager::DownLoadThreadFun: Download Remote Data failed! %p",
               static_cast<void*>(node));
    if (node != nullptr && node->task.state == DOWNLOAD_STATE_DOWNLOADING) {
      node->task.state = DOWNLOAD_STATE_EXPIRED;
      manager->DelExpiredDownloadTasks(0);
      node = nullptr;
    }
  }
  rl_log_debug("CDownloadTaskManager::DownLoadThreadFun: Exit thread %p", arg);
  if (node != nullptr && node->task.state == DOWNLOAD_STATE_DOWNLOADING)
    node->task.state = DOWNLOAD_STATE_FINISHED;
  // Past this point the worker reads neither its task nor its thread record.
  manager->pools_in_use->WorkerDone(copy.pool);
  rl_mutex_unlock(task_mutex);
  delete own;

  DOWNLOAD_FINISHED_NOTIFY_T notify = manager->GetTaskFinishedClearNotifyFunc();
  if (notify != nullptr) notify();
  ps::PjDetachCallingThread();
  return 0;
}

void download_size_callback(unsigned int, unsigned int, unsigned int) {}
