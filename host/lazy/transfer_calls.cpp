// The transfer service's calls in libphonehost: each loads the transfer module on first use
// and runs the module's implementation (host/transfer/, host/urlcheck.cpp).
#include <atomic>
#include <string>

#include "host/lazy/entries.h"
#include "host/lazy/module.h"
#include "host/runtime/internal.h"
#include "host/transfer.h"
#include "platform/transfer.h"
#include "platform/urlcheck.h"

namespace {

// The module's `symbol` as a `Call`; null when it cannot be had.
template <class Call>
Call Resolve(const char* symbol) {
  return reinterpret_cast<Call>(phonehost::lazy::TransferModule().Find(symbol));
}

// One log line for `call`, which cannot run without the module; returns `result`.
int Missing(const char* call, int result) {
  phonehost::HostLogError("%s: the transfer module is not usable: %s", call,
                          phonehost::lazy::TransferModule().error().c_str());
  return result;
}

}  // namespace

extern "C" int rfo_download_to_file(const char* url, const char* path, RFO_OPTIONS_T options,
                                    int max_size) {
  static const auto call = Resolve<decltype(&rfo_download_to_file)>("rfo_download_to_file");
  return call != nullptr ? call(url, path, options, max_size)
                         : Missing("rfo_download_to_file", -1);
}

extern "C" int rfo_download_to_memory(const char* url, RFO_MEMORY_T* result,
                                      RFO_OPTIONS_T options, int max_size) {
  static const auto call = Resolve<decltype(&rfo_download_to_memory)>("rfo_download_to_memory");
  if (call != nullptr) return call(url, result, options, max_size);
  if (result != nullptr) {
    result->data = nullptr;
    result->length = 0;
  }
  return Missing("rfo_download_to_memory", -1);
}

extern "C" int rfo_get_redirect_url(const char* url) {
  static const auto call = Resolve<decltype(&rfo_get_redirect_url)>("rfo_get_redirect_url");
  return call != nullptr ? call(url) : Missing("rfo_get_redirect_url", -1);
}

int CheckIsUrlValid(const char* url) {
  static const auto call =
      Resolve<decltype(&phonehost_transfer_check_url)>("phonehost_transfer_check_url");
  return call != nullptr ? call(url) : Missing("CheckIsUrlValid", 0);
}

namespace phonehost {

namespace {

// The module's progress call `symbol`, found once the module is loaded: nothing can be
// arriving before, so asking never loads it. -1 while it is not.
long long AskProgress(std::atomic<long long (*)(const char*)>* call, const char* symbol,
                      const std::string& path) {
  auto known = call->load(std::memory_order_acquire);
  if (known == nullptr) {
    known = reinterpret_cast<long long (*)(const char*)>(
        lazy::TransferModule().FindIfLoaded(symbol));
    if (known == nullptr) return -1;
    call->store(known, std::memory_order_release);
  }
  return known(path.c_str());
}

}  // namespace

long long TransferBytesArrived(const std::string& path) {
  static std::atomic<long long (*)(const char*)> call{nullptr};
  return AskProgress(&call, "phonehost_transfer_bytes_arrived", path);
}

long long TransferBytesExpected(const std::string& path) {
  static std::atomic<long long (*)(const char*)> call{nullptr};
  return AskProgress(&call, "phonehost_transfer_bytes_expected", path);
}

}  // namespace phonehost
