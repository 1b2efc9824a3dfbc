// The shared pjlib worker start-up and the keeper of pools that running workers still need.
#include "remote/PjWorker.h"

#include <pthread.h>

#include <algorithm>

#include "platform/runtime.h"

namespace ps {
namespace {

// Prepares what a pjlib worker needs and decides when the pool behind it may go. A caller
// registers its thread, gets a pool from one of the two prepare functions and passes it to
// PjStartWorker. After a successful start the pool is reported with WorkerStarted, and the
// worker's end with WorkerDone. A pool handed to Release in between is only marked, and the last
// WorkerDone then frees it.
constexpr pj_size_t kWorkerStack = 8192;

}  // namespace

void PjRegisterCallingThread() {
  // pjlib keeps referring to the descriptor for as long as the thread lives.
  static thread_local pj_thread_desc descriptor;
  if (pj_thread_is_registered() == 0) {
    pj_thread_t* handle = nullptr;
    (void)pj_thread_register(nullptr, descriptor, &handle);
  }
}

pj_pool_t* PjPreparePool(pj_caching_pool* caching_pool, pj_size_t initial_size,
                         pj_size_t increment_size, const char* caller) {
  if (pjlib_init() != 0) {
    rl_log_err("%s pjlib_init() failed!", caller);
    return nullptr;
  }
  pj_caching_pool_init(caching_pool, &pj_pool_factory_default_policy, 0);
  pj_pool_t* pool =
      pj_pool_create(&caching_pool->factory, nullptr, initial_size, increment_size, nullptr);
  if (pool == nullptr) rl_log_err("%s pj_pool_create() failed!", caller);
  return pool;
}

pj_pool_t* PjPreparePoolOnce(pj_caching_pool* caching_pool, bool* initialised,
                             pj_size_t initial_size, pj_size_t increment_size, const char* caller) {
  if (pjlib_init() != 0) {
    rl_log_err("%s pjlib_init() failed!", caller);
    return nullptr;
  }
  // pj_caching_pool_init resets the bookkeeping of the caching pool, so running it again would
  // lose track of pools already handed out.
  if (!*initialised) {
    pj_caching_pool_init(caching_pool, &pj_pool_factory_default_policy, 0);
    *initialised = true;
  }
  pj_pool_t* pool =
      pj_pool_create(&caching_pool->factory, nullptr, initial_size, increment_size, nullptr);
  if (pool == nullptr) rl_log_err("%s pj_pool_create() failed!", caller);
  return pool;
}

pj_status_t PjStartWorker(pj_pool_t* pool, pj_thread_proc* entry, void* arg,
                          pj_thread_t** thread) {
  return pj_thread_create(pool, nullptr, entry, arg, kWorkerStack, 0, thread);
}

void PjDetachCallingThread() { pthread_detach(pthread_self()); }

void PjPoolKeeper::WorkerStarted(pj_pool_t* pool) {
  if (pool == nullptr) return;
  std::lock_guard<std::mutex> lock(mutex_);
  for (Use& use : uses_) {
    if (use.pool == pool) {
      use.workers++;
      return;
    }
  }
  uses_.push_back(Use{pool, 1, false});
}

void PjPoolKeeper::WorkerDone(pj_pool_t* pool) {
  std::unique_lock<std::mutex> lock(mutex_);
  auto it = std::find_if(uses_.begin(), uses_.end(),
                         [pool](const Use& use) { return use.pool == pool; });
  if (it == uses_.end() || --it->workers > 0) return;
  bool given_up = it->given_up;
  uses_.erase(it);
  lock.unlock();
  if (given_up) pj_pool_release(pool);
}

void PjPoolKeeper::Release(pj_pool_t* pool) {
  if (pool == nullptr) return;
  std::unique_lock<std::mutex> lock(mutex_);
  auto it = std::find_if(uses_.begin(), uses_.end(),
                         [pool](const Use& use) { return use.pool == pool; });
  if (it != uses_.end()) {
    it->given_up = true;
    return;
  }
  lock.unlock();
  pj_pool_release(pool);
}

int PjPoolKeeper::RunningWorkers() const {
  std::lock_guard<std::mutex> lock(mutex_);
  int running = 0;
  for (const Use& use : uses_) running += use.workers;
  return running;
}

}  // namespace ps
