// Where a shared object of ours was loaded from, so that it can load its own modules from
// beside it, in the build tree and the installed tree alike.
#ifndef COMMON_OBJECTDIRECTORY_H
#define COMMON_OBJECTDIRECTORY_H

#include <dlfcn.h>
#include <string.h>

#include <string>

namespace ps {

// The directory, with its slash, of the loaded object that holds `address`; "" when it cannot
// be told.
inline std::string ObjectDirectory(const void* address) {
  Dl_info info;
  if (dladdr(address, &info) == 0 || info.dli_fname == nullptr) return "";
  const char* slash = strrchr(info.dli_fname, '/');
  if (slash == nullptr) return "";
  return std::string(info.dli_fname, static_cast<size_t>(slash - info.dli_fname + 1));
}

}  // namespace ps

#endif
