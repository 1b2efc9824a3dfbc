#include "host/store/read_cache.h"

#include <atomic>

namespace phonehost {
namespace store {
namespace {

// Frees the thread's cache when the thread ends.
struct CacheOwner {
  ~CacheOwner() {
    delete t_read_cache;
    t_read_cache = nullptr;
  }
};

std::atomic<uint64_t> g_last_version{0};

}  // namespace

thread_local ReadCache* t_read_cache __attribute__((tls_model("initial-exec"))) = nullptr;

ReadCache& MakeThreadCache() {
  static thread_local CacheOwner owner;
  (void)owner;
  t_read_cache = new ReadCache();
  return *t_read_cache;
}

uint64_t NextVersion() { return g_last_version.fetch_add(1, std::memory_order_relaxed) + 1; }

}  // namespace store
}  // namespace phonehost
