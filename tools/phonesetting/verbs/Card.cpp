// `card check` and `card next`: whether a key may pass now (or --at), and why; when that
// changes.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/LocalTime.h"
#include "common/Text.h"
#include "host/schedules.h"
#include "platform/runtime.h"
#include "platform/store_lists.h"
#include "platform/store_records.h"
#include "schedule/CardDecision.h"
#include "schedule/CardSchedule.h"
#include "tools/phonesetting/command/Command.h"
#include "tools/phonesetting/output/Json.h"
#include "tools/phonesetting/records/DoorKeys.h"
#include "tools/phonesetting/schedules/ChangeReport.h"
#include "tools/phonesetting/schedules/ScheduleRules.h"
#include "tools/phonesetting/schedules/ScheduleTimes.h"

namespace {

namespace decision = ps::card_decision;

const char kCheckUsage[] =
    "usage: card check --status N [--schedules 4,9] | card check --key ID|card:ID|pin:ID | "
    "card next --status N [--schedules 4,9] [--count N]";
const char kNextUsage[] =
    "usage: card next --status N [--schedules 4,9] [--count N] | card next --key ID  (--at sets "
    "the start)";
const size_t kKeySchedules = decision::kKeySchedules;

// Why one named schedule does not match now ("" when it does), by the tests the engine runs.
std::string Miss(const phonehost::CardScheduleRow& row, const PARSED_TIME_T& now) {
  const std::string problem = cli::CardScheduleProblem(row);
  if (!problem.empty()) return "never matches: " + problem;
  // The node exactly as the store's list hands it to the engine.
  CARD_SCHEDULE_T s;
  std::memset(&s, 0, sizeof(s));
  phonehost::FillNode(phonehost::CardScheduleList(), phonehost::ToListRow(row), &s);
  const decision::Test test = decision::TestOf(s.schedule_mode);
  if (test == decision::Test::kDate && !decision::DatesAdmit(s, now))
    return "today is outside its dates";
  if ((test == decision::Test::kWeek || test == decision::Test::kDate) &&
      !decision::WeekdayAdmits(s, now))
    return "not on this weekday";
  return decision::ScheduleAdmits(s, now) ? "" : "outside its time window";
}

// The store's card schedules, given back when it goes.
class CardScheduleList {
 public:
  CardScheduleList() : head_(cfg_get_cardschedule_list()) {}
  ~CardScheduleList() {
    if (head_ != nullptr) cfg_destory_cardschedule_list(head_);
  }
  CardScheduleList(const CardScheduleList&) = delete;
  CardScheduleList& operator=(const CardScheduleList&) = delete;
  const CARD_SCHEDULE_T* head() const { return head_; }

 private:
  CARD_SCHEDULE_T* head_;
};

// A key from "--status N [--schedules 4,9]" or a stored one from "--key ID"; false with
// *result set on bad input. *name is the stored key's name ("" for a key given by status).
bool ParseKey(cli::Context& context, const cli::Args& input, const char* usage, cli::Args* rest,
              DOOR_KEY_T* key, std::vector<int>* named, std::string* name, int* result) {
  cli::Args args(input.begin() + 1, input.end());
  std::string status_text, schedules_text, key_ref;
  bool missing = false;
  const bool has_status = cli::TakeOption(&args, "--status", &status_text, &missing);
  const bool has_schedules = cli::TakeOption(&args, "--schedules", &schedules_text, &missing);
  const bool has_key = cli::TakeOption(&args, "--key", &key_ref, &missing);
  *rest = args;
  if (missing || has_status == has_key || (has_key && has_schedules)) {
    *result = cli::BadUsage(context, usage);
    return false;
  }
  std::memset(key, 0, sizeof(*key));
  name->clear();
  if (has_key) {
    // A stored key, decided on exactly as it is kept: its status and its schedule ids.
    std::string error;
    const int found = cli::FindStoredDoorKey(key_ref, key, name, &error);
    if (found != cli::kDone) {
      *result = found == cli::kBadUsage ? cli::BadUsage(context, error) : cli::Failed(context, error);
      return false;
    }
    for (size_t i = 0; i < kKeySchedules && key->schedule_ids[i] != 0; ++i)
      named->push_back(key->schedule_ids[i]);
    return true;
  }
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
  std::string key_name;
  cli::Args rest;
  int result = cli::kDone;
  if (!ParseKey(context, input, kCheckUsage, &rest, &key, &named, &key_name, &result))
    return result;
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
    const PARSED_TIME_T now = ps::LocalNow();
    std::string misses;
    for (int id : named) {
      const phonehost::CardScheduleRow* found = nullptr;
      for (const auto& row : rows)
        if (row.id == id) found = &row;
      const std::string miss = found ? Miss(*found, now) : "no such card schedule";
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
  if (!key_name.empty()) reason += " (" + key_name + ")";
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
  std::string key_name;
  cli::Args rest;
  int result = cli::kDone, count = 0;
  if (!ParseKey(context, input, kNextUsage, &rest, &key, &named, &key_name, &result))
    return result;
  if (!cli::TakeCount(context, &rest, "--count", 5, 1000, &count, &result)) return result;
  if (!rest.empty()) return cli::BadUsage(context, kNextUsage);
  // The engine's decision over the store's card schedules, read once; its window edges are
  // where an answer can turn within a day.
  const CardScheduleList list;
  cli::Boundaries boundaries;
  boundaries.AddWindows(list.head());
  const cli::Moment from = cli::Now();
  const cli::Answers answers = cli::FindChanges(
      from, cli::kNextHorizonDays, boundaries, static_cast<size_t>(count), cli::ReadHolidays(),
      [&](const PARSED_TIME_T& time, bool) { return decision::KeyAdmits(key, list.head(), time); });
  std::string subject = "key status " + std::to_string(key.card_status);
  if (!named.empty()) {
    subject += " schedules ";
    for (size_t i = 0; i < named.size(); ++i) subject += (i ? "," : "") + std::to_string(named[i]);
  }
  std::string json = "\"status\":" + std::to_string(key.card_status) + ",\"schedules\":[";
  for (size_t i = 0; i < named.size(); ++i) json += (i ? "," : "") + std::to_string(named[i]);
  json += "]";
  cli::PrintChanges(context, subject, json, from, answers, cli::kNextHorizonDays);
  return cli::kDone;
}

int RunCard(cli::Context& context, const cli::Args& args) {
  if (!args.empty() && args[0] == "next") return RunNext(context, args);
  if (args.empty() || args[0] != "check") return cli::BadUsage(context, kCheckUsage);
  return RunCheck(context, args);
}

}  // namespace

const cli::VerbInfo kCardVerb = {
    "check decides whether a key with this status and these card schedules may pass now (or\n"
    "at --at), and says why. Status 0 always passes, 2 never; 1 passes inside a named schedule.\n"
    "next lists the coming times at which that answer changes.\n"
    "Exit status of check: 0 allowed, 1 refused.\n",
    "cardschedule add 4 mode=normal from=2025-03-15 to=2025-05-10 start=08:00 end=18:00 "
    "days=12345\n--at \"2025-04-01 09:30\" card check --status 1 --schedules 4\n"
    "--at \"2025-06-02 07:00\" card check --status 1 --schedules 4   # refused: exit status 1\n"
    "--at \"2025-04-01 09:30\" card next --status 1 --schedules 4 --count 3\n",
    {{"check", 1, cli::JsonForm::kDocument, false}, {"next", 1, cli::JsonForm::kDocument, false}},
    {"check --status 1 --schedules 4", "next --status 1 --schedules 4 --count 3"}};
PS_CLI_VERB("card", "check|next --status N --schedules 4,9 | check|next --key ID",
            "may a key pass now (or --at), and why; when that changes", RunCard, kCardVerb);
