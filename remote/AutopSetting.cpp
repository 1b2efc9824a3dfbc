// CAutopSetting: singleton frame.
#include "remote/AutopSetting.h"

#include "frame/Singleton.h"

CAutopSetting* CAutopSetting::instance = nullptr;

CAutopSetting* CAutopSetting::GetInstance() { return ps::SingletonGet(instance); }
void CAutopSetting::ReleaseInstance() { ps::SingletonRelease(instance); }

CAutopSetting::~CAutopSetting() = default;

int CAutopSetting::OnCtrlMessage(unsigned int, unsigned int, unsigned int, void*) { return 0; }
