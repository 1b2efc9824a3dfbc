// `relay status|open|close|set`: the relay schedule engine against the store and the clock.
#include <cstdio>
#include <string>
#include <vector>

#include "host/phonehost.h"
#include "platform/holiday.h"
#include "platform/runtime.h"
#include "platform/store.h"
#include "schedule/RelaySchedule.h"
#include "tools/phonesetting/command/Command.h"
#include "tools/phonesetting/output/Json.h"
#include "tools/phonesetting/schedules/RelayTimes.h"
#include "tools/phonesetting/schedules/RelayView.h"
#include "tools/phonesetting/schedules/ScheduleRules.h"

namespace {

const char kUsage[] =
    "usage: relay status [A|B|C|cloud0|cloud1] | relay open A|B|C | relay close A|B|C | "
    "relay set A|B|C|cloud0|cloud1 [ids=3/7/] [enable=0|1] [--force] | "
    "relay next RELAY [--count N] | relay timeline RELAY [--days N]";

using cli::FindRelay;
using cli::kRelays;
using cli::Relay;
const int kSection = cli::kRelaySection;
const size_t kIdsMax = 63;

std::string LevelText(int relay) {
  const int level = phonehost::RelayLevel(relay);
  return level < 0 ? "undriven" : std::to_string(level);
}

std::string Levels() {
  return "A=" + LevelText(0) + " B=" + LevelText(1) + " C=" + LevelText(2);
}

const char* WeekdayName(int week_day) {
  static const char* const kNames[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                       "Thursday", "Friday", "Saturday"};
  return week_day >= 0 && week_day <= 6 ? kNames[week_day] : "?";
}

// 0 inside, -1 outside, 1 for a type that is never tested.
int RuleAnswer(CRelaySchedule& engine, RELAY_SCHEDULE_T* rule) {
  switch (rule->schedule_type) {
    case 0:
      return engine.CheckRelayScheduleDate(rule);
    case 1:
      return engine.CheckRelayScheduleWeek(rule);
    case 2:
      return engine.CheckRelayScheduleTime(rule);
    default:
      return 1;
  }
}

std::string RuleLabel(int schedule_id) { return "schedule " + std::to_string(schedule_id); }

std::string IdList(const std::vector<int>& ids) {
  std::string list;
  for (int id : ids) list += std::string(list.empty() ? "" : ",") + std::to_string(id);
  return list;
}

// Returns the relay's answer: 0 inside, -1 outside.
int PrintStatus(cli::Context& context, cli::RelayView& view, const Relay& relay, bool holiday) {
  const int enable = view.Enable(relay);
  const std::string ids = view.Ids(relay);
  std::vector<RELAY_SCHEDULE_T> rules = view.Rules(relay);
  const std::vector<int>& rule_ids = view.RuleIds(relay);
  const std::vector<int>& dropped = view.Dropped(relay);
  const int answer = view.Answer(relay);
  const bool asks_holiday = !relay.cloud && relay.index < 2;
  // "now" only when the clock answers; under --at the time is the one named.
  const std::string when = context.at.empty() ? "now" : "at " + context.at;

  std::vector<int> answers;
  std::string reason;
  for (size_t i = 0; i < rules.size(); ++i) {
    answers.push_back(RuleAnswer(view.engine(), &rules[i]));
    if (reason.empty() && answers.back() == 0) reason = RuleLabel(rule_ids[i]) + " matches " + when;
  }
  if (asks_holiday && holiday) reason = "today is a holiday";
  else if (rules.empty()) reason = "no rules loaded";
  else if (answer != 0) reason = "no rule matches " + when;

  if (context.json) {
    std::string rule_list;
    for (size_t i = 0; i < rules.size(); ++i) {
      const RELAY_SCHEDULE_T& r = rules[i];
      const std::string problem =
          cli::RelayRuleProblem(r.schedule_type, r.date_range, r.week_days, r.time_range);
      rule_list += std::string(i ? "," : "") + "{\"schedule\":" + std::to_string(rule_ids[i]) +
                   ",\"type\":" + std::to_string(r.schedule_type) + ",\"dates\":" +
                   cli::JsonString(r.date_range) + ",\"days\":" + cli::JsonString(r.week_days) +
                   ",\"time\":" + cli::JsonString(r.time_range) + ",\"inside\":" +
                   (answers[i] == 0 ? "true" : "false") + ",\"never_matches\":" +
                   (problem.empty() ? "null" : cli::JsonString(problem)) + "}";
    }
    std::fprintf(context.out,
                 "{\"relay\":%s,\"enable\":%d,\"ids\":%s,\"level\":%d,\"inside\":%s,"
                 "\"reason\":%s,\"rules\":[%s],\"naming_no_schedule\":[%s]}\n",
                 cli::JsonString(relay.name).c_str(), enable, cli::JsonString(ids).c_str(),
                 relay.cloud ? -1 : phonehost::RelayLevel(relay.index),
                 answer == 0 ? "true" : "false", cli::JsonString(reason).c_str(),
                 rule_list.c_str(), IdList(dropped).c_str());
    return answer;
  }
  std::fprintf(context.out, "relay %s: %s (%s)\n", relay.name, answer == 0 ? "inside" : "outside",
               reason.c_str());
  std::fprintf(context.out, "  enable=%d ids=%s", enable, ids.c_str());
  if (!relay.cloud) std::fprintf(context.out, " level=%s", LevelText(relay.index).c_str());
  std::fprintf(context.out, "\n");
  for (size_t i = 0; i < rules.size(); ++i) {
    const RELAY_SCHEDULE_T& r = rules[i];
    const std::string problem =
        cli::RelayRuleProblem(r.schedule_type, r.date_range, r.week_days, r.time_range);
    std::fprintf(context.out, "  %s: %s -> %s%s%s\n", RuleLabel(rule_ids[i]).c_str(),
                 cli::FormatRelayRule(r.schedule_type, r.date_range, r.week_days,
                                      r.time_range).c_str(),
                 answers[i] == 0 ? "inside" : answers[i] == 1 ? "skipped" : "outside",
                 problem.empty() ? "" : "  ! never matches: ", problem.c_str());
  }
  // A local relay's reload writes its list back without these; a cloud relay's passes them by.
  for (int id : dropped)
    std::fprintf(context.out, "  ! id %d names no schedule; the engine %s\n", id,
                 relay.cloud ? "passes it by" : "drops it at its next reload");
  return answer;
}

// Read-only: the engine is asked through a view of what its reload would load (the reload
// itself rewrites the id lists). With one relay named, the exit status is its answer.
int RunStatus(cli::Context& context, const cli::Args& args) {
  if (args.size() > 2) return cli::BadUsage(context, kUsage);
  const Relay* only = nullptr;
  if (args.size() == 2 && (only = FindRelay(args[1], false)) == nullptr)
    return cli::BadUsage(context, "no relay \"" + args[1] + "\"; relays are A, B, C, cloud0, cloud1");
  cli::RelayView view;
  PARSED_TIME_T now{};
  rl_get_parsedtime(&now);
  const bool holiday = GetUserControl()->CheckInHoliday(nullptr, false) != 0;
  if (!context.json)
    std::fprintf(context.out, "at %04d-%02d-%02d %02d:%02d, %s%s\n", now.year, now.month + 1,
                 now.day, now.hour, now.minute, WeekdayName(now.week_day),
                 holiday ? ", a holiday" : "");
  int answer = 0;
  for (const Relay& relay : kRelays)
    if (only == nullptr || only == &relay) answer = PrintStatus(context, view, relay, holiday);
  return only != nullptr && answer != 0 ? cli::kFailed : cli::kDone;
}

int RunDoor(cli::Context& context, const cli::Args& args, bool open) {
  const Relay* relay = args.size() == 2 ? FindRelay(args[1], true) : nullptr;
  if (relay == nullptr) return cli::BadUsage(context, kUsage);
  CRelaySchedule* engine = CRelaySchedule::GetInstance();
  if (open) {
    engine->OpenDoorBySchedule(relay->index);
  } else if (engine->CloseDoorBySchedule(relay->index) != 0) {
    return cli::Failed(context, std::string("relay ") + relay->name +
                                    " is not open by schedule; nothing driven (levels " +
                                    Levels() + ")");
  }
  std::fprintf(context.out, "relay %s %s by schedule: level %s; levels %s\n", relay->name,
               open ? "opened" : "closed", LevelText(relay->index).c_str(), Levels().c_str());
  // The library drives the relay whatever its schedules say; the person is told.
  if (open && cli::RelayView().Answer(*relay) != 0)
    std::fprintf(context.out, "relay %s is outside its schedules now (see relay status %s)\n",
                 relay->name, relay->name);
  return cli::kDone;
}

int RunSet(cli::Context& context, const cli::Args& args) {
  const Relay* relay = args.size() >= 2 ? FindRelay(args[1], false) : nullptr;
  if (relay == nullptr || args.size() < 3) return cli::BadUsage(context, kUsage);
  bool has_ids = false, has_enable = false, force = false;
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
    } else if (word == "--force") {
      force = true;
    } else if (word.compare(0, 7, "enable=") == 0) {
      if (!cli::ParseInt(word.substr(7), &enable) || (enable != 0 && enable != 1))
        return cli::BadUsage(context, "enable is 0 or 1, not \"" + word.substr(7) + "\"");
      has_enable = true;
    } else {
      return cli::BadUsage(context, kUsage);
    }
  }
  // An id that names no schedule would be dropped by the engine's next reload.
  const std::vector<int> missing = has_ids ? cli::IdsNamingNoSchedule(*relay, ids) : std::vector<int>();
  if (!missing.empty() && !force)
    return cli::BadUsage(context, std::string(missing.size() == 1 ? "id " : "ids ") +
                                      IdList(missing) + (missing.size() == 1 ? " names" : " name") +
                                      " no " + (relay->cloud ? "cloud" : "local") +
                                      " schedule; the engine would drop " +
                                      (missing.size() == 1 ? "it" : "them") +
                                      " (give --force to store the list as it is)");
  if (!has_ids && !has_enable) return cli::BadUsage(context, kUsage);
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
  if (args[0] == "next") return cli::RunRelayNext(context, args);
  if (args[0] == "timeline") return cli::RunRelayTimeline(context, args);
  return cli::BadUsage(context, kUsage);
}

}  // namespace

PS_CLI_COMMAND("relay",
               "status [A] | open A | close A | set A ids=3/7/ enable=1 [--force] | "
               "next A [--count N] | timeline A [--days N]",
               "relay schedules: inside now (or --at) and why; doors by schedule; levels",
               RunRelay);
