// `relay status|open|close|set`: the relay schedule engine against the store and the clock.
#include <cstdio>
#include <string>
#include <vector>

#include "common/LocalTime.h"
#include "host/phonehost.h"
#include "platform/runtime.h"
#include "platform/store.h"
#include "schedule/RelayDecision.h"
#include "schedule/RelaySchedule.h"
#include "tools/phonesetting/command/Command.h"
#include "tools/phonesetting/output/Json.h"
#include "tools/phonesetting/schedules/ChangeReport.h"
#include "tools/phonesetting/schedules/RelayTimes.h"
#include "tools/phonesetting/schedules/RelayView.h"
#include "tools/phonesetting/schedules/ScheduleRules.h"
#include "tools/phonesetting/schedules/ScheduleTimes.h"

namespace {

namespace decision = ps::relay_decision;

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

std::string RuleLabel(int schedule_id) { return "schedule " + std::to_string(schedule_id); }

std::string IdList(const std::vector<int>& ids) {
  std::string list;
  for (int id : ids) list += std::string(list.empty() ? "" : ",") + std::to_string(id);
  return list;
}

// Returns the relay's answer: 0 inside, -1 outside.
int PrintStatus(cli::Context& context, const Relay& relay, const PARSED_TIME_T& now,
                bool holiday) {
  const cli::RelayView view = cli::ReadRelay(relay);
  const std::vector<RELAY_SCHEDULE_T>& rules = view.load.rules;
  const std::vector<int32_t>& rule_ids = view.rule_ids;
  const decision::Verdict verdict = cli::DecideRelay(relay, view, now, holiday);
  const int answer = verdict.answer;
  // "now" only when the clock answers; under --at the time is the one named.
  const std::string when = context.at.empty() ? "now" : "at " + context.at;

  // Per rule 0 inside, -1 outside, 1 for a type that is never tested.
  std::vector<int> answers;
  for (const RELAY_SCHEDULE_T& rule : rules) answers.push_back(decision::RuleAt(rule, now));
  std::string reason;
  switch (verdict.why) {
    case decision::Why::kRuleMatches:
      reason = RuleLabel(rule_ids[verdict.rule]) + " matches " + when;
      break;
    case decision::Why::kHoliday:
      reason = "today is a holiday";
      break;
    case decision::Why::kNoRules:
      reason = "no rules loaded";
      break;
    case decision::Why::kNoRuleMatches:
      reason = "no rule matches " + when;
      break;
  }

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
    // One relay named is the document; every relay, the items of one array.
    cli::PrintItem(context,
                   "{\"relay\":" + cli::JsonString(relay.name) +
                       ",\"enable\":" + std::to_string(view.enable) +
                       ",\"ids\":" + cli::JsonString(view.ids) + ",\"level\":" +
                       std::to_string(relay.cloud ? -1 : phonehost::RelayLevel(relay.index)) +
                       ",\"inside\":" + (answer == 0 ? "true" : "false") +
                       ",\"reason\":" + cli::JsonString(reason) + ",\"rules\":[" + rule_list +
                       "],\"naming_no_schedule\":[" + IdList(view.dropped) + "]}");
    return answer;
  }
  std::fprintf(context.out, "relay %s: %s (%s)\n", relay.name, answer == 0 ? "inside" : "outside",
               reason.c_str());
  std::fprintf(context.out, "  enable=%d ids=%s", view.enable, view.ids.c_str());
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
  for (int id : view.dropped)
    std::fprintf(context.out, "  ! id %d names no schedule; the engine %s\n", id,
                 relay.cloud ? "passes it by" : "drops it at its next reload");
  return answer;
}

// Read-only: each relay is loaded as the engine's reload loads it, without the write-back of
// its id list, and decided by the engine's own decision at the clock's time. With one relay
// named, the exit status is its answer.
int RunStatus(cli::Context& context, const cli::Args& args) {
  if (args.size() > 2) return cli::BadUsage(context, kUsage);
  const Relay* only = nullptr;
  if (args.size() == 2 && (only = FindRelay(args[1], false)) == nullptr)
    return cli::BadUsage(context, "no relay \"" + args[1] + "\"; relays are A, B, C, cloud0, cloud1");
  const PARSED_TIME_T now = ps::LocalNow();
  const cli::Moment moment = cli::MomentOf(now);
  const bool holiday = cli::ReadHolidays().On(moment);
  if (!context.json)
    std::fprintf(context.out, "at %s, %s%s\n", cli::MomentText(moment).c_str(),
                 cli::WeekdayName(moment), holiday ? ", a holiday" : "");
  int answer = 0;
  for (const Relay& relay : kRelays)
    if (only == nullptr || only == &relay) answer = PrintStatus(context, relay, now, holiday);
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
  const PARSED_TIME_T now = ps::LocalNow();
  const bool holiday = cli::ReadHolidays().On(cli::MomentOf(now));
  if (open && cli::DecideRelay(*relay, cli::ReadRelay(*relay), now, holiday).answer != 0)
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

const cli::VerbInfo kRelayVerb = {
    "status shows, for each relay (or the one named), whether its schedule holds now (or at\n"
    "--at) and why, and the ids in its list that name no schedule, which the engine drops at\n"
    "its next reload. It changes nothing.\n"
    "set changes a relay's id list or enable and saves section 51; it refuses ids that name no\n"
    "schedule unless --force is given.\n"
    "next lists the coming times at which a relay's answer changes; timeline charts it per\n"
    "hour. open and close drive a local relay by schedule.\n"
    "Exit status of status with one relay: 0 inside its schedule, 1 outside.\n",
    "relay status\nschedule add 3 type=weekly days=12345 time=09:00-18:00\n"
    "relay set A ids=3/ enable=1\n--at \"2025-06-02 09:00\" relay status A\n"
    "--at \"2025-06-02 20:00\" relay status A   # outside then: exit status 1\n"
    "relay next A --count 4\nrelay timeline A --days 7\n",
    {{"status", 1, cli::JsonForm::kDocument, true},  // one relay named
     {"status", 1, cli::JsonForm::kList, false},
     {"next", 1, cli::JsonForm::kDocument, false}},
    {"status", "status C", "next A", "timeline A", "open A"},
    nullptr,
    "A B C cloud0 cloud1"};
PS_CLI_VERB("relay",
            "status [A] | open A | close A | set A ids=3/7/ enable=1 [--force] | "
            "next A [--count N] | timeline A [--days N]",
            "relay schedules: inside now (or --at) and why; doors by schedule; levels", RunRelay,
            kRelayVerb);
