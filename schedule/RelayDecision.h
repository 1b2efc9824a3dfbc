// How the relay schedule engine loads and decides, in one place: the engine runs these, and
// tools that explain its answers (phonesetting's `relay status`, `relay next`) run the very
// same code over what they read, without the engine's write-back or its clock.
#ifndef SCHEDULE_RELAYDECISION_H
#define SCHEDULE_RELAYDECISION_H

#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include <vector>

#include "common/ScheduleText.h"
#include "common/Text.h"
#include "platform/runtime.h"
#include "platform/store_records.h"
#include "schedule/RelaySchedule.h"

namespace ps {
namespace relay_decision {

// The engine's items, all in section 51: per local relay A, B, C and per cloud relay 0, 1,
// its schedule enable and its schedule-id list.
constexpr int kSection = 51;
constexpr int kRelayEnableItem[3] = {541, 543, 545};
constexpr int kRelayIdsItem[3] = {542, 544, 546};
constexpr int kCloudEnableItem[2] = {547, 549};
constexpr int kCloudIdsItem[2] = {548, 550};
// Schedule sources in the store's list: the local relays' and the cloud relays'.
constexpr int kLocalSource = -1;
constexpr int kCloudSource = 0;
constexpr size_t kIdsSize = 64;

inline const SCHEDULE_LIST_NODE_T* FindNode(const SCHEDULE_LIST_NODE_T* head, int32_t id) {
  for (const SCHEDULE_LIST_NODE_T* node = head; node != nullptr; node = node->next)
    if (node->schedule_id == id) return node;
  return nullptr;
}

// A node's rule: zero-filled, then its type and its texts, each cut to 63 characters.
inline RELAY_SCHEDULE_T RuleFromNode(const SCHEDULE_LIST_NODE_T& node) {
  RELAY_SCHEDULE_T rule;
  memset(&rule, 0, sizeof(rule));
  rule.schedule_type = node.schedule_type;
  text::CopyBounded(rule.date_range, node.date_range);
  text::CopyBounded(rule.week_days, node.week_days);
  text::CopyBounded(rule.time_range, node.time_range);
  return rule;
}

// What a rebuild loads for one relay from the store's schedule list (`head`, null when the
// store has none): each id of `ids` in order, the rule of the first node that carries it.
// A local relay's rebuilt list names exactly the rules loaded, so an id that no longer fits
// its 63 characters is dropped with its rule; a cloud relay keeps no rebuilt list. Reads
// nothing but the list: writing the rebuilt list back is the engine's step of its own.
struct Load {
  std::vector<RELAY_SCHEDULE_T> rules;
  char rebuilt[kIdsSize];  // local relays only; "" for a cloud relay
};

// `visit(id, loaded)` hears of each id in turn and whether a rule was loaded for it.
template <class Visit>
Load LoadRules(const SCHEDULE_LIST_NODE_T* head, const char* ids, size_t capacity, bool cloud,
               Visit visit) {
  Load load;
  load.rebuilt[0] = '\0';
  schedule_text::ForEachId(ids, capacity, [&](int32_t id) {
    const SCHEDULE_LIST_NODE_T* node = FindNode(head, id);
    const bool loaded =
        node != nullptr &&
        (cloud || schedule_text::AppendId(load.rebuilt, sizeof(load.rebuilt), id));
    if (loaded) load.rules.push_back(RuleFromNode(*node));
    visit(id, loaded);
  });
  return load;
}

inline Load LoadRules(const SCHEDULE_LIST_NODE_T* head, const char* ids, size_t capacity,
                      bool cloud) {
  return LoadRules(head, ids, capacity, cloud, [](int32_t, bool) {});
}

inline int MinuteOfDay(const PARSED_TIME_T& now) { return now.hour * 60 + now.minute; }

// The three record tests against one reading of the clock, so that a rule's dates, days and
// window are all judged at the same minute. 0 inside, -1 outside.
inline int TimeAt(const RELAY_SCHEDULE_T& rule, const PARSED_TIME_T& now) {
  const schedule_text::Window window =
      schedule_text::ParseTimeWindow(rule.time_range, sizeof(rule.time_range));
  return schedule_text::WindowAdmits(window, MinuteOfDay(now)) ? 0 : -1;
}

inline int WeekAt(const RELAY_SCHEDULE_T& rule, const PARSED_TIME_T& now) {
  if (rule.week_days[0] == '\0') return 0;
  if (!schedule_text::NamesWeekday(rule.week_days, sizeof(rule.week_days), now.week_day))
    return -1;
  return TimeAt(rule, now);
}

inline int DateAt(const RELAY_SCHEDULE_T& rule, const PARSED_TIME_T& now) {
  int32_t first = 0, last = 0;
  if (!schedule_text::ParseDateRange(rule.date_range, sizeof(rule.date_range), &first, &last))
    return -1;
  const int32_t today = text::YearMonthDayOf(now);
  if (today < first || today > last) return -1;
  if (WeekAt(rule, now) != 0) return -1;
  return TimeAt(rule, now);
}

// One rule by its type; a rule of an unknown type answers 1: passed over.
inline int RuleAt(const RELAY_SCHEDULE_T& rule, const PARSED_TIME_T& now) {
  switch (rule.schedule_type) {
    case 0:
      return DateAt(rule, now);
    case 1:
      return WeekAt(rule, now);
    case 2:
      return TimeAt(rule, now);
    default:
      return 1;
  }
}

// A rule read once, for checks that run far more often than rules change: judges exactly as
// RuleAt does on the record it was read from.
struct ParsedRule {
  int32_t type;
  bool dates_read;     // date_range reads as two days
  int32_t first, last;
  bool any_day;        // week_days empty: no weekday test
  uint16_t day_bits;   // bit d: the digit d is in week_days
  schedule_text::Window window;
};

inline ParsedRule Parse(const RELAY_SCHEDULE_T& rule) {
  ParsedRule parsed{};
  parsed.type = rule.schedule_type;
  parsed.dates_read = schedule_text::ParseDateRange(rule.date_range, sizeof(rule.date_range),
                                                    &parsed.first, &parsed.last);
  parsed.any_day = rule.week_days[0] == '\0';
  for (int day = 0; day <= 9; ++day)
    if (schedule_text::NamesWeekday(rule.week_days, sizeof(rule.week_days), day))
      parsed.day_bits = static_cast<uint16_t>(parsed.day_bits | 1u << day);
  parsed.window = schedule_text::ParseTimeWindow(rule.time_range, sizeof(rule.time_range));
  return parsed;
}

// The clock reading as the parsed rules need it.
struct Moment {
  int minute;     // of the day
  int32_t today;  // YYYYMMDD
  int week_day;
};

inline Moment MomentOf(const PARSED_TIME_T& now) {
  return {MinuteOfDay(now), text::YearMonthDayOf(now), now.week_day};
}

inline int ParsedRuleAt(const ParsedRule& rule, const Moment& now) {
  const int time = schedule_text::WindowAdmits(rule.window, now.minute) ? 0 : -1;
  const bool named = now.week_day >= 0 && now.week_day <= 9 && (rule.day_bits >> now.week_day & 1u);
  const int week = rule.any_day ? 0 : (named ? time : -1);
  switch (rule.type) {
    case 0:
      if (!rule.dates_read || now.today < rule.first || now.today > rule.last) return -1;
      return week != 0 ? -1 : time;
    case 1:
      return week;
    case 2:
      return time;
    default:
      return 1;
  }
}

// Local relays A and B (0, 1) stay shut on a holiday; C and the cloud relays never ask.
constexpr bool AsksHoliday(bool cloud, int relay) { return !cloud && (relay == 0 || relay == 1); }

enum class Why { kRuleMatches, kHoliday, kNoRules, kNoRuleMatches };

struct Verdict {
  int answer;   // 0 inside, -1 outside
  Why why;
  size_t rule;  // the first rule that admits `now`, for kRuleMatches
};

// A relay's answer from its loaded rules; `holiday` when the relay asks the calendar and
// today is a holiday.
inline Verdict Decide(const std::vector<RELAY_SCHEDULE_T>& rules, const PARSED_TIME_T& now,
                      bool holiday) {
  if (holiday) return {-1, Why::kHoliday, 0};
  if (rules.empty()) return {-1, Why::kNoRules, 0};
  for (size_t i = 0; i < rules.size(); ++i)
    if (RuleAt(rules[i], now) == 0) return {0, Why::kRuleMatches, i};
  return {-1, Why::kNoRuleMatches, 0};
}

}  // namespace relay_decision
}  // namespace ps

#endif
