// CRelaySchedule: relay schedule engine.
#include "schedule/RelaySchedule.h"

#include <string.h>

#include "frame/Singleton.h"
#include "platform/store.h"

namespace {

const int kSection = 51;
// Per local relay A, B, C: its schedule enable item and its schedule-id list item.
const int kRelayEnableItem[3] = {541, 543, 545};
const int kRelayIdsItem[3] = {542, 544, 546};

}  // namespace

CRelaySchedule* CRelaySchedule::instance = nullptr;

CRelaySchedule* CRelaySchedule::GetInstance() { return ps::SingletonGet(instance); }
void CRelaySchedule::ReleaseInstance() { ps::SingletonRelease(instance); }

CRelaySchedule* GetRelayScheduleInstance() { return CRelaySchedule::GetInstance(); }

CRelaySchedule::CRelaySchedule() {
  memset(cloud_relay_enable, 0, sizeof(cloud_relay_enable));
  memset(cloud_relay_schedule_ids, 0, sizeof(cloud_relay_schedule_ids));
  for (int relay = 0; relay < 3; ++relay) {
    relay_enable[relay] = cfg_get_int(kSection, kRelayEnableItem[relay], 0);
    opened_by_schedule[relay] = 1;
    cfg_get_string(kSection, kRelayIdsItem[relay], relay_schedule_ids[relay],
                   sizeof(relay_schedule_ids[relay]), "");
  }
  pthread_mutex_init(&cloud_mutex, nullptr);
}

CRelaySchedule::~CRelaySchedule() { pthread_mutex_destroy(&cloud_mutex); }
