// CCardSchedule: singleton frame.
#include "schedule/CardSchedule.h"

#include "frame/Singleton.h"

CCardSchedule* CCardSchedule::instance = nullptr;

CCardSchedule* CCardSchedule::GetInstance() { return ps::SingletonGet(instance); }
void CCardSchedule::ReleaseInstance() { ps::SingletonRelease(instance); }

CCardSchedule::~CCardSchedule() = default;
