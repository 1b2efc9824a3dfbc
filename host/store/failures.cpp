// The process's store-failure count and the latest failure's text.
#include "host/store/failures.h"

#include "host/store.h"

#include <stdlib.h>
#include <string.h>

#include <atomic>
#include <mutex>

namespace phonehost {
namespace store {
namespace {

std::atomic<long> g_failures{0};
// Constant-initialised: set from a pre-init hook, before any initialiser of the host runs.
std::atomic<bool> g_open_failure_reported_by_caller{false};
// Never destroyed: a detached worker may fail a store call while the process exits.
std::mutex& g_mutex = *new std::mutex();
std::string& g_latest = *new std::string();

}  // namespace

void NoteFailure(const std::string& text) {
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_latest = text;
  }
  g_failures.fetch_add(1, std::memory_order_acq_rel);
}

long FailureCount() { return g_failures.load(std::memory_order_acquire); }

std::string LatestFailure() {
  std::lock_guard<std::mutex> lock(g_mutex);
  return g_latest;
}

// A process whose store opens while a library loads (before its own code runs) says so with
// PHONESETTING_OPEN_ERRORS=caller in its environment instead.
bool OpenFailureReportedByCaller() {
  if (g_open_failure_reported_by_caller.load()) return true;
  const char* who = getenv("PHONESETTING_OPEN_ERRORS");
  return who != nullptr && strcmp(who, "caller") == 0;
}

}  // namespace store

void ReportStoreOpenErrorMyself() { store::g_open_failure_reported_by_caller.store(true); }

}  // namespace phonehost
