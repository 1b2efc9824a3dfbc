// The pjlib worker start-up that every background transfer shares: registering the calling
// thread, preparing a pool, starting and ending a detached worker, and keeping a pool alive
// while a worker still needs its thread record.
#ifndef REMOTE_PJWORKER_H
#define REMOTE_PJWORKER_H

#include <mutex>
#include <vector>

#include "platform/pjlib.h"

namespace ps {

// Registers the calling thread with pjlib unless it already is. The descriptor is the
// thread's own (thread-local), so it lives exactly as long as the thread.
void PjRegisterCallingThread();

// pjlib_init, then `caching_pool` (re)initialised with the default policy, then a pool of
// `initial_size` growing by `increment_size`. On failure logs "<caller> pjlib_init() failed!"
// or "<caller> pj_pool_create() failed!" and returns null.
pj_pool_t* PjPreparePool(pj_caching_pool* caching_pool, pj_size_t initial_size,
                         pj_size_t increment_size, const char* caller);
// As PjPreparePool, but `caching_pool` is initialised only while *initialised is false (then
// set): for a process-wide caching pool whose earlier pools are still in use.
pj_pool_t* PjPreparePoolOnce(pj_caching_pool* caching_pool, bool* initialised,
                             pj_size_t initial_size, pj_size_t increment_size, const char* caller);

// Starts entry(arg) on a new pjlib thread whose record comes from `pool`: no name, a stack
// of 8192 bytes, running at once. The handle goes to *thread. PJ_SUCCESS or pjlib's status.
pj_status_t PjStartWorker(pj_pool_t* pool, pj_thread_proc* entry, void* arg,
                          pj_thread_t** thread);

// A worker's last act: nobody joins it.
void PjDetachCallingThread();

// Pools that hold the thread records of workers still running. A pool given up while one of
// them runs is released when its last worker is done. Locked on its own: a download manager
// whose task mutex could not be made still has its workers end here.
class PjPoolKeeper {
 public:
  PjPoolKeeper() = default;
  PjPoolKeeper(const PjPoolKeeper&) = delete;
  PjPoolKeeper& operator=(const PjPoolKeeper&) = delete;

  // A worker whose record lives in `pool` has been started.
  void WorkerStarted(pj_pool_t* pool);
  // That worker no longer needs its record; a given-up pool without workers goes now.
  void WorkerDone(pj_pool_t* pool);
  // The owner gives `pool` up: released now, or once its running workers are done.
  void Release(pj_pool_t* pool);
  // Workers started and not yet done.
  int RunningWorkers() const;

 private:
  struct Use {
    pj_pool_t* pool;
    int workers;
    bool given_up;
  };
  mutable std::mutex mutex_;
  std::vector<Use> uses_;
};

}  // namespace ps

#endif
