// Counts the process's calls of fsync and fdatasync as the kernel receives them, whoever makes
// them (SQLite's directory syncs included, which its VFS does not report): the executable's
// definitions take the place of the C library's for every module, and pass each call on as
// the system call itself. Include in exactly one file of a benchmark binary.
#ifndef BENCH_KERNELSYNCS_H
#define BENCH_KERNELSYNCS_H

#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>

inline std::atomic<long> g_kernel_syncs{0};

// fsync and fdatasync calls so far.
inline long KernelSyncs() { return g_kernel_syncs.load(std::memory_order_relaxed); }

extern "C" {
int fsync(int fd) {
  g_kernel_syncs.fetch_add(1, std::memory_order_relaxed);
  return static_cast<int>(syscall(SYS_fsync, fd));
}
int fdatasync(int fd) {
  g_kernel_syncs.fetch_add(1, std::memory_order_relaxed);
  return static_cast<int>(syscall(SYS_fdatasync, fd));
}
}

#endif
