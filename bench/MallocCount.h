// Counts every allocation of the process through the whole malloc family (malloc, calloc,
// realloc, the aligned forms; operator new ends in malloc too), the host's and SQLite's
// included: the executable's definitions take the place of the C library's for every module.
// Include in exactly one file of a benchmark binary.
#ifndef BENCH_MALLOCCOUNT_H
#define BENCH_MALLOCCOUNT_H

#include <stddef.h>

#include <atomic>

extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* block, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
void __libc_free(void* block);
}

inline std::atomic<long> g_mallocs{0};

// Allocations so far.
inline long Mallocs() { return g_mallocs.load(std::memory_order_relaxed); }

extern "C" {
void* malloc(size_t size) {
  g_mallocs.fetch_add(1, std::memory_order_relaxed);
  return __libc_malloc(size);
}
void* calloc(size_t count, size_t size) {
  g_mallocs.fetch_add(1, std::memory_order_relaxed);
  return __libc_calloc(count, size);
}
void* realloc(void* block, size_t size) {
  g_mallocs.fetch_add(1, std::memory_order_relaxed);
  return __libc_realloc(block, size);
}
void* memalign(size_t alignment, size_t size) {
  g_mallocs.fetch_add(1, std::memory_order_relaxed);
  return __libc_memalign(alignment, size);
}
void* aligned_alloc(size_t alignment, size_t size) { return memalign(alignment, size); }
int posix_memalign(void** out, size_t alignment, size_t size) {
  void* block = memalign(alignment, size);
  if (block == nullptr) return 12;  // ENOMEM
  *out = block;
  return 0;
}
void free(void* block) { __libc_free(block); }
}

#endif
