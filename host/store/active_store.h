// The store the process uses: backend, factory defaults and data directory, switched as one.
// Internal to the host; other host modules use phonehost.h or Store().
#ifndef HOST_STORE_ACTIVE_STORE_H
#define HOST_STORE_ACTIVE_STORE_H

#include <atomic>
#include <memory>
#include <string>

#include "host/store/backend.h"
#include "host/store/factory_defaults.h"
#include "host/store/failed_sets.h"

namespace phonehost {
namespace store {

struct ActiveStore {
  std::unique_ptr<StoreBackend> backend;
  FactoryDefaults defaults;  // never changes after the switch: read without a lock
  std::string data_dir;      // "" for the in-memory store
  FailedSets failed_sets;    // the failed sets that hold their sections' saves
};

// The store in use; null until the first call of Current(). Constant-initialised, so it can
// be read before any dynamic initialiser has run.
extern std::atomic<ActiveStore*> g_current;
ActiveStore& OpenCurrent();

// The store in use, opened from the environment on the first call (any thread, also during
// static initialisation). Never fails: a store that cannot be opened falls back to memory.
inline ActiveStore& Current() {
  ActiveStore* state = g_current.load(std::memory_order_acquire);
  return state != nullptr ? *state : OpenCurrent();
}

// Makes `backend` the store in use, with the factory defaults of `factory_file` ("" for
// none). The store it replaces is closed, not freed. -1 (nothing switched) when the factory
// file cannot be read.
int Install(std::unique_ptr<StoreBackend> backend, const std::string& data_dir,
            const std::string& factory_file);

// The data directory named by the environment: PHONESETTING_HOME, else $HOME/.phonesetting.
std::string EnvironmentDataDir();

}  // namespace store
}  // namespace phonehost

#endif
