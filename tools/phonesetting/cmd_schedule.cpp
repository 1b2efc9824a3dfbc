// `schedule add|list|remove`: the relay schedules kept in the store.
#include <cstdio>
#include <string>

#include "host/schedules.h"
#include "tools/phonesetting/Command.h"
#include "tools/phonesetting/Json.h"
#include "tools/phonesetting/ScheduleRules.h"

namespace {

// Adds, lists and removes the relay schedule rows of the store. `add` builds a row from NAME=VALUE
// words, has it checked, and hands it to the host; `list` and `remove` go straight to the host. A
// row that breaks the format is refused, while a well-formed row that can never match is stored
// and only noted, and `list` marks such rows again.
const char kUsage[] =
    "usage: schedule add ID type=date|weekly|daily [dates=YYYYMMDD-YYYYMMDD] [days=0123456] "
    "[time=HH:MM-HH:MM|-] [source=local|cloud] | schedule list | schedule remove ID";

// Takes the word or the stored number, so "weekly" and "1" both give 1. For other text it returns
// false and leaves *type as it was.
bool ParseType(const std::string& value, int* type) {
  if (value == "date" || value == "0") *type = 0;
  else if (value == "weekly" || value == "1") *type = 1;
  else if (value == "daily" || value == "2") *type = 2;
  else return false;
  return true;
}

bool ParseSource(const std::string& value, int* source) {
  // Local is stored as -1 and cloud as 0, so 0 does not mean "not given" here.
  if (value == "local" || value == "-1") *source = -1;
  else if (value == "cloud" || value == "0") *source = 0;
  else return false;
  return true;
}

int RunAdd(cli::Context& context, const cli::Args& args) {
  if (args.size() < 2) return cli::BadUsage(context, kUsage);
  phonehost::RelayScheduleRow row;
  // ParseInt must come first, as row.id is only worth testing once it has been filled; zero and
  // negative ids are refused.
  if (!cli::ParseInt(args[1], &row.id) || row.id <= 0)
    return cli::BadUsage(context, "schedule id must be a positive number, not \"" + args[1] + "\"");
  bool has_type = false;
  for (size_t i = 2; i < args.size(); ++i) {
    // Only the first "=" splits the word: "time=08:00-18:00" gives key "time" and value
    // "08:00-18:00". Without an "=", the key is the whole word and the test below rejects it.
    const size_t equals = args[i].find('=');
    const std::string key = args[i].substr(0, equals);
    const std::string value = equals == std::string::npos ? "" : args[i].substr(equals + 1);
    if (equals == std::string::npos) {
      return cli::BadUsage(context, "\"" + args[i] + "\" is not NAME=VALUE");
    } else if (key == "type") {
      if (!ParseType(value, &row.type))
        return cli::BadUsage(context, "type is date, weekly or daily, not \"" + value + "\"");
      has_type = true;
    } else if (key == "source") {
      if (!ParseSource(value, &row.source))
        return cli::BadUsage(context, "source is local or cloud, not \"" + value + "\"");
    } else if (key == "dates") {
      row.date_range = value;
    } else if (key == "days") {
      row.week_days = value;
    } else if (key == "time") {
      row.time_range = value;
    } else {
      return cli::BadUsage(context, "unknown field \"" + key + "\"; " + kUsage);
    }
  }
  // The type decides how the other fields are used, so it has to be given and is not left to the
  // row's initial value.
  if (!has_type) return cli::BadUsage(context, "schedule add needs type=date|weekly|daily");
  // This check needs the finished row, since the fields may come in any order. A text returned
  // here stops the add before the store is touched.
  const std::string why = cli::RelayRowError(row);
  if (!why.empty()) return cli::BadUsage(context, why);
  std::string error;
  const int added = phonehost::AddRelaySchedule(row, &error);
  // The host's -1 counts as a mistake in the arguments and other nonzero results as a failed
  // operation, so the two end in different kinds of error. Both use the text the host put in
  // error.
  if (added == -1) return cli::BadUsage(context, error);
  if (added != 0) return cli::Failed(context, error);
  const std::string problem =
      cli::RelayRuleProblem(row.type, row.date_range, row.week_days, row.time_range);
  if (!problem.empty())
    std::fprintf(context.err, "phonesetting: note: schedule %d never matches: %s\n", row.id,
                 problem.c_str());
  return cli::kDone;
}

int RunList(cli::Context& context, const cli::Args& args) {
  if (args.size() != 1) return cli::BadUsage(context, kUsage);
  for (const phonehost::RelayScheduleRow& row : phonehost::ListRelaySchedules()) {
    const std::string problem =
        cli::RelayRuleProblem(row.type, row.date_range, row.week_days, row.time_range);
    if (context.json) {
      // One object per row on its own line, not an array; an empty store therefore prints nothing.
      // Source and type stay numbers here, while the plain form shows them as text.
      std::fprintf(context.out,
                   "{\"id\":%d,\"source\":%d,\"type\":%d,\"dates\":%s,\"days\":%s,\"time\":%s,"
                   "\"never_matches\":%s}\n",
                   row.id, row.source, row.type, cli::JsonString(row.date_range).c_str(),
                   cli::JsonString(row.week_days).c_str(), cli::JsonString(row.time_range).c_str(),
                   problem.empty() ? "null" : cli::JsonString(problem).c_str());
      continue;
    }
    std::fprintf(context.out, "%d source=%s %s%s%s\n", row.id,
                 cli::SourceName(row.source).c_str(),
                 cli::FormatRelayRule(row.type, row.date_range, row.week_days,
                                      row.time_range).c_str(),
                 problem.empty() ? "" : "  ! never matches: ", problem.c_str());
  }
  return cli::kDone;
}

int RunRemove(cli::Context& context, const cli::Args& args) {
  int id = 0;
  // No range test is made here; an id the host cannot remove, such as 0 or a negative one, ends in
  // the failure below.
  if (args.size() != 2 || !cli::ParseInt(args[1], &id)) return cli::BadUsage(context, kUsage);
  if (phonehost::RemoveRelaySchedule(id) != 0)
    return cli::Failed(context, "there is no schedule " + std::to_string(id));
  return cli::kDone;
}

int RunSchedule(cli::Context& context, const cli::Args& args) {
  if (args.empty()) return cli::BadUsage(context, kUsage);
  if (args[0] == "add") return RunAdd(context, args);
  if (args[0] == "list") return RunList(context, args);
  if (args[0] == "remove") return RunRemove(context, args);
  return cli::BadUsage(context, kUsage);
}

}  // namespace

PS_CLI_COMMAND("schedule", "add ID type=... | list | remove ID",
               "relay schedules in the store (dates, weekdays, window, source)", RunSchedule);
