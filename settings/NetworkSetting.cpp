// CNetworkSetting: singleton frame.
#include "settings/NetworkSetting.h"

#include "frame/Singleton.h"

CNetworkSetting* CNetworkSetting::instance = nullptr;

CNetworkSetting* CNetworkSetting::GetInstance() { return ps::SingletonGet(instance); }
void CNetworkSetting::ReleaseInstance() { ps::SingletonRelease(instance); }

CNetworkSetting::~CNetworkSetting() = default;

int CNetworkSetting::OnCtrlMessage(unsigned int, unsigned int, unsigned int, void*) { return 0; }
