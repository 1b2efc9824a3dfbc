// rl_mutex: a non-recursive pthread mutex behind an opaque handle.
#include <pthread.h>

#include <new>

#include "host/runtime/internal.h"
#include "platform/runtime.h"

struct rl_mutex {
  pthread_mutex_t mutex;
};

extern "C" {

rl_mutex* rl_mutex_create(void) {
  rl_mutex* handle = new (std::nothrow) rl_mutex;
  if (handle == nullptr) {
    phonehost::HostLogError("rl_mutex_create failed, out of memory.");
    return nullptr;
  }
  // Error-checking: relocking from the owner or unlocking from another thread reports -1
  // instead of hanging or corrupting the lock.
  pthread_mutexattr_t attributes;
  pthread_mutexattr_init(&attributes);
  pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_ERRORCHECK);
  const int rc = pthread_mutex_init(&handle->mutex, &attributes);
  pthread_mutexattr_destroy(&attributes);
  if (rc != 0) {
    phonehost::HostLogError("rl_mutex_create failed, error %d.", rc);
    delete handle;
    return nullptr;
  }
  return handle;
}

int rl_mutex_lock(rl_mutex* mutex) {
  if (mutex == nullptr) return -1;
  return pthread_mutex_lock(&mutex->mutex) == 0 ? 0 : -1;
}

int rl_mutex_unlock(rl_mutex* mutex) {
  if (mutex == nullptr) return -1;
  return pthread_mutex_unlock(&mutex->mutex) == 0 ? 0 : -1;
}

int rl_mutex_destory(rl_mutex* mutex) {
  if (mutex == nullptr) return -1;
  if (pthread_mutex_destroy(&mutex->mutex) != 0) {
    phonehost::HostLogError("rl_mutex_destory failed, the mutex is in use.");
    return -1;
  }
  delete mutex;
  return 0;
}

}  // extern "C"
