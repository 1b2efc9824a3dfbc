// The test hooks of the key and dial rule lists, and the choice between a list's own rows
// and the rows the host ships.
#include <atomic>
#include <mutex>

#include "host/keys/internal.h"
#include "host/keys/keys.h"
#include "host/store.h"
#include "host/store/active_store.h"

namespace phonehost {
namespace {

std::mutex g_hook_mutex;
std::string g_fail_call;
int g_fail_countdown = 0;
std::atomic<bool> g_reversed{false};

}  // namespace

void FailKeyCall(const std::string& call, int nth) {
  std::lock_guard<std::mutex> lock(g_hook_mutex);
  g_fail_call = nth > 0 ? call : "";
  g_fail_countdown = nth > 0 ? nth : 0;
}

void ReverseDialLists(bool on) { g_reversed = on; }

namespace keys {

bool ShouldFail(const char* call) {
  std::lock_guard<std::mutex> lock(g_hook_mutex);
  if (g_fail_countdown == 0 || g_fail_call != call) return false;
  if (--g_fail_countdown != 0) return false;
  g_fail_call.clear();
  return true;
}

bool DialListsReversed() { return g_reversed; }

const ListKind& OwnOrShipped(const ListKind& own, const ListKind& shipped) {
  if (store::Current().defaults.size() == 0) return own;
  return ListRecords(own.store_kind).empty() ? shipped : own;
}

}  // namespace keys
}  // namespace phonehost
