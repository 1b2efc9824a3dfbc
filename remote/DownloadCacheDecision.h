// What the held downloads take of the cache, counted in one place: the task manager's clean-up
// evicts by these counts, and tools that show the cache (phonesetting's `download limits`)
// count with the very same code.
#ifndef REMOTE_DOWNLOADCACHEDECISION_H
#define REMOTE_DOWNLOADCACHEDECISION_H

#include "platform/runtime.h"
#include "remote/DownloadTask.h"

namespace ps {

// Tasks and bytes per task type; a task of an unknown type counts nowhere.
struct DownloadCacheUse {
  long long tasks[kDownloadTaskTypes] = {};
  long long bytes[kDownloadTaskTypes] = {};

  void Add(const DOWNLOAD_TASK_T& task) {
    const int type = task.task_type;
    if (type < 0 || type >= kDownloadTaskTypes) return;
    tasks[type]++;
    bytes[type] += rl_file_size(task.file_path);
  }
};

// Every task of the list.
inline DownloadCacheUse CountDownloadCache(const DOWNLOAD_TASK_LIST_ITEM_T* list) {
  DownloadCacheUse use;
  for (const DOWNLOAD_TASK_LIST_ITEM_T* node = list; node != nullptr; node = node->next)
    use.Add(node->task);
  return use;
}

// Whether the tasks of `type` are within their limit once `freed` is taken off.
inline bool WithinCacheLimit(const DownloadCacheUse& use, const DownloadCacheUse& freed,
                             int type) {
  return use.bytes[type] <= kDownloadCacheLimits[type].max_bytes + freed.bytes[type] &&
         use.tasks[type] <= kDownloadCacheLimits[type].max_tasks + freed.tasks[type];
}

}  // namespace ps

#endif
