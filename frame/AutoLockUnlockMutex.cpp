// Scoped guard over a runtime mutex.
#include "frame/AutoLockUnlockMutex.h"

AutoLockUnlockMutex::AutoLockUnlockMutex(rl_mutex* handle) : mutex(handle) {
  if (mutex != nullptr) rl_mutex_lock(mutex);
}

AutoLockUnlockMutex::~AutoLockUnlockMutex() {
  if (mutex != nullptr) rl_mutex_unlock(mutex);
  mutex = nullptr;
}
