// CSetting's frame: singleton, version banner, control callback.
#include "frame/Setting.h"

#include "frame/Singleton.h"
#include "platform/runtime.h"

namespace {
const char kLibraryName[] = "libPhoneSetting";
const char kLibraryVersion[] = "1.0.0.67";
}  // namespace

CSetting* CSetting::instance = nullptr;

CSetting* CSetting::GetInstance() { return ps::SingletonGet(instance); }
void CSetting::ReleaseInstance() { ps::SingletonRelease(instance); }

void CSetting::ShowVersion() {
  // The compiler's date and time of this file are the library's build stamp.
  rl_log_info("Init %s, Version %s, Build at %s %s", kLibraryName, kLibraryVersion, __DATE__,
              __TIME__);
}

int CSetting::Init(CONTROL_CALLBACK_T callback) {
  control_callback = callback;
  return 0;
}
