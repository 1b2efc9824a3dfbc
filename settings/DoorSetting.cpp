// CDoorSetting: singleton frame.
#include "settings/DoorSetting.h"

#include "frame/Singleton.h"

CDoorSetting* CDoorSetting::instance = nullptr;

CDoorSetting* CDoorSetting::GetInstance() { return ps::SingletonGet(instance); }
void CDoorSetting::ReleaseInstance() { ps::SingletonRelease(instance); }

CDoorSetting::~CDoorSetting() = default;
