/*
 * Creates a thread's cache on first use and frees it at thread exit, searches a copied section,
 * and issues or carries forward the versions that cached values are filed under.
 */
#include "host/store/read_cache.h"

#include <algorithm>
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
  // Constructed on the first call in each thread, which is what makes ~CacheOwner run at its end.
  static thread_local CacheOwner owner;
  (void)owner;
  t_read_cache = new ReadCache();
  return *t_read_cache;
}

int SectionCopy::Find(int item, std::string_view* text) const {
  // Relies on items being sorted: among 2, 5, 9 a search for 6 stops at 9 and answers 0.
  auto found = std::lower_bound(
      items.begin(), items.end(), item,
      [](const std::pair<int, std::string>& entry, int wanted) { return entry.first < wanted; });
  if (found == items.end() || found->first != item) return 0;
  *text = found->second;
  return 1;
}

void CarryVersion(uint64_t from, uint64_t to) {
  // Version 0 marks slots that must not answer; carrying it would revive them.
  if (from == 0 || t_read_cache == nullptr) return;
  for (CachedValue& slot : t_read_cache->slots)
    if (slot.version == from) slot.version = to;
  if (t_read_cache->section.version == from) t_read_cache->section.version = to;
  if (t_read_cache->long_version == from) t_read_cache->long_version = to;
}

uint64_t NextVersion() { return g_last_version.fetch_add(1, std::memory_order_relaxed) + 1; }

}  // namespace store
}  // namespace phonehost
