// CDownloadTaskManager: background downloads of remote files, kept as a small cache of tasks.
#ifndef REMOTE_DOWNLOADTASK_H
#define REMOTE_DOWNLOADTASK_H

#include "frame/Export.h"
#include "platform/runtime.h"

typedef void (*DOWNLOAD_FINISHED_NOTIFY_T)(void);

class PS_EXPORT CDownloadTaskManager {
 public:
  static CDownloadTaskManager* instance;
  // Made on first use, not at load.
  static CDownloadTaskManager* GetInstance();
  static void ReleaseInstance();

  CDownloadTaskManager();
  ~CDownloadTaskManager();

  CDownloadTaskManager(const CDownloadTaskManager&) = delete;
  CDownloadTaskManager& operator=(const CDownloadTaskManager&) = delete;

  rl_mutex* GetTaskMutex();
  rl_mutex* GetTaskDownloadMutex();
  DOWNLOAD_FINISHED_NOTIFY_T GetTaskFinishedClearNotifyFunc();

  rl_mutex* task_mutex;
  rl_mutex* download_mutex;
  DOWNLOAD_FINISHED_NOTIFY_T finished_notify;
};

#endif
