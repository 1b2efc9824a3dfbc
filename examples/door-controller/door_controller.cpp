// door-controller: opens door relay A while one of its schedules holds, and decides again
// whenever the configuration changes. Usage: door-controller [CHANGES]: after the first
// decision, waits for CHANGES configuration-changed broadcasts (default 0: none).
#include <stdio.h>
#include <stdlib.h>

#include "host/bus.h"
#include "schedule/RelaySchedule.h"

namespace {

constexpr unsigned int kConfigurationChanged = 1;  // broadcast (1, the saved section, 0)

// Relay A by its schedules: open when one holds now. Returns what the relay engine answered.
int DecideRelayA(CRelaySchedule* relays) {
  relays->ReloadCfg();
  relays->ReloadSchedule();
  if (relays->CheckRelayASchedule() != 0) {
    printf("relay A: outside its schedules, left shut\n");
    return -1;
  }
  const int opened = relays->OpenDoorBySchedule(0);
  printf("relay A: inside a schedule, %s\n", opened == 0 ? "opened" : "open failed");
  return opened;
}

}  // namespace

int main(int argc, char** argv) {
  const int wanted = argc > 1 ? atoi(argv[1]) : 0;
  CRelaySchedule* relays = CRelaySchedule::GetInstance();
  DecideRelayA(relays);
  if (wanted <= 0) return 0;

  int seen = 0;
  bool announced = false;
  const int watched = phonehost::WatchBus(
      [&](const phonehost::BusMessage& message) {
        if (!message.broadcast || message.message != kConfigurationChanged) return;
        printf("configuration changed (section %u): ", message.param1);
        DecideRelayA(relays);
        ++seen;
      },
      [&] {
        // Called first once the watcher listens: from here on no broadcast is missed.
        if (!announced) printf("waiting for %d configuration change(s)\n", wanted);
        announced = true;
        fflush(stdout);
        return seen < wanted;
      });
  return watched == 0 ? 0 : 1;
}
