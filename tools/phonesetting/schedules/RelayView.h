// The relays as the tool names them, and each relay as the engine's reload would load it now:
// the engine's own load over the store's schedule list, without the write-back it makes.
#ifndef TOOLS_PHONESETTING_SCHEDULES_RELAYVIEW_H
#define TOOLS_PHONESETTING_SCHEDULES_RELAYVIEW_H

#include <string>
#include <vector>

#include "schedule/RelayDecision.h"

namespace cli {

struct Relay {
  const char* name;
  bool cloud;
  int index;  // 0..2 for A, B, C; 0..1 for the cloud relays
  int enable_item;
  int ids_item;
};

extern const Relay kRelays[5];
const int kRelaySection = ps::relay_decision::kSection;

// "A" (or "a"), "B", "C", "cloud0", "cloud1"; null for another name or, with local_only, a
// cloud relay.
const Relay* FindRelay(const std::string& name, bool local_only);

// The ids of `ids` ("3/7/") that name no schedule of the relay's source in the store.
std::vector<int> IdsNamingNoSchedule(const Relay& relay, const std::string& ids);

// One relay read from the store: its enable, its id list as stored, and what the engine's
// load makes of that list: the rules, the id of each, the ids it passes over. Reads only.
struct RelayView {
  int enable;
  std::string ids;
  ps::relay_decision::Load load;
  std::vector<int32_t> rule_ids;
  std::vector<int32_t> dropped;
};
RelayView ReadRelay(const Relay& relay);

// The engine's answer for the relay at `time`, told whether that day is a holiday (only A
// and B ask).
ps::relay_decision::Verdict DecideRelay(const Relay& relay, const RelayView& view,
                                        const PARSED_TIME_T& time, bool holiday);

}  // namespace cli

#endif
