// Scoped guard over a runtime mutex: locked for exactly the guard's lifetime.
#ifndef FRAME_AUTOLOCKUNLOCKMUTEX_H
#define FRAME_AUTOLOCKUNLOCKMUTEX_H

#include "frame/Export.h"
#include "platform/runtime.h"

class PS_EXPORT AutoLockUnlockMutex {
 public:
  // A null handle is neither locked nor unlocked.
  explicit AutoLockUnlockMutex(rl_mutex* mutex);
  ~AutoLockUnlockMutex();

  AutoLockUnlockMutex(const AutoLockUnlockMutex&) = delete;
  AutoLockUnlockMutex& operator=(const AutoLockUnlockMutex&) = delete;

  rl_mutex* mutex;
};

#endif
