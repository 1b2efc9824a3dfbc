// Scoped guard over a runtime mutex: locked for exactly the guard's lifetime.
#ifndef FRAME_AUTOLOCKUNLOCKMUTEX_H
#define FRAME_AUTOLOCKUNLOCKMUTEX_H

#include "frame/Export.h"
#include "platform/runtime.h"

// Locks `mutex` (rl_mutex_lock) when made and unlocks it when destroyed, on the same thread.
class PS_EXPORT AutoLockUnlockMutex {
 public:
  // A null handle is neither locked nor unlocked.
  explicit AutoLockUnlockMutex(rl_mutex* mutex);
  // Unlocks the mutex it locked.
  ~AutoLockUnlockMutex();

  AutoLockUnlockMutex(const AutoLockUnlockMutex&) = delete;
  AutoLockUnlockMutex& operator=(const AutoLockUnlockMutex&) = delete;

  // The guarded handle, as given.
  rl_mutex* mutex;
};

#endif
