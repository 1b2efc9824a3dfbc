// `holiday add|list|remove DATE`: the holiday calendar that closes relays A and B.
#include <cstdio>
#include <string>

#include "common/Calendar.h"
#include "host/holidays.h"
#include "tools/phonesetting/command/Command.h"
#include "tools/phonesetting/output/Json.h"

namespace {

const char kUsage[] = "usage: holiday add DATE | holiday list | holiday remove DATE (YYYY-MM-DD)";

bool Listed(const std::string& date) {
  for (const std::string& listed : phonehost::ListHolidays())
    if (listed == date) return true;
  return false;
}

int RunHoliday(cli::Context& context, const cli::Args& args) {
  if (args.size() == 1 && args[0] == "list") {
    for (const std::string& date : phonehost::ListHolidays()) {
      cli::PrintItem(context, context.json ? cli::JsonObject().Text("date", date).Str() : date);
    }
    return cli::kDone;
  }
  if (args.size() != 2 || (args[0] != "add" && args[0] != "remove"))
    return cli::BadUsage(context, kUsage);
  const std::string& date = args[1];
  int year = 0, month = 0, day = 0;
  if (!ps::calendar::ParseDate(date, &year, &month, &day))
    return cli::BadUsage(context, "\"" + date + "\" is not a calendar date (YYYY-MM-DD)");
  if (args[0] == "add") {
    if (phonehost::AddHoliday(date) != 0) return cli::Failed(context, date + " was not stored");
    return cli::kDone;
  }
  if (!Listed(date)) return cli::Failed(context, date + " is not a holiday");
  if (phonehost::RemoveHoliday(date) != 0) return cli::Failed(context, date + " was not removed");
  return cli::kDone;
}

}  // namespace

const cli::VerbInfo kHolidayVerb = {
    "Holidays close relays A and B for the whole day.\n",
    "holiday add 2025-12-25\nholiday list\n",
    {{"list", 1, ::cli::JsonForm::kList, false},
     {"show", 1, ::cli::JsonForm::kDocument, false}},
    {"list"}};
PS_CLI_VERB("holiday", "add DATE | list | remove DATE", "the holiday calendar (relays A and B)",
            RunHoliday, kHolidayVerb);
