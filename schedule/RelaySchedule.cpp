// CRelaySchedule: relay schedule engine.
#include "schedule/RelaySchedule.h"

#include <string.h>

#include "common/LocalTime.h"
#include "common/ScheduleText.h"
#include "common/Text.h"
#include "frame/LayoutChecks.h"
#include "frame/Singleton.h"
#include "platform/devctrl.h"
#include "platform/holiday.h"
#include "platform/runtime.h"
#include "platform/store.h"
#include "platform/store_lists.h"
#include "schedule/RelayDecision.h"

// The layouts of the records this module shares with the store and its callers; the
// fields ahead of a list node's link do not depend on the pointer width.
PS_LAYOUT_SIZE(PARSED_TIME_T, 32);
PS_LAYOUT_FIELD(PARSED_TIME_T, week_day, 0, 4);
PS_LAYOUT_FIELD(PARSED_TIME_T, day, 4, 4);
PS_LAYOUT_FIELD(PARSED_TIME_T, month, 8, 4);
PS_LAYOUT_FIELD(PARSED_TIME_T, year, 12, 4);
PS_LAYOUT_FIELD(PARSED_TIME_T, minute, 20, 4);
PS_LAYOUT_FIELD(PARSED_TIME_T, hour, 24, 4);
PS_LAYOUT_SIZE(RELAY_SCHEDULE_T, 260);
PS_LAYOUT_FIELD(RELAY_SCHEDULE_T, schedule_type, 0, 4);
PS_LAYOUT_FIELD(RELAY_SCHEDULE_T, spare_text, 4, 64);
PS_LAYOUT_FIELD(RELAY_SCHEDULE_T, date_range, 68, 64);
PS_LAYOUT_FIELD(RELAY_SCHEDULE_T, week_days, 132, 64);
PS_LAYOUT_FIELD(RELAY_SCHEDULE_T, time_range, 196, 64);
PS_LAYOUT_FIELD(SCHEDULE_LIST_NODE_T, schedule_id, 4, 4);
PS_LAYOUT_FIELD(SCHEDULE_LIST_NODE_T, schedule_type, 76, 4);
PS_LAYOUT_FIELD(SCHEDULE_LIST_NODE_T, date_range, 80, 64);
PS_LAYOUT_FIELD(SCHEDULE_LIST_NODE_T, week_days, 144, 64);
PS_LAYOUT_FIELD(SCHEDULE_LIST_NODE_T, time_range, 208, 64);
#if PS_LAYOUT_32BIT
PS_LAYOUT_SIZE(SCHEDULE_LIST_NODE_T, 276);
PS_LAYOUT_FIELD(SCHEDULE_LIST_NODE_T, next, 272, 4);
#endif

namespace {

namespace text = ps::schedule_text;
namespace decision = ps::relay_decision;

const char kModule[] = "RelaySchedule";
const char kBadRelayId[] = "%s-%s-%d, Relay ID %d does not need to exist\n";

// The relays' items and schedule sources, shared with the tools that explain the answers.
using decision::kCloudEnableItem;
using decision::kCloudIdsItem;
using decision::kCloudSource;
using decision::kLocalSource;
using decision::kRelayEnableItem;
using decision::kRelayIdsItem;
using decision::kSection;
// Relay polarity: item 315 + relay; 0 means open drives level 1.
const int kPolarityItemBase = 315;

const size_t kIdsSize = sizeof(static_cast<CRelaySchedule*>(nullptr)->relay_schedule_ids[0]);

// Holds a pthread mutex for the guard's lifetime.
class MutexGuard {
 public:
  explicit MutexGuard(pthread_mutex_t* mutex) : mutex_(mutex) { pthread_mutex_lock(mutex_); }
  ~MutexGuard() { pthread_mutex_unlock(mutex_); }
  MutexGuard(const MutexGuard&) = delete;
  MutexGuard& operator=(const MutexGuard&) = delete;

 private:
  pthread_mutex_t* mutex_;
};

// Copies a 64-byte text field that may lack its terminator, cut to 63 characters.
void CopyField(char (&destination)[64], const char (&source)[64]) {
  ps::text::CopyBounded(destination, source);
}

// The text fields of a rule, in the order a kept copy holds them.
constexpr size_t kFieldSize = 64;
constexpr size_t kWordsPerField = kFieldSize / sizeof(uint64_t);

const char* FieldOf(const RELAY_SCHEDULE_T& rule, int field) {
  return field == 0 ? rule.date_range : field == 1 ? rule.week_days : rule.time_range;
}

// How many 8-byte words of a field hold its text and terminator: the bytes past the
// terminator are never read by the parsers, so they need not match.
uint8_t WordsOfText(const char* field) {
  const size_t length = text::BoundedLength(field, kFieldSize);
  return static_cast<uint8_t>(length >= kFieldSize ? kWordsPerField : length / 8 + 1);
}

bool SameWords(const char* a, const char* b, unsigned words) {
  for (unsigned i = 0; i < words; ++i) {
    uint64_t x, y;
    memcpy(&x, a + 8 * i, sizeof(x));
    memcpy(&y, b + 8 * i, sizeof(y));
    if (x != y) return false;
  }
  return true;
}

}  // namespace

// Per local relay, the rules of relay_schedules as last read, each beside the texts it was
// read from. Guarded by the relay's mutex.
namespace ps {

struct RelayRuleCache {
  struct Entry {
    int32_t type;
    uint8_t words[3];
    alignas(8) char fields[3][kFieldSize];
    decision::ParsedRule parsed;

    bool Matches(const RELAY_SCHEDULE_T& rule) const {
      return type == rule.schedule_type && SameWords(FieldOf(rule, 0), fields[0], words[0]) &&
             SameWords(FieldOf(rule, 1), fields[1], words[1]) &&
             SameWords(FieldOf(rule, 2), fields[2], words[2]);
    }

    void Read(const RELAY_SCHEDULE_T& rule) {
      type = rule.schedule_type;
      for (int field = 0; field < 3; ++field) {
        memcpy(fields[field], FieldOf(rule, field), kFieldSize);
        words[field] = WordsOfText(fields[field]);
      }
      parsed = decision::Parse(rule);
    }
  };
  std::vector<Entry> entries;

  // Brings the kept rules up to `rules`; allocates only when the number of rules grows.
  void Follow(const std::vector<RELAY_SCHEDULE_T>& rules) {
    if (entries.size() != rules.size()) {
      entries.resize(rules.size());
      for (size_t i = 0; i < rules.size(); ++i) entries[i].Read(rules[i]);
      return;
    }
    for (size_t i = 0; i < rules.size(); ++i)
      if (!entries[i].Matches(rules[i])) entries[i].Read(rules[i]);
  }

  int Decide(const PARSED_TIME_T& now) const {
    const decision::Moment moment = decision::MomentOf(now);
    for (const Entry& entry : entries)
      if (decision::ParsedRuleAt(entry.parsed, moment) == 0) return 0;
    return -1;
  }
};

}  // namespace ps

CRelaySchedule* CRelaySchedule::instance = nullptr;

CRelaySchedule* CRelaySchedule::GetInstance() { return ps::SingletonGet(instance); }
void CRelaySchedule::ReleaseInstance() { ps::SingletonRelease(instance); }

CRelaySchedule* GetRelayScheduleInstance() { return CRelaySchedule::GetInstance(); }

CRelaySchedule::CRelaySchedule() {
  memset(cloud_relay_enable, 0, sizeof(cloud_relay_enable));
  memset(cloud_relay_schedule_ids, 0, sizeof(cloud_relay_schedule_ids));
  for (int relay = 0; relay < 3; ++relay) {
    pthread_mutex_init(&relay_mutex[relay], nullptr);
    relay_enable[relay] = cfg_get_int(kSection, kRelayEnableItem[relay], 0);
    opened_by_schedule[relay] = 1;
    parsed_rules_[relay] = new ps::RelayRuleCache();
  }
  // The enables first, then the id lists: the store sees the reads in that order.
  for (int relay = 0; relay < 3; ++relay) {
    cfg_get_string(kSection, kRelayIdsItem[relay], relay_schedule_ids[relay],
                   sizeof(relay_schedule_ids[relay]), "");
    relay_schedule_ids[relay][kIdsSize - 1] = '\0';
  }
  pthread_mutex_init(&cloud_mutex, nullptr);
}

CRelaySchedule::~CRelaySchedule() {
  for (int relay = 0; relay < 3; ++relay) {
    relay_schedules[relay].clear();
    delete parsed_rules_[relay];
    pthread_mutex_destroy(&relay_mutex[relay]);
  }
  for (int id = 0; id < 2; ++id) cloud_relay_schedules[id].clear();
  pthread_mutex_destroy(&cloud_mutex);
}

int CRelaySchedule::GetRelayScheduleEnable(int relay) {
  if (relay < 0 || relay > 2) return -1;
  return relay_enable[relay];
}

int CRelaySchedule::GetCloudRelayScheduleEnable(int id) {
  if (id < 0 || id > 1) return -1;
  return cloud_relay_enable[id];
}

int CRelaySchedule::CheckRelayScheduleTime(RELAY_SCHEDULE_T* rule) {
  if (rule == nullptr) return -1;
  if (rule->time_range[0] == '\0') return 0;
  if (rule->time_range[0] == '-' && rule->time_range[1] == '\0') return -1;
  return decision::TimeAt(*rule, ps::LocalNow());
}

int CRelaySchedule::CheckRelayScheduleWeek(RELAY_SCHEDULE_T* rule) {
  if (rule == nullptr) return -1;
  if (rule->week_days[0] == '\0') return 0;
  return decision::WeekAt(*rule, ps::LocalNow());
}

int CRelaySchedule::CheckRelayScheduleDate(RELAY_SCHEDULE_T* rule) {
  if (rule == nullptr) return -1;
  return decision::DateAt(*rule, ps::LocalNow());
}

int CRelaySchedule::CheckLocalRelay(int relay) {
  // The calendar is asked before the rules are looked at, and only by the relays that obey it.
  const bool holiday = decision::AsksHoliday(false, relay) &&
                       GetUserControl()->CheckInHoliday(nullptr, false) != 0;
  if (holiday) return -1;
  MutexGuard guard(&relay_mutex[relay]);
  if (relay_schedules[relay].empty()) return -1;
  ps::RelayRuleCache& parsed = *parsed_rules_[relay];
  parsed.Follow(relay_schedules[relay]);
  return parsed.Decide(ps::LocalNow());
}

int CRelaySchedule::CheckRelayASchedule() { return CheckLocalRelay(0); }

int CRelaySchedule::CheckRelayBSchedule() { return CheckLocalRelay(1); }

int CRelaySchedule::CheckRelayCSchedule() { return CheckLocalRelay(2); }

int CRelaySchedule::CheckCloudRelaySchedule(int id) {
  if (id != 0 && id != 1) {
    rl_log_err(kBadRelayId, kModule, "CheckCloudRelaySchedule", __LINE__, id);
    return -1;
  }
  // The cloud rebuild appends under cloud_mutex; walking under it sees all or none of it.
  MutexGuard guard(&cloud_mutex);
  if (cloud_relay_schedules[id].empty()) return -1;
  const PARSED_TIME_T now = ps::LocalNow();
  for (const RELAY_SCHEDULE_T& rule : cloud_relay_schedules[id]) {
    const int answer = decision::RuleAt(rule, now);
    if (answer == 0) return 0;
    if (answer == 1)
      rl_log_err("[%s-%s-%d]: Schedule Type does not exist.\n", kModule,
                 "CheckCloudRelaySchedule", __LINE__);
  }
  return -1;
}

void CRelaySchedule::ReloadLocalRelay(int relay, const char* function) {
  char work[kIdsSize];
  {
    MutexGuard guard(&relay_mutex[relay]);
    memcpy(work, relay_schedule_ids[relay], sizeof(work));
  }
  work[sizeof(work) - 1] = '\0';

  SCHEDULE_LIST_NODE_T* head = cfg_get_schedule_list_by_source(kLocalSource);
  if (head == nullptr) {
    rl_log_info("%s-%d schedule_header is null", function, __LINE__);
    cfg_set_string(kSection, kRelayIdsItem[relay], "");
    std::vector<RELAY_SCHEDULE_T> emptied;
    MutexGuard guard(&relay_mutex[relay]);
    relay_schedules[relay].swap(emptied);
    relay_schedule_ids[relay][0] = '\0';
    return;
  }

  // Built off to the side and swapped in, so that a concurrent test sees the old rules or
  // the new ones, never a part of them.
  decision::Load load = decision::LoadRules(head, work, sizeof(work), false);
  {
    MutexGuard guard(&relay_mutex[relay]);
    relay_schedules[relay].swap(load.rules);
    memcpy(relay_schedule_ids[relay], load.rebuilt, sizeof(load.rebuilt));
  }
  // The write-back, a step of its own: a view of the rules loads without it.
  cfg_set_string(kSection, kRelayIdsItem[relay], load.rebuilt);
  cfg_destroy_schedule_list(head);
}

void CRelaySchedule::ReloadRelayASchedule() { ReloadLocalRelay(0, "ReloadRelayASchedule"); }
void CRelaySchedule::ReloadRelayBSchedule() { ReloadLocalRelay(1, "ReloadRelayBSchedule"); }
void CRelaySchedule::ReloadRelayCSchedule() { ReloadLocalRelay(2, "ReloadRelayCSchedule"); }

void CRelaySchedule::ReloadCloudRelaySchedule(int id) {
  if (id != 0 && id != 1) {
    rl_log_err(kBadRelayId, kModule, "ReloadCloudRelaySchedule", __LINE__, id);
    return;
  }
  {
    MutexGuard guard(&cloud_mutex);
    cloud_relay_schedules[id].clear();
  }
  char work[kIdsSize];
  CopyField(work, cloud_relay_schedule_ids[id]);

  SCHEDULE_LIST_NODE_T* head = cfg_get_schedule_list_by_source(kCloudSource);
  if (head == nullptr) {
    rl_log_err("%s-%s-%d, pstScheduleHeader is null\n", kModule, "ReloadCloudRelaySchedule",
               __LINE__);
    return;
  }
  const std::vector<RELAY_SCHEDULE_T> rules =
      decision::LoadRules(head, work, sizeof(work), true).rules;
  cfg_destroy_schedule_list(head);

  MutexGuard guard(&cloud_mutex);
  cloud_relay_schedules[id].insert(cloud_relay_schedules[id].end(), rules.begin(), rules.end());
}

void CRelaySchedule::ReloadCfg() {
  for (int relay = 0; relay < 3; ++relay)
    relay_enable[relay] = cfg_get_int(kSection, kRelayEnableItem[relay], 0);
  for (int id = 0; id < 2; ++id)
    cloud_relay_enable[id] = cfg_get_int(kSection, kCloudEnableItem[id], 0);

  char stored[3][kIdsSize];
  for (int relay = 0; relay < 3; ++relay) {
    cfg_get_string(kSection, kRelayIdsItem[relay], stored[relay], kIdsSize, "");
    stored[relay][kIdsSize - 1] = '\0';
  }
  for (int relay = 0; relay < 3; ++relay) {
    bool changed;
    {
      MutexGuard guard(&relay_mutex[relay]);
      changed = strncmp(stored[relay], relay_schedule_ids[relay], kIdsSize) != 0;
      if (changed) memcpy(relay_schedule_ids[relay], stored[relay], kIdsSize);
    }
    if (!changed) continue;
    if (relay == 0) ReloadRelayASchedule();
    if (relay == 1) ReloadRelayBSchedule();
    if (relay == 2) ReloadRelayCSchedule();
  }

  char cloud[2][kIdsSize];
  for (int id = 0; id < 2; ++id) {
    cfg_get_string(kSection, kCloudIdsItem[id], cloud[id], kIdsSize, "");
    cloud[id][kIdsSize - 1] = '\0';
  }
  for (int id = 0; id < 2; ++id) {
    if (strncmp(cloud[id], cloud_relay_schedule_ids[id], kIdsSize) == 0) continue;
    CopyField(cloud_relay_schedule_ids[id], cloud[id]);
    ReloadCloudRelaySchedule(id);
  }
}

void CRelaySchedule::ReloadSchedule() {
  ReloadRelayASchedule();
  ReloadRelayBSchedule();
  ReloadRelayCSchedule();
  ReloadCloudRelaySchedule(0);
  ReloadCloudRelaySchedule(1);
}

int CRelaySchedule::OpenDoorBySchedule(int relay) {
  if (relay < 0 || relay > 2) {
    rl_log_err(kBadRelayId, kModule, "OpenDoorBySchedule", __LINE__, relay);
    return -1;
  }
  const int polarity = cfg_get_int(kSection, kPolarityItemBase + relay, 0);
  devctrl_set_relay(relay, polarity == 0 ? 1 : 0);
  opened_by_schedule[relay] = 1;
  return 0;
}

int CRelaySchedule::CloseDoorBySchedule(int relay) {
  if (relay < 0 || relay > 2) {
    rl_log_err(kBadRelayId, kModule, "CloseDoorBySchedule", __LINE__, relay);
    return -1;
  }
  if (opened_by_schedule[relay] == 0) return -1;
  const int polarity = cfg_get_int(kSection, kPolarityItemBase + relay, 0);
  devctrl_set_relay(relay, polarity == 0 ? 0 : 1);
  opened_by_schedule[relay] = 0;
  return 0;
}
