// Each relay as the engine's reload would load it, read from the store without writing.
#include "tools/phonesetting/schedules/RelayView.h"

#include <cctype>

#include "common/ScheduleText.h"
#include "platform/store.h"
#include "platform/store_lists.h"

namespace cli {

namespace {

namespace decision = ps::relay_decision;

// A schedule list of one source, given back to the store when it goes.
class ScheduleList {
 public:
  explicit ScheduleList(const Relay& relay)
      : head_(cfg_get_schedule_list_by_source(relay.cloud ? decision::kCloudSource
                                                          : decision::kLocalSource)) {}
  ~ScheduleList() {
    if (head_ != nullptr) cfg_destroy_schedule_list(head_);
  }
  ScheduleList(const ScheduleList&) = delete;
  ScheduleList& operator=(const ScheduleList&) = delete;
  const SCHEDULE_LIST_NODE_T* head() const { return head_; }

 private:
  SCHEDULE_LIST_NODE_T* head_;
};

}  // namespace

const Relay kRelays[5] = {
    {"A", false, 0, decision::kRelayEnableItem[0], decision::kRelayIdsItem[0]},
    {"B", false, 1, decision::kRelayEnableItem[1], decision::kRelayIdsItem[1]},
    {"C", false, 2, decision::kRelayEnableItem[2], decision::kRelayIdsItem[2]},
    {"cloud0", true, 0, decision::kCloudEnableItem[0], decision::kCloudIdsItem[0]},
    {"cloud1", true, 1, decision::kCloudEnableItem[1], decision::kCloudIdsItem[1]},
};

const Relay* FindRelay(const std::string& name, bool local_only) {
  for (const Relay& relay : kRelays) {
    if (local_only && relay.cloud) continue;
    std::string wanted = name;
    if (wanted.size() == 1) wanted[0] = static_cast<char>(std::toupper(wanted[0]));
    if (wanted == relay.name) return &relay;
  }
  return nullptr;
}

std::vector<int> IdsNamingNoSchedule(const Relay& relay, const std::string& ids) {
  const ScheduleList list(relay);
  std::vector<int> missing;
  ps::schedule_text::ForEachId(ids.c_str(), ids.size() + 1, [&](int32_t id) {
    if (decision::FindNode(list.head(), id) == nullptr) missing.push_back(id);
  });
  return missing;
}

RelayView ReadRelay(const Relay& relay) {
  RelayView view;
  view.enable = cfg_get_int(kRelaySection, relay.enable_item, 0);
  // Read as the engine reads an id list: 64 bytes, cut to 63 characters.
  char ids[decision::kIdsSize];
  cfg_get_string(kRelaySection, relay.ids_item, ids, sizeof(ids), "");
  ids[sizeof(ids) - 1] = '\0';
  view.ids = ids;
  const ScheduleList list(relay);
  view.load = decision::LoadRules(list.head(), ids, sizeof(ids), relay.cloud,
                                  [&](int32_t id, bool loaded) {
                                    (loaded ? view.rule_ids : view.dropped).push_back(id);
                                  });
  return view;
}

decision::Verdict DecideRelay(const Relay& relay, const RelayView& view,
                              const PARSED_TIME_T& time, bool holiday) {
  return decision::Decide(view.load.rules, time,
                          holiday && decision::AsksHoliday(relay.cloud, relay.index));
}

}  // namespace cli
