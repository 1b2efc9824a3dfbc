// CPhoneSetting: singleton frame.
#include "settings/PhoneSetting.h"

#include "frame/Singleton.h"

// Holds the one static instance pointer, which GetInstance and ReleaseInstance both hand to the
// singleton helpers, and answers control messages with 0.
CPhoneSetting* CPhoneSetting::instance = nullptr;

CPhoneSetting* CPhoneSetting::GetInstance() { return ps::SingletonGet(instance); }
void CPhoneSetting::ReleaseInstance() { ps::SingletonRelease(instance); }

CPhoneSetting::~CPhoneSetting() = default;

int CPhoneSetting::OnCtrlMessage(unsigned int, unsigned int, unsigned int, void*) { return 0; }
