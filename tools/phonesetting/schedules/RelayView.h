// The relays as the tool names them, and the relay engine as a client's reload would leave it,
// built without that reload.
#ifndef TOOLS_PHONESETTING_SCHEDULES_RELAYVIEW_H
#define TOOLS_PHONESETTING_SCHEDULES_RELAYVIEW_H

#include <string>
#include <vector>

#include "schedule/RelaySchedule.h"

namespace cli {

struct Relay {
  const char* name;
  bool cloud;
  int index;  // 0..2 for A, B, C; 0..1 for the cloud relays
  int enable_item;
  int ids_item;
};

extern const Relay kRelays[5];
const int kRelaySection = 51;

// "A" (or "a"), "B", "C", "cloud0", "cloud1"; null for another name or, with local_only, a
// cloud relay.
const Relay* FindRelay(const std::string& name, bool local_only);

// The ids of `ids` ("3/7/") that name no schedule of the relay's source in the store.
std::vector<int> IdsNamingNoSchedule(const Relay& relay, const std::string& ids);

// A private relay engine holding what a client's reload would load from the store now: the
// enables, the id lists and each relay's rules. The reload itself writes every rebuilt id
// list back to its item, so it is not run; every answer still comes from the engine's own
// checks on the rules it would hold. Reads the store; writes nothing.
class RelayView {
 public:
  RelayView();
  RelayView(const RelayView&) = delete;
  RelayView& operator=(const RelayView&) = delete;

  CRelaySchedule& engine() { return engine_; }
  int Enable(const Relay& relay);
  // The id list as stored.
  std::string Ids(const Relay& relay);
  // The engine's answer at the host clock's time: 0 inside, -1 outside.
  int Answer(const Relay& relay);
  const std::vector<RELAY_SCHEDULE_T>& Rules(const Relay& relay);
  // Per rule, the schedule id it was loaded for.
  const std::vector<int>& RuleIds(const Relay& relay) { return rule_ids_[Slot(relay)]; }
  // The ids the reload passes over because they name no schedule (a local relay's reload
  // also drops them from the stored list), and the list it would store.
  const std::vector<int>& Dropped(const Relay& relay) { return dropped_[Slot(relay)]; }
  const std::string& Rebuilt(const Relay& relay) { return rebuilt_[Slot(relay)]; }

 private:
  static int Slot(const Relay& relay) { return relay.cloud ? 3 + relay.index : relay.index; }
  void Load(const Relay& relay, const char* ids);

  CRelaySchedule engine_;
  std::vector<int> rule_ids_[5];
  std::vector<int> dropped_[5];
  std::string rebuilt_[5];
};

}  // namespace cli

#endif
