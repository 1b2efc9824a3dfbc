// The relay engine as a client's reload would leave it, read from the store without writing.
#include "tools/phonesetting/schedules/RelayView.h"

#include <cctype>
#include <cstring>

#include "platform/store.h"
#include "platform/store_lists.h"
#include "schedule/ScheduleText.h"

namespace cli {

const Relay kRelays[5] = {
    {"A", false, 0, 541, 542},      {"B", false, 1, 543, 544},      {"C", false, 2, 545, 546},
    {"cloud0", true, 0, 547, 548}, {"cloud1", true, 1, 549, 550},
};

namespace {

namespace text = ps::schedule_text;

// The schedule list sources: the local relays' and the cloud relays'.
const int kLocalSource = -1;
const int kCloudSource = 0;
const size_t kIdsSize = 64;

// A schedule list of one source, given back to the store when it goes.
class ScheduleList {
 public:
  explicit ScheduleList(const Relay& relay)
      : head_(cfg_get_schedule_list_by_source(relay.cloud ? kCloudSource : kLocalSource)) {}
  ~ScheduleList() {
    if (head_ != nullptr) cfg_destroy_schedule_list(head_);
  }
  ScheduleList(const ScheduleList&) = delete;
  ScheduleList& operator=(const ScheduleList&) = delete;
  bool Empty() const { return head_ == nullptr; }
  const SCHEDULE_LIST_NODE_T* Find(int32_t id) const {
    for (const SCHEDULE_LIST_NODE_T* node = head_; node != nullptr; node = node->next)
      if (node->schedule_id == id) return node;
    return nullptr;
  }

 private:
  SCHEDULE_LIST_NODE_T* head_;
};

// A 64-byte node text, cut to 63 characters as the engine's rebuild cuts it.
void CopyField(char (&destination)[64], const char (&source)[64]) {
  size_t length = text::BoundedLength(source, sizeof(source));
  if (length > sizeof(destination) - 1) length = sizeof(destination) - 1;
  std::memcpy(destination, source, length);
  destination[length] = '\0';
}

}  // namespace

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
  text::ForEachId(ids.c_str(), ids.size() + 1, [&](int32_t id) {
    if (list.Find(id) == nullptr) missing.push_back(id);
  });
  return missing;
}

RelayView::RelayView() {
  for (const Relay& relay : kRelays) {
    if (relay.cloud) {
      engine_.cloud_relay_enable[relay.index] = cfg_get_int(kRelaySection, relay.enable_item, 0);
      char* ids = engine_.cloud_relay_schedule_ids[relay.index];
      cfg_get_string(kRelaySection, relay.ids_item, ids, kIdsSize, "");
      ids[kIdsSize - 1] = '\0';
      Load(relay, ids);
    } else {
      // The engine's constructor has read the enables and id lists of A, B and C.
      Load(relay, engine_.relay_schedule_ids[relay.index]);
    }
  }
}

// As the rebuild goes: each id in order, its rule when the source's list holds it.
void RelayView::Load(const Relay& relay, const char* ids) {
  const int slot = Slot(relay);
  std::vector<RELAY_SCHEDULE_T>& rules = relay.cloud ? engine_.cloud_relay_schedules[relay.index]
                                                     : engine_.relay_schedules[relay.index];
  const ScheduleList list(relay);
  char rebuilt[kIdsSize] = "";
  text::ForEachId(ids, kIdsSize, [&](int32_t id) {
    const SCHEDULE_LIST_NODE_T* node = list.Find(id);
    if (node == nullptr || (!relay.cloud && !text::AppendId(rebuilt, sizeof(rebuilt), id))) {
      dropped_[slot].push_back(id);
      return;
    }
    if (relay.cloud) text::AppendId(rebuilt, sizeof(rebuilt), id);
    RELAY_SCHEDULE_T rule;
    std::memset(&rule, 0, sizeof(rule));
    rule.schedule_type = node->schedule_type;
    CopyField(rule.date_range, node->date_range);
    CopyField(rule.week_days, node->week_days);
    CopyField(rule.time_range, node->time_range);
    rules.push_back(rule);
    rule_ids_[slot].push_back(id);
  });
  rebuilt_[slot] = rebuilt;
}

int RelayView::Enable(const Relay& relay) {
  return relay.cloud ? engine_.GetCloudRelayScheduleEnable(relay.index)
                     : engine_.GetRelayScheduleEnable(relay.index);
}

std::string RelayView::Ids(const Relay& relay) {
  return relay.cloud ? engine_.cloud_relay_schedule_ids[relay.index]
                     : engine_.relay_schedule_ids[relay.index];
}

int RelayView::Answer(const Relay& relay) {
  if (relay.cloud) return engine_.CheckCloudRelaySchedule(relay.index);
  if (relay.index == 0) return engine_.CheckRelayASchedule();
  if (relay.index == 1) return engine_.CheckRelayBSchedule();
  return engine_.CheckRelayCSchedule();
}

const std::vector<RELAY_SCHEDULE_T>& RelayView::Rules(const Relay& relay) {
  return relay.cloud ? engine_.cloud_relay_schedules[relay.index]
                     : engine_.relay_schedules[relay.index];
}

}  // namespace cli
