// Finding and loading the host's modules beside libphonehost.
#include "host/lazy/module.h"

#include <dlfcn.h>

#include <system_error>
#include <thread>

#include "common/ObjectDirectory.h"

#ifndef PS_TRANSFER_MODULE
#define PS_TRANSFER_MODULE "libphonehost-transfer.so"
#endif
#ifndef PS_XML_MODULE
#define PS_XML_MODULE "libphonehost-xml.so"
#endif

namespace phonehost {
namespace lazy {

void Module::Load() {
  // Beside libphonehost itself.
  const std::string path =
      ps::ObjectDirectory(reinterpret_cast<const void*>(&TransferModule)) + file_name_;
  std::string error;
  auto open = [&] {
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
      const char* why = dlerror();
      error = why != nullptr ? why : "cannot load " + path;
    }
    handle_.store(handle, std::memory_order_release);
  };
  // The module's constructors (libcurl's and its TLS library's set-up among them) run on a
  // thread of their own, joined at once: the first caller is often a worker with a small stack
  // and a long life, which should neither run them nor keep their per-thread state.
  try {
    std::thread(open).join();
  } catch (const std::system_error&) {
    open();  // no thread to be had: the caller's then
  }
  std::lock_guard<std::mutex> lock(error_mutex_);
  error_ = error;
}

void* Module::Symbol(const char* symbol) {
  void* handle = handle_.load(std::memory_order_acquire);
  if (handle == nullptr) return nullptr;
  // Looked up in the module first: its own definition, not libphonehost's trampoline.
  void* address = dlsym(handle, symbol);
  if (address == nullptr) {
    std::lock_guard<std::mutex> lock(error_mutex_);
    error_ = std::string(file_name_) + " has no " + symbol;
  }
  return address;
}

void* Module::Find(const char* symbol) {
  std::call_once(once_, [this] { Load(); });
  return Symbol(symbol);
}

void* Module::FindIfLoaded(const char* symbol) { return Symbol(symbol); }

std::string Module::error() const {
  std::lock_guard<std::mutex> lock(error_mutex_);
  return error_;
}

// Never destroyed: a transfer may still be running on a detached worker as the process exits.
Module& TransferModule() {
  static auto* module = new Module(PS_TRANSFER_MODULE);
  return *module;
}

Module& XmlModule() {
  static auto* module = new Module(PS_XML_MODULE);
  return *module;
}

}  // namespace lazy
}  // namespace phonehost
