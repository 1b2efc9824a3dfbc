// The balance query: URL building, the serialised start of one worker at a time, and the
// worker that turns the server's text into the stored balance.
#include "remote/Balance.h"

#include <stdio.h>
#include <string.h>

#include <new>
#include <utility>
#include <mutex>
#include <vector>

#include "frame/LayoutChecks.h"
#include "platform/pjlib.h"
#include "platform/runtime.h"
#include "platform/transfer.h"
#include "remote/PjWorker.h"
#include "remote/StrReplace.h"
#include "settings/tables/Binding.h"

int g_account_balance = 0;
char g_szLastUrl[256] = {0};
int g_is_download_exist = 0;
PS_LAYOUT_SIZE(g_szLastUrl, 256);

namespace {

constexpr size_t kUrlSize = sizeof(g_szLastUrl);
constexpr pj_size_t kPoolSize = 100;
constexpr pj_size_t kPoolIncrement = 100;
// The balance is a short number: a longer answer is refused by the transfer.
constexpr int kMaxAnswer = 100;
constexpr RFO_OPTIONS_T kTransferOptions = {10000, 3};

// Serialises the starts of queries, and guards everything below it.
std::mutex g_start_mutex;
pj_thread_t* balance_thread = nullptr;
// One caching pool for the process, initialised once: the pools of running workers come from it.
pj_caching_pool g_balance_caching_pool;
bool g_balance_caching_pool_ready = false;
// A query's pool holds its worker's thread record, so it goes only once that worker has ended.
ps::PjPoolKeeper& Keeper() {
  static ps::PjPoolKeeper* keeper = new ps::PjPoolKeeper();
  return *keeper;
}
// Which pool each running worker's URL copy belongs to.
std::vector<std::pair<void*, pj_pool_t*>>& WorkerPools() {
  static auto* pools = new std::vector<std::pair<void*, pj_pool_t*>>();
  return *pools;
}

using StartLock = std::lock_guard<std::mutex>;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsUnreserved(char c) {
  return IsDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' || c == '.' ||
         c == '_' || c == '~';
}

// The server goes into the URL as it stands (a host, a bracketed IPv6 literal, a port, a path
// of its own); only what would change the URL's meaning or break it is refused: user
// information, a query or fragment, white space and control characters.
bool FitsTheUrl(const char* server, size_t width) {
  for (size_t i = 0; i < width && server[i] != '\0'; ++i) {
    const unsigned char c = static_cast<unsigned char>(server[i]);
    if (c == '@' || c == '?' || c == '#' || c == ' ' || c < 0x20 || c == 0x7f) return false;
  }
  return true;
}

// The PIN percent-encoded, so that it stays one query value; digits and the other unreserved
// characters go as they are. False when it does not fit.
bool EncodePin(const char* pin, size_t width, char* out, size_t size) {
  static const char kHex[] = "0123456789ABCDEF";
  size_t used = 0;
  for (size_t i = 0; i < width && pin[i] != '\0'; ++i) {
    const unsigned char c = static_cast<unsigned char>(pin[i]);
    const size_t need = IsUnreserved(static_cast<char>(c)) ? 1 : 3;
    if (used + need >= size) return false;
    if (need == 1) {
      out[used++] = static_cast<char>(c);
    } else {
      out[used++] = '%';
      out[used++] = kHex[c >> 4];
      out[used++] = kHex[c & 15];
    }
  }
  out[used] = '\0';
  return true;
}

void ForgetWorkerPool(void* copy, pj_pool_t** pool) {
  auto& pools = WorkerPools();
  for (auto it = pools.begin(); it != pools.end(); ++it) {
    if (it->first != copy) continue;
    *pool = it->second;
    pools.erase(it);
    return;
  }
}

}  // namespace

namespace ps {

int BalanceQueryUrl(const char* server, size_t server_width, const char* pin, size_t pin_width,
                    char (&url)[kBalanceUrlSize], const char* operation) {
  if (!FitsTheUrl(server, server_width)) {
    rl_log_err("%s failed, the server holds '@', '?', '#', white space or a control character.",
               operation);
    return -1;
  }
  char encoded[kBalanceUrlSize];
  memset(url, 0, sizeof(url));
  int length = -1;
  if (EncodePin(pin, pin_width, encoded, sizeof(encoded)))
    length = snprintf(url, sizeof(url), "http://%.*s/ASPNET2/GetClientBalance.ashx?pin=%s",
                      static_cast<int>(strnlen(server, server_width)), server, encoded);
  if (length < 0 || length >= static_cast<int>(sizeof(url))) {
    // A cut URL would ask about another PIN.
    rl_log_err("%s failed, the query url is too long.", operation);
    return -1;
  }
  return 0;
}

}  // namespace ps

int CreatBalanceThread(const char* url) {
  if (url == nullptr) return -1;
  if (strnlen(url, kUrlSize) >= kUrlSize) {
    rl_log_err("%s failed, the url is too long.", "CreatBalanceThread");
    return -1;
  }
  StartLock lock(g_start_mutex);
  if (__atomic_load_n(&g_is_download_exist, __ATOMIC_SEQ_CST) != 0) return 0;
  if (rl_strcmp(url, g_szLastUrl) != 0) __atomic_store_n(&g_account_balance, 0, __ATOMIC_SEQ_CST);
  rl_strcpy_s(g_szLastUrl, sizeof(g_szLastUrl), url);

  char* copy = new (std::nothrow) char[kUrlSize];
  if (copy == nullptr) return -1;
  memset(copy, 0, kUrlSize);
  rl_strcpy_s(copy, kUrlSize, url);

  // Raised before the worker exists, so that a second poll never starts a second one.
  __atomic_store_n(&g_is_download_exist, 1, __ATOMIC_SEQ_CST);
  ps::PjRegisterCallingThread();
  pj_pool_t* pool = ps::PjPreparePoolOnce(&g_balance_caching_pool, &g_balance_caching_pool_ready,
                                          kPoolSize, kPoolIncrement, "CreatBalanceThread");
  if (pool == nullptr) {
    __atomic_store_n(&g_is_download_exist, 0, __ATOMIC_SEQ_CST);
    delete[] copy;
    return -1;
  }
  WorkerPools().emplace_back(copy, pool);
  if (ps::PjStartWorker(pool, GetBalanceData_Thread, copy, &balance_thread) != PJ_SUCCESS) {
    rl_log_err("%s pj_thread_create failed.", "CreatBalanceThread");
    WorkerPools().pop_back();
    pj_pool_release(pool);
    __atomic_store_n(&g_is_download_exist, 0, __ATOMIC_SEQ_CST);
    delete[] copy;
    return -1;
  }
  // The worker waits for this lock before it ends, so it is counted first.
  Keeper().WorkerStarted(pool);
  Keeper().Release(pool);
  return 0;
}

int GetBalanceData_Thread(void* arg) {
  if (arg == nullptr) {
    ps::PjDetachCallingThread();
    StartLock lock(g_start_mutex);
    balance_thread = nullptr;
    return 0;
  }
  char* url = static_cast<char*>(arg);
  __atomic_store_n(&g_is_download_exist, 1, __ATOMIC_SEQ_CST);
  RFO_MEMORY_T result = {nullptr, 0};
  if (rfo_download_to_memory(url, &result, kTransferOptions, kMaxAnswer) != -1 &&
      result.data != nullptr) {
    // The received text is the service's: a terminated copy of at most 100 bytes is worked on.
    char text[kMaxAnswer + 1];
    size_t length = result.length > 0 ? static_cast<size_t>(result.length) : 0;
    if (length > static_cast<size_t>(kMaxAnswer)) length = kMaxAnswer;
    memcpy(text, result.data, length);
    text[length] = '\0';
    ps::ReplaceAll(text, static_cast<int>(length + 1), ",", "");
    __atomic_store_n(&g_account_balance, ps::DecimalOf(text, sizeof(text)), __ATOMIC_SEQ_CST);
  }
  {
    StartLock lock(g_start_mutex);
    pj_pool_t* pool = nullptr;
    ForgetWorkerPool(arg, &pool);
    delete[] url;
    __atomic_store_n(&g_is_download_exist, 0, __ATOMIC_SEQ_CST);
    // Past this point the worker no longer reads its thread record.
    if (pool != nullptr) Keeper().WorkerDone(pool);
  }
  ps::PjDetachCallingThread();
  return 0;
}

namespace ps {

int BalanceWorkersRunning() {
  StartLock lock(g_start_mutex);
  return Keeper().RunningWorkers();
}

}  // namespace ps
