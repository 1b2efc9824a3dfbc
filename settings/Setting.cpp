// CSetting: its singleton, version banner and control callback; the general settings
// (GeneralSetting.cpp) and dial rules (DialRules.cpp) are the other files of its module.
#include "settings/Setting.h"

#include "frame/Singleton.h"
#include "frame/Version.h"

CSetting* CSetting::instance = nullptr;

CSetting* CSetting::GetInstance() { return ps::SingletonGet(instance); }
void CSetting::ReleaseInstance() { ps::SingletonRelease(instance); }

void CSetting::ShowVersion() { ps::LogVersionBanner(); }

int CSetting::Init(CONTROL_CALLBACK_T callback) {
  control_callback = callback;
  return 0;
}
