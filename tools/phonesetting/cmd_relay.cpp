// `relay status|open|close|set`: the relay schedule engine against the store and the clock.
#include <cstdio>
#include <string>
#include <vector>

#include "host/phonehost.h"
#include "host/schedules.h"
#include "platform/holiday.h"
#include "platform/runtime.h"
#include "platform/store.h"
#include "schedule/RelayDecision.h"
#include "schedule/RelaySchedule.h"
#include "schedule/ScheduleText.h"
#include "tools/phonesetting/Command.h"
#include "tools/phonesetting/Json.h"
#include "tools/phonesetting/ScheduleRules.h"

namespace {

namespace decision = ps::relay_decision;

const char kUsage[] =
    "usage: relay status | relay open A|B|C | relay close A|B|C | "
    "relay set A|B|C|cloud0|cloud1 [ids=3/7/] [enable=0|1]";

const int kSection = 51;
// Longest id list that `set` accepts, in characters and counting the slashes: "3/7/" uses 4 of the
// 63.
const size_t kIdsMax = 63;

struct Relay {
  const char* name;
  bool cloud;
  int index;  // 0..2 for A, B, C; 0..1 for the cloud relays
  int enable_item;
  int ids_item;
};

const Relay kRelays[] = {
    {"A", false, 0, 541, 542},      {"B", false, 1, 543, 544},      {"C", false, 2, 545, 546},
    {"cloud0", true, 0, 547, 548}, {"cloud1", true, 1, 549, 550},
};

const Relay* FindRelay(const std::string& name, bool local_only) {
  for (const Relay& relay : kRelays) {
    if (local_only && relay.cloud) continue;
    std::string wanted = name;
    if (wanted.size() == 1) wanted[0] = static_cast<char>(toupper(wanted[0]));
    if (wanted == relay.name) return &relay;
  }
  return nullptr;
}

std::string LevelText(int relay) {
  const int level = phonehost::RelayLevel(relay);
  // A negative level is shown as a word, so a relay without a level is not mistaken for one driven
  // to 0.
  return level < 0 ? "undriven" : std::to_string(level);
}

// The letters stand for relay indexes 0, 1 and 2; RunDoor prints this after driving, or when a
// close was refused.
std::string Levels() {
  return "A=" + LevelText(0) + " B=" + LevelText(1) + " C=" + LevelText(2);
}

const char* WeekdayName(int week_day) {
  static const char* const kNames[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                       "Thursday", "Friday", "Saturday"};
  // Days count from Sunday as 0, so 3 gives "Wednesday". The range test keeps a bad value from
  // indexing outside the table.
  return week_day >= 0 && week_day <= 6 ? kNames[week_day] : "?";
}

// Each loaded rule with the schedule id it came from, found the way the rebuild finds it:
// the held ids in order, those the store holds for the relay's source.
struct LoadedRule {
  int schedule_id;  // 0 when the ids do not line up with the rules
  RELAY_SCHEDULE_T rule;
};

std::vector<LoadedRule> LoadedRules(CRelaySchedule& engine, const Relay& relay) {
  const std::vector<RELAY_SCHEDULE_T>& rules =
      relay.cloud ? engine.cloud_relay_schedules[relay.index] : engine.relay_schedules[relay.index];
  const char* held = relay.cloud ? engine.cloud_relay_schedule_ids[relay.index]
                                 : engine.relay_schedule_ids[relay.index];
  const int source = relay.cloud ? 0 : -1;
  const std::vector<phonehost::RelayScheduleRow> rows = phonehost::ListRelaySchedules();
  std::vector<int> ids;
  ps::schedule_text::ForEachId(held, 64, [&](int32_t id) {
    for (const auto& row : rows)
      if (row.id == id && row.source == source) {
        ids.push_back(id);
        return;
      }
  });
  std::vector<LoadedRule> loaded;
  for (size_t i = 0; i < rules.size(); ++i)
    loaded.push_back({ids.size() == rules.size() ? ids[i] : 0, rules[i]});
  return loaded;
}

int RelayAnswer(CRelaySchedule& engine, const Relay& relay) {
  if (relay.cloud) return engine.CheckCloudRelaySchedule(relay.index);
  if (relay.index == 0) return engine.CheckRelayASchedule();
  if (relay.index == 1) return engine.CheckRelayBSchedule();
  return engine.CheckRelayCSchedule();
}

std::string RuleLabel(const LoadedRule& loaded, size_t position) {
  if (loaded.schedule_id != 0) return "schedule " + std::to_string(loaded.schedule_id);
  return "rule " + std::to_string(position + 1);
}

void PrintStatus(cli::Context& context, CRelaySchedule& engine, const Relay& relay,
                 const PARSED_TIME_T& now, bool holiday) {
  const int enable = relay.cloud ? engine.GetCloudRelayScheduleEnable(relay.index)
                                 : engine.GetRelayScheduleEnable(relay.index);
  const std::string ids = relay.cloud ? engine.cloud_relay_schedule_ids[relay.index]
                                      : engine.relay_schedule_ids[relay.index];
  std::vector<LoadedRule> rules = LoadedRules(engine, relay);
  const int answer = RelayAnswer(engine, relay);

  // The reason is the engine's own decision over the same rules at the same time.
  std::vector<RELAY_SCHEDULE_T> loaded;
  std::vector<int> answers;
  for (const LoadedRule& rule : rules) {
    loaded.push_back(rule.rule);
    answers.push_back(decision::RuleAt(rule.rule, now));
  }
  const decision::Verdict verdict = decision::Decide(
      loaded, now, decision::AsksHoliday(relay.cloud, relay.index) && holiday);
  std::string reason;
  switch (verdict.why) {
    case decision::Why::kRuleMatches:
      reason = RuleLabel(rules[verdict.rule], verdict.rule) + " matches";
      break;
    case decision::Why::kHoliday:
      reason = "today is a holiday";
      break;
    case decision::Why::kNoRules:
      reason = "no rules loaded";
      break;
    case decision::Why::kNoRuleMatches:
      reason = "no rule matches now";
      break;
  }

  if (context.json) {
    std::string rule_list;
    for (size_t i = 0; i < rules.size(); ++i) {
      const RELAY_SCHEDULE_T& r = rules[i].rule;
      const std::string problem =
          cli::RelayRuleProblem(r.schedule_type, r.date_range, r.week_days, r.time_range);
      rule_list += std::string(i ? "," : "") + "{\"schedule\":" +
                   std::to_string(rules[i].schedule_id) + ",\"type\":" +
                   std::to_string(r.schedule_type) + ",\"dates\":" +
                   cli::JsonString(r.date_range) + ",\"days\":" + cli::JsonString(r.week_days) +
                   ",\"time\":" + cli::JsonString(r.time_range) + ",\"inside\":" +
                   (answers[i] == 0 ? "true" : "false") + ",\"never_matches\":" +
                   (problem.empty() ? "null" : cli::JsonString(problem)) + "}";
    }
    std::fprintf(context.out,
                 "{\"relay\":%s,\"enable\":%d,\"ids\":%s,\"level\":%d,\"inside\":%s,"
                 "\"reason\":%s,\"rules\":[%s]}\n",
                 cli::JsonString(relay.name).c_str(), enable, cli::JsonString(ids).c_str(),
                 relay.cloud ? -1 : phonehost::RelayLevel(relay.index),
                 answer == 0 ? "true" : "false", cli::JsonString(reason).c_str(),
                 rule_list.c_str());
    return;
  }
  std::fprintf(context.out, "relay %s: %s (%s)\n", relay.name, answer == 0 ? "inside" : "outside",
               reason.c_str());
  std::fprintf(context.out, "  enable=%d ids=%s", enable, ids.c_str());
  if (!relay.cloud) std::fprintf(context.out, " level=%s", LevelText(relay.index).c_str());
  std::fprintf(context.out, "\n");
  for (size_t i = 0; i < rules.size(); ++i) {
    const RELAY_SCHEDULE_T& r = rules[i].rule;
    const std::string problem =
        cli::RelayRuleProblem(r.schedule_type, r.date_range, r.week_days, r.time_range);
    std::fprintf(context.out, "  %s: %s -> %s%s%s\n", RuleLabel(rules[i], i).c_str(),
                 cli::FormatRelayRule(r.schedule_type, r.date_range, r.week_days,
                                      r.time_range).c_str(),
                 answers[i] == 0 ? "inside" : answers[i] == 1 ? "skipped" : "outside",
                 problem.empty() ? "" : "  ! never matches: ", problem.c_str());
  }
}

int RunStatus(cli::Context& context, const cli::Args& args) {
  if (args.size() != 1) return cli::BadUsage(context, kUsage);
  CRelaySchedule* engine = CRelaySchedule::GetInstance();
  // As a client does at start and after every change: pick up the items, then every list.
  // A cloud relay without ids has nothing to load (its rebuild would only log that).
  engine->ReloadCfg();
  engine->ReloadRelayASchedule();
  engine->ReloadRelayBSchedule();
  engine->ReloadRelayCSchedule();
  for (int id = 0; id < 2; ++id)
    if (engine->cloud_relay_schedule_ids[id][0] != '\0') engine->ReloadCloudRelaySchedule(id);
  PARSED_TIME_T now{};
  rl_get_parsedtime(&now);
  const bool holiday = GetUserControl()->CheckInHoliday(nullptr, false) != 0;
  if (!context.json)
    std::fprintf(context.out, "at %04d-%02d-%02d %02d:%02d, %s%s\n", now.year, now.month + 1,
                 now.day, now.hour, now.minute, WeekdayName(now.week_day),
                 holiday ? ", a holiday" : "");
  for (const Relay& relay : kRelays) PrintStatus(context, *engine, relay, now, holiday);
  return cli::kDone;
}

int RunDoor(cli::Context& context, const cli::Args& args, bool open) {
  // The true asks for relays that can be driven as doors; status and set pass false because they
  // also take cloud0 and cloud1.
  const Relay* relay = args.size() == 2 ? FindRelay(args[1], true) : nullptr;
  if (relay == nullptr) return cli::BadUsage(context, kUsage);
  CRelaySchedule* engine = CRelaySchedule::GetInstance();
  if (open) {
    engine->OpenDoorBySchedule(relay->index);
  } else if (engine->CloseDoorBySchedule(relay->index) != 0) {
    // A refused close is reported with all three levels, so the user can see what state the relays
    // were left in.
    return cli::Failed(context, std::string("relay ") + relay->name +
                                    " is not open by schedule; nothing driven (levels " +
                                    Levels() + ")");
  }
  // The levels are read after the engine call, so the line shows the state that results from it.
  std::fprintf(context.out, "relay %s %s by schedule: level %s; levels %s\n", relay->name,
               open ? "opened" : "closed", LevelText(relay->index).c_str(), Levels().c_str());
  return cli::kDone;
}

int RunSet(cli::Context& context, const cli::Args& args) {
  const Relay* relay = args.size() >= 2 ? FindRelay(args[1], false) : nullptr;
  if (relay == nullptr || args.size() < 3) return cli::BadUsage(context, kUsage);
  bool has_ids = false, has_enable = false;
  std::string ids;
  int enable = 0;
  for (size_t i = 2; i < args.size(); ++i) {
    const std::string& word = args[i];
    if (word.compare(0, 4, "ids=") == 0) {
      ids = word.substr(4);
      if (ids.size() > kIdsMax || ids.find_first_not_of("0123456789/") != std::string::npos)
        return cli::BadUsage(context, "ids are schedule numbers each followed by \"/\", at most " +
                                          std::to_string(kIdsMax) + " characters, not \"" +
                                          ids + "\"");
      has_ids = true;
    } else if (word.compare(0, 7, "enable=") == 0) {
      if (!cli::ParseInt(word.substr(7), &enable) || (enable != 0 && enable != 1))
        return cli::BadUsage(context, "enable is 0 or 1, not \"" + word.substr(7) + "\"");
      has_enable = true;
    } else {
      return cli::BadUsage(context, kUsage);
    }
  }
  if (has_ids) cfg_set_string(kSection, relay->ids_item, ids.c_str());
  if (has_enable) cfg_set_int(kSection, relay->enable_item, enable);
  cfg_save(kSection);
  return cli::kDone;
}

int RunRelay(cli::Context& context, const cli::Args& args) {
  if (args.empty()) return cli::BadUsage(context, kUsage);
  if (args[0] == "status") return RunStatus(context, args);
  if (args[0] == "open") return RunDoor(context, args, true);
  if (args[0] == "close") return RunDoor(context, args, false);
  if (args[0] == "set") return RunSet(context, args);
  return cli::BadUsage(context, kUsage);
}

}  // namespace

PS_CLI_COMMAND("relay", "status | open A | close A | set A ids=3/7/ enable=1",
               "relay schedules: inside now (or --at) and why; doors by schedule; levels",
               RunRelay);
