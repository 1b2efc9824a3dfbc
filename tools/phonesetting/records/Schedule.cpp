// Schedule lists: the relay schedules (`schedule`) and the card schedules (`cardschedule`) of
// the store, through the generic list verb, with the words and checks of schedule rules.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "common/Text.h"
#include "host/schedules.h"
#include "tools/phonesetting/records/Records.h"
#include "tools/phonesetting/schedules/ScheduleRules.h"

namespace {

using phonehost::ListRow;

bool ParseType(const std::string& value, std::string* cell, std::string* error) {
  if (value == "date" || value == "0")
    *cell = "0";
  else if (value == "weekly" || value == "1")
    *cell = "1";
  else if (value == "daily" || value == "2")
    *cell = "2";
  else {
    *error = "type is date, weekly or daily, not \"" + value + "\"";
    return false;
  }
  return true;
}

bool ParseSource(const std::string& value, std::string* cell, std::string* error) {
  if (value == "local" || value == "-1")
    *cell = "-1";
  else if (value == "cloud" || value == "0")
    *cell = "0";
  else {
    *error = "source is local or cloud, not \"" + value + "\"";
    return false;
  }
  return true;
}

// Weekday digits kept in one form, sorted and each once: "531" and "3155" are both "135".
// Other characters are left for the row's check to refuse.
bool ParseWeekDays(const std::string& value, std::string* cell, std::string*) {
  if (value.find_first_not_of("0123456") != std::string::npos) {
    *cell = value;
    return true;
  }
  cell->clear();
  for (char day = '0'; day <= '6'; ++day)
    if (value.find(day) != std::string::npos) *cell += day;
  return true;
}

std::string RelayCheck(const ListRow& row) {
  return cli::RelayRowError(phonehost::RelayScheduleFrom(row));
}

std::string RelayProblem(const ListRow& row) {
  const phonehost::RelayScheduleRow rule = phonehost::RelayScheduleFrom(row);
  return cli::RelayRuleProblem(rule.type, rule.date_range, rule.week_days, rule.time_range);
}

std::string RelayFormat(const ListRow& row) {
  const phonehost::RelayScheduleRow rule = phonehost::RelayScheduleFrom(row);
  return "source=" + cli::SourceName(rule.source) + " " +
         cli::FormatRelayRule(rule.type, rule.date_range, rule.week_days, rule.time_range);
}

const cli::ListDescription kRelaySchedules = {
    "schedule",
    "relay schedules in the store (dates, weekdays, window, source)",
    "relay_schedule",
    "usage: schedule add ID type=date|weekly|daily [dates=YYYYMMDD-YYYYMMDD] [days=0123456] "
    "[time=HH:MM-HH:MM|-] [source=local|cloud] | schedule set ID FIELD=VALUE... | "
    "schedule list | schedule remove ID",
    {
        {"type", nullptr, ParseType, "date|weekly|daily"},
        {"dates", nullptr, nullptr, nullptr},
        {"days", nullptr, ParseWeekDays, nullptr},
        {"time", nullptr, nullptr, nullptr},
        {"source", nullptr, ParseSource, nullptr},
    },
    RelayCheck,
    RelayProblem,
    RelayFormat,
    "Relay schedules, the rules that relay id lists name.\n",
    "schedule add 3 type=weekly days=12345 time=08:00-18:00\n",
};
PS_CLI_LIST(kRelaySchedules);

bool ParseMode(const std::string& value, std::string* cell, std::string* error) {
  if (value == "time" || value == "0")
    *cell = "0";
  else if (value == "days" || value == "1")
    *cell = "1";
  else if (value == "normal" || value == "2")
    *cell = "2";
  else {
    *error = "mode is time, days or normal, not \"" + value + "\"";
    return false;
  }
  return true;
}

// Weekday digits ("135") as the week mask that names them.
bool ParseDays(const std::string& value, std::string* cell, std::string* error) {
  const int mask = cli::WeekMaskFromDays(value);
  if (mask < 0) {
    *error = "days are weekday digits 0 (Sunday) .. 6 (Saturday), not \"" + value + "\"";
    return false;
  }
  *cell = std::to_string(mask);
  return true;
}

// The mask itself: "0x" and hexadecimal digits, or decimal ("010" is ten).
bool ParseMask(const std::string& value, std::string* cell, std::string* error) {
  int32_t parsed = -1;
  if (value.size() > 2 && value[0] == '0' && (value[1] == 'x' || value[1] == 'X') &&
      value.size() <= 9 &&
      value.find_first_not_of("0123456789abcdefABCDEF", 2) == std::string::npos) {
    parsed = static_cast<int32_t>(std::strtol(value.c_str() + 2, nullptr, 16));
  } else if (!ps::text::ParseDecimal(value, &parsed) || value[0] == '+') {
    parsed = -1;
  }
  if (parsed < 0 || parsed > 0x0FFFFFFF) {
    *error = "mask is at most 0xFFFFFFF, not \"" + value + "\"";
    return false;
  }
  *cell = std::to_string(parsed);
  return true;
}

std::string MaskText(int mask) {
  char text[16];
  std::snprintf(text, sizeof(text), "0x%07x", static_cast<unsigned>(mask));
  return text;
}

std::string CardCheck(const ListRow& row) {
  return cli::CardRowError(phonehost::CardScheduleFrom(row));
}

std::string CardProblem(const ListRow& row) {
  return cli::CardScheduleProblem(phonehost::CardScheduleFrom(row));
}

std::string CardFormat(const ListRow& row) {
  const phonehost::CardScheduleRow card = phonehost::CardScheduleFrom(row);
  return "mode=" + cli::CardModeName(card.mode) + " from=" + card.start_date +
         " to=" + card.end_date + " start=" + card.start_time + " end=" + card.end_time +
         " mask=" + MaskText(card.week_mask) +
         (card.week_mask == 0 ? " (any day)"
                              : " (days=" + cli::DaysFromWeekMask(card.week_mask) + ")");
}

const cli::ListDescription kCardSchedules = {
    "cardschedule",
    "card schedules in the store (dates, weekday mask, window)",
    "card_schedule",
    "usage: cardschedule add ID mode=time|days|normal [from=YYYY-MM-DD] [to=YYYY-MM-DD] "
    "[start=HH:MM] [end=HH:MM] [days=0123456|mask=0xMTWTFSS] | cardschedule set ID "
    "FIELD=VALUE... | cardschedule list | cardschedule remove ID",
    {
        {"mode", nullptr, ParseMode, "time|days|normal"},
        {"from", nullptr, nullptr, nullptr},
        {"to", nullptr, nullptr, nullptr},
        {"start", nullptr, nullptr, nullptr},
        {"end", nullptr, nullptr, nullptr},
        {"days", "week_mask", ParseDays, nullptr},
        {"mask", "week_mask", ParseMask, nullptr},
    },
    CardCheck,
    CardProblem,
    CardFormat,
    "Card schedules, which door keys name.\n",
    "cardschedule add 4 mode=days days=12345 start=08:00 end=18:00\n",
};
PS_CLI_LIST(kCardSchedules);

}  // namespace
