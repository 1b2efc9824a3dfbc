// Parts of the host that live in libraries of their own beside libphonehost, loaded on first
// use: a command that makes no transfer and parses no XML page never loads libcurl (with its
// TLS and protocol libraries) or pugixml, which would otherwise be most of its start-up.
#ifndef HOST_LAZY_MODULE_H
#define HOST_LAZY_MODULE_H

#include <atomic>
#include <mutex>
#include <string>

namespace phonehost {
namespace lazy {

class Module {
 public:
  // `file_name`: the module's file in libphonehost's own directory (the build tree's and the
  // installed layout alike).
  explicit Module(const char* file_name) : file_name_(file_name) {}
  Module(const Module&) = delete;
  Module& operator=(const Module&) = delete;

  // The address of `symbol` in the module, loading it on the first call; null when the module
  // cannot be loaded or lacks it (error() says why).
  void* Find(const char* symbol);
  // The same without loading the module: null while it is not loaded.
  void* FindIfLoaded(const char* symbol);
  // Why the last Find failed.
  std::string error() const;

 private:
  void Load();
  void* Symbol(const char* symbol);

  const char* file_name_;
  std::once_flag once_;
  std::atomic<void*> handle_{nullptr};
  mutable std::mutex error_mutex_;
  std::string error_;
};

// The transfer service (host/transfer/, host/urlcheck.cpp) over libcurl.
Module& TransferModule();
// The XML browser's page parser (host/xml/page_parser.cpp) over pugixml.
Module& XmlModule();

}  // namespace lazy
}  // namespace phonehost

#endif
