// `card check` and `card next`: whether a key may pass now (or --at), and why; when that
// changes.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/Text.h"
#include "host/schedules.h"
#include "platform/runtime.h"
#include "platform/store_records.h"
#include "schedule/CardSchedule.h"
#include "schedule/ScheduleText.h"
#include "tools/phonesetting/Command.h"
#include "tools/phonesetting/Json.h"
#include "tools/phonesetting/ScheduleRules.h"
#include "tools/phonesetting/ScheduleTimes.h"

namespace {

const char kCheckUsage[] =
    "usage: card check --status N [--schedules 4,9] | card next --status N [--schedules 4,9] "
    "[--count N]";
const char kNextUsage[] =
    "usage: card next --status N [--schedules 4,9] [--count N]  (--at sets the start)";
// Bounds both the read of a stored key's ids and the copy of typed ones, so it must not exceed the
// length of schedule_ids in DOOR_KEY_T.
const size_t kKeySchedules = 32;

// Why one named schedule does not match now ("" when it does).
std::string Miss(CCardSchedule& cards, const phonehost::CardScheduleRow& row) {
  // The node exactly as the store's list hands it to the engine.
  CARD_SCHEDULE_T s;
  std::memset(&s, 0, sizeof(s));
  phonehost::FillNode(phonehost::CardScheduleList(), phonehost::ToListRow(row), &s);
  const std::string problem = cli::CardScheduleProblem(row);
  if (!problem.empty()) return "never matches: " + problem;
  PARSED_TIME_T now{};
  rl_get_parsedtime(&now);
  if (row.mode == 2) {
    const int32_t today = ps::text::DateKeyOf(now);
    const int32_t first = ps::schedule_text::ParseCardDate(s.start_date, sizeof(s.start_date));
    const int32_t last = ps::schedule_text::ParseCardDate(s.end_date, sizeof(s.end_date));
    if (today < first || today > last) return "today is outside its dates";
  }
  if (row.mode != 0 && row.week_mask != 0 &&
      !ps::schedule_text::MaskNamesWeekday(row.week_mask, now.week_day))
    return "not on this weekday";
  const int answer = row.mode == 0   ? cards.CheckCardScheduleTime(&s)
                     : row.mode == 1 ? cards.CheckCardScheduleWeek(&s)
                                     : cards.CheckCardScheduleDate(&s);
  return answer == 0 ? "" : "outside its time window";
}

// A key from "--status N [--schedules 4,9]"; false with *result set on bad input.
bool ParseKey(cli::Context& context, const cli::Args& input, const char* usage, cli::Args* rest,
              DOOR_KEY_T* key, std::vector<int>* named, int* result) {
  cli::Args args(input.begin() + 1, input.end());
  std::string status_text, schedules_text;
  bool missing = false;
  const bool has_status = cli::TakeOption(&args, "--status", &status_text, &missing);
  cli::TakeOption(&args, "--schedules", &schedules_text, &missing);
  *rest = args;
  if (missing || !has_status) {
    *result = cli::BadUsage(context, usage);
    return false;
  }
  std::memset(key, 0, sizeof(*key));
  if (!cli::ParseInt(status_text, &key->card_status)) {
    *result = cli::BadUsage(context, "status is a number, not \"" + status_text + "\"");
    return false;
  }
  size_t begin = 0;
  while (begin < schedules_text.size()) {
    size_t comma = schedules_text.find(',', begin);
    if (comma == std::string::npos) comma = schedules_text.size();
    int id = 0;
    if (!cli::ParseInt(schedules_text.substr(begin, comma - begin), &id) || id <= 0) {
      *result = cli::BadUsage(context, "schedules are positive numbers separated by commas, not \"" +
                                           schedules_text + "\"");
      return false;
    }
    named->push_back(id);
    begin = comma + 1;
  }
  if (named->size() > kKeySchedules) {
    *result = cli::BadUsage(context, "a key names at most 32 card schedules");
    return false;
  }
  for (size_t i = 0; i < named->size(); ++i) key->schedule_ids[i] = (*named)[i];
  return true;
}

// Refused exits 1, so that scripts can test the answer.
int RunCheck(cli::Context& context, const cli::Args& input) {
  DOOR_KEY_T key;
  std::vector<int> named;
  cli::Args rest;
  int result = cli::kDone;
  if (!ParseKey(context, input, kCheckUsage, &rest, &key, &named, &result)) return result;
  if (!rest.empty()) return cli::BadUsage(context, kCheckUsage);
  const std::string when = context.at.empty() ? "now" : "at " + context.at;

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
                 cli::CardModeName(found->mode) + ") matches " + when;
      else if (!miss.empty())
        misses += (misses.empty() ? "" : "; ") + std::to_string(id) + ": " + miss;
    }
    if (named.empty()) reason = "the key names no card schedule";
    else if (answer != 0 || reason.empty())
      reason = "no named card schedule matches " + when + " (" + misses + ")";
  }
  if (context.json) {
    std::fprintf(context.out, "{\"allowed\":%s,\"reason\":%s}\n", answer == 0 ? "true" : "false",
                 cli::JsonString(reason).c_str());
  } else {
    std::fprintf(context.out, "%s: %s\n", answer == 0 ? "allowed" : "refused", reason.c_str());
  }
  return answer == 0 ? cli::kDone : cli::kFailed;
}

// `card next`: the coming times at which the key's answer changes.
int RunNext(cli::Context& context, const cli::Args& input) {
  DOOR_KEY_T key;
  std::vector<int> named;
  cli::Args rest;
  int result = cli::kDone, count = 0;
  if (!ParseKey(context, input, kNextUsage, &rest, &key, &named, &result)) return result;
  if (!cli::TakeCount(context, &rest, "--count", 5, 1000, &count, &result)) return result;
  if (!rest.empty()) return cli::BadUsage(context, kNextUsage);
  cli::TurningMinutes turning;
  for (const phonehost::CardScheduleRow& row : phonehost::ListCardSchedules()) {
    for (const std::string& clock : {row.start_time, row.end_time}) {
      int hour = 0, minute = 0;
      if (ps::schedule_text::ParseCardClock(clock.c_str(), clock.size() + 1, &hour, &minute))
        turning.Add(hour * 60 + minute);
    }
  }
  CCardSchedule* cards = CCardSchedule::GetInstance();
  const cli::Moment from = cli::Now();
  const int horizon = 366;
  const cli::Answers answers = cli::FindChanges(context, from, horizon, turning,
                                                static_cast<size_t>(count),
                                                [&] { return cards->CheckCardStatus(&key) == 0; });
  std::string subject = "key status " + std::to_string(key.card_status);
  if (!named.empty()) {
    subject += " schedules ";
    for (size_t i = 0; i < named.size(); ++i) subject += (i ? "," : "") + std::to_string(named[i]);
  }
  std::string json = "\"status\":" + std::to_string(key.card_status) + ",\"schedules\":[";
  for (size_t i = 0; i < named.size(); ++i) json += (i ? "," : "") + std::to_string(named[i]);
  json += "]";
  cli::PrintChanges(context, subject, json, from, answers, horizon);
  return cli::kDone;
}

// The empty test has to come before each look at args[0], and "next" is tried first so that any
// other word falls to the check usage.
int RunCard(cli::Context& context, const cli::Args& args) {
  if (!args.empty() && args[0] == "next") return RunNext(context, args);
  if (args.empty() || args[0] != "check") return cli::BadUsage(context, kCheckUsage);
  return RunCheck(context, args);
}

}  // namespace

PS_CLI_COMMAND("card", "check --status N --schedules 4,9 | next --status N --schedules 4,9",
               "may a key pass now (or --at), and why; when that changes",
               RunCard);
