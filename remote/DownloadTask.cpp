// CDownloadTaskManager: task list, cache limits and the download workers.
#include "remote/DownloadTask.h"

#include "frame/Singleton.h"

CDownloadTaskManager* CDownloadTaskManager::instance = nullptr;

CDownloadTaskManager* CDownloadTaskManager::GetInstance() { return ps::SingletonGet(instance); }
void CDownloadTaskManager::ReleaseInstance() { ps::SingletonRelease(instance); }

CDownloadTaskManager::CDownloadTaskManager()
    : task_mutex(rl_mutex_create()), download_mutex(rl_mutex_create()), finished_notify(nullptr) {}

CDownloadTaskManager::~CDownloadTaskManager() {
  if (task_mutex != nullptr) rl_mutex_destory(task_mutex);
  if (download_mutex != nullptr) rl_mutex_destory(download_mutex);
}

rl_mutex* CDownloadTaskManager::GetTaskMutex() { return task_mutex; }
rl_mutex* CDownloadTaskManager::GetTaskDownloadMutex() { return download_mutex; }
DOWNLOAD_FINISHED_NOTIFY_T CDownloadTaskManager::GetTaskFinishedClearNotifyFunc() {
  return finished_notify;
}
