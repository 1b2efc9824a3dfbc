// The library's name, version and build stamp.
#include "frame/Version.h"

#include "platform/runtime.h"

namespace ps {

namespace {
const char kLibraryName[] = "libPhoneSetting";
const char kLibraryVersion[] = "1.0.0.67";
}  // namespace

void LogVersionBanner() {
  // The compiler's date and time of this file are the library's build stamp.
  rl_log_info("Init %s, Version %s, Build at %s %s", kLibraryName, kLibraryVersion, __DATE__,
              __TIME__);
}

}  // namespace ps
