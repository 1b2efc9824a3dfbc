// `card check`: whether a key may pass now (or --at), and why.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "host/schedules.h"
#include "platform/runtime.h"
#include "platform/store_records.h"
#include "schedule/CardDecision.h"
#include "schedule/CardSchedule.h"
#include "tools/phonesetting/Command.h"
#include "tools/phonesetting/DoorKeys.h"
#include "tools/phonesetting/Json.h"
#include "tools/phonesetting/ScheduleRules.h"

namespace {

namespace decision = ps::card_decision;

const char kCheckUsage[] =
    "usage: card check --status N [--schedules 4,9] | card check --key ID|card:ID|pin:ID";
const size_t kKeySchedules = 32;

// Why one named schedule does not match now ("" when it does), by the tests the engine runs.
std::string Miss(CCardSchedule& cards, const phonehost::CardScheduleRow& row) {
  const std::string problem = cli::CardScheduleProblem(row);
  if (!problem.empty()) return "never matches: " + problem;
  // The node exactly as the store's list hands it to the engine.
  CARD_SCHEDULE_T s;
  std::memset(&s, 0, sizeof(s));
  phonehost::FillNode(phonehost::CardScheduleList(), phonehost::ToListRow(row), &s);
  PARSED_TIME_T now{};
  rl_get_parsedtime(&now);
  const decision::Test test = decision::TestOf(s.schedule_mode);
  if (test == decision::Test::kDate && !decision::DatesAdmit(s, now))
    return "today is outside its dates";
  if ((test == decision::Test::kWeek || test == decision::Test::kDate) &&
      !decision::WeekdayAdmits(s, now))
    return "not on this weekday";
  const int answer = test == decision::Test::kTime   ? cards.CheckCardScheduleTime(&s)
                     : test == decision::Test::kWeek ? cards.CheckCardScheduleWeek(&s)
                     : test == decision::Test::kDate ? cards.CheckCardScheduleDate(&s)
                                                     : -1;
  return answer == 0 ? "" : "outside its time window";
}

int RunCheck(cli::Context& context, const cli::Args& input) {
  cli::Args args(input.begin() + 1, input.end());
  std::string status_text, schedules_text;
  bool missing = false;
  const bool has_status = cli::TakeOption(&args, "--status", &status_text, &missing);
  const bool has_schedules = cli::TakeOption(&args, "--schedules", &schedules_text, &missing);
  std::string key_ref;
  const bool has_key = cli::TakeOption(&args, "--key", &key_ref, &missing);
  if (missing || has_status == has_key || (has_key && has_schedules) || !args.empty())
    return cli::BadUsage(context, kCheckUsage);
  DOOR_KEY_T key;
  std::memset(&key, 0, sizeof(key));
  std::vector<int> named;
  std::string key_name;
  if (has_key) {
    // A stored key, decided on exactly as it is kept: its status and its schedule ids.
    std::string error;
    const int found = cli::FindStoredDoorKey(key_ref, &key, &key_name, &error);
    if (found == cli::kBadUsage) return cli::BadUsage(context, error);
    if (found != cli::kDone) return cli::Failed(context, error);
    for (size_t i = 0; i < kKeySchedules && key.schedule_ids[i] != 0; ++i)
      named.push_back(key.schedule_ids[i]);
  } else if (!cli::ParseInt(status_text, &key.card_status)) {
    return cli::BadUsage(context, "status is a number, not \"" + status_text + "\"");
  }
  size_t begin = 0;
  while (begin < schedules_text.size()) {
    size_t comma = schedules_text.find(',', begin);
    if (comma == std::string::npos) comma = schedules_text.size();
    int id = 0;
    if (!cli::ParseInt(schedules_text.substr(begin, comma - begin), &id) || id <= 0)
      return cli::BadUsage(context, "schedules are positive numbers separated by commas, not \"" +
                                        schedules_text + "\"");
    named.push_back(id);
    begin = comma + 1;
  }
  if (named.size() > kKeySchedules)
    return cli::BadUsage(context, "a key names at most 32 card schedules");
  if (!has_key)
    for (size_t i = 0; i < named.size(); ++i) key.schedule_ids[i] = named[i];

  CCardSchedule* cards = CCardSchedule::GetInstance();
  const int answer = cards->CheckCardStatus(&key);
  std::string reason;
  if (key.card_status == 0) {
    reason = "status 0: always allowed";
  } else if (key.card_status == 2) {
    reason = "status 2: never allowed";
  } else {
    const std::vector<phonehost::CardScheduleRow> rows = phonehost::ListCardSchedules();
    std::string misses;
    for (int id : named) {
      const phonehost::CardScheduleRow* found = nullptr;
      for (const auto& row : rows)
        if (row.id == id) found = &row;
      const std::string miss = found ? Miss(*cards, *found) : "no such card schedule";
      if (found && miss.empty() && reason.empty())
        reason = "card schedule " + std::to_string(id) + " (" +
                 cli::CardModeName(found->mode) + ") matches now";
      else if (!miss.empty())
        misses += (misses.empty() ? "" : "; ") + std::to_string(id) + ": " + miss;
    }
    if (named.empty()) reason = "the key names no card schedule";
    else if (answer != 0 || reason.empty())
      reason = "no named card schedule matches now (" + misses + ")";
  }
  if (has_key) reason += " (" + key_name + ")";
  if (context.json) {
    std::fprintf(context.out, "{\"allowed\":%s,\"reason\":%s}\n", answer == 0 ? "true" : "false",
                 cli::JsonString(reason).c_str());
  } else {
    std::fprintf(context.out, "%s: %s\n", answer == 0 ? "allowed" : "refused", reason.c_str());
  }
  return cli::kDone;
}

int RunCard(cli::Context& context, const cli::Args& args) {
  if (args.empty() || args[0] != "check") return cli::BadUsage(context, kCheckUsage);
  return RunCheck(context, args);
}

}  // namespace

PS_CLI_COMMAND("card", "check --status N --schedules 4,9 | check --key ID",
               "may a key pass now (or --at), and why",
               RunCard);
