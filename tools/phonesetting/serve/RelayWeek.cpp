// A relay's week as an SVG grid: a row a day, a cell an hour, each minute decided by the relay
// engine's own pure decision on the rules a reload would load; the cell's title names the
// rule that admits it, or why the relay stays shut.
#include <cstdio>
#include <string>
#include <vector>

#include "schedule/RelayDecision.h"
#include "tools/phonesetting/schedules/ChangeReport.h"
#include "tools/phonesetting/schedules/RelayView.h"
#include "tools/phonesetting/schedules/ScheduleTimes.h"
#include "tools/phonesetting/serve/Console.h"

namespace cli {

namespace {

constexpr int kDays = 7;
// Steps and margins in SVG units: the grid is 96 + 24 * 26 = 720 wide and 20 + 7 * 24 = 188 high.
constexpr int kCell = 26, kRow = 24, kLabel = 96, kTop = 20;

// The switch names each reason and has no default, so a compiler can warn when one is added; the
// last return serves a value outside the enum.
const char* WhyText(ps::relay_decision::Why why) {
  switch (why) {
    case ps::relay_decision::Why::kRuleMatches:
      return "inside";
    case ps::relay_decision::Why::kHoliday:
      return "a holiday: shut";
    case ps::relay_decision::Why::kNoRules:
      return "no schedule loaded: shut";
    case ps::relay_decision::Why::kNoRuleMatches:
      return "no rule matches: shut";
  }
  return "";
}

std::string Two(int number) {
  char text[8];
  std::snprintf(text, sizeof text, "%02d", number);
  return text;
}

}  // namespace

// Returns "" and sets `*error` for an unknown relay; otherwise `*error` is left untouched.
std::string RelayWeekSvg(const std::string& relay_name, std::string* error) {
  const Relay* relay = FindRelay(relay_name, false);
  if (relay == nullptr) {
    *error = "no relay " + relay_name + " (A, B, C, cloud0, cloud1)";
    return "";
  }
  // Rules and holidays are read once, before the loops, so all 7 * 1440 = 10080 minutes are
  // decided on the same data.
  const RelayView view = ReadRelay(*relay);
  const std::vector<int32_t>& ids = view.rule_ids;
  const Holidays holidays = ReadHolidays();
  // The holiday goes into every decision, but a cell is marked as one only for a relay that asks
  // about holidays.
  const bool asks_holiday = ps::relay_decision::AsksHoliday(relay->cloud, relay->index);

  const int width = kLabel + 24 * kCell, height = kTop + kDays * kRow;
  std::string svg =
      "<svg xmlns=\"http://www.w3.org/2000/svg\" class=\"week\" id=\"week\" "
      "role=\"img\" width=\"" +
      std::to_string(width) + "\" height=\"" + std::to_string(height) + "\" viewBox=\"0 0 " +
      std::to_string(width) + " " + std::to_string(height) + "\"><title>relay " +
      Html(relay->name) + ", a week by hour</title>";
  for (int hour = 0; hour < 24; hour += 3)
    svg += "<text class=\"hour\" x=\"" + std::to_string(kLabel + hour * kCell + 2) +
           "\" y=\"14\">" + Two(hour) + "</text>";

  // The first row is today, whatever the weekday, and the rows run on for seven days. The time of
  // day is dropped.
  Moment day = Now();
  day.minute = 0;
  for (int d = 0; d < kDays; ++d, day = NextDay(day)) {
    const bool holiday = holidays.On(day);
    const int y = kTop + d * kRow;
    // Month and day are padded, so substr(5) below cuts a four-digit year and its dash, leaving
    // "03-09".
    const std::string date = std::to_string(day.year) + "-" + Two(day.month) + "-" + Two(day.day);
    svg += "<text class=\"day\" x=\"2\" y=\"" + std::to_string(y + 16) + "\">" +
           std::string(WeekdayName(day)).substr(0, 3) + " " + date.substr(5) + "</text>";
    for (int hour = 0; hour < 24; ++hour) {
      int inside = 0;
      std::string reason;
      // Minutes count from midnight: hour 8 runs from 480 to 539.
      for (int minute = hour * 60; minute < hour * 60 + 60; ++minute) {
        Moment at = day;
        at.minute = minute;
        const ps::relay_decision::Verdict verdict = DecideRelay(*relay, view, TimeOf(at), holiday);
        // An answer of 0 admits; anything else counts as shut.
        if (verdict.answer == 0) {
          // The first admitted minute names the rule, replacing a shut reason noted earlier in the
          // hour. For a rule starting at 08:30, minute 510 sets "from 08:30" and `inside` ends at
          // 30, so the cell is "part". `verdict.rule` counts from 0, the text from 1.
          if (inside == 0 && verdict.rule < ids.size())
            reason = "rule " + std::to_string(verdict.rule + 1) + " (schedule " +
                     std::to_string(ids[verdict.rule]) + ") from " + Two(minute / 60) + ":" +
                     Two(minute % 60);
          ++inside;
        } else if (reason.empty() && inside == 0) {
          // Kept only from the first shut minute, and only while none was admitted, so an hour
          // that closes halfway still names its rule.
          reason = WhyText(verdict.why);
        }
      }
      const char* state = inside == 60 ? "in" : inside > 0 ? "part" : "out";
      const std::string cls = std::string(state) + (holiday && asks_holiday ? " holiday" : "");
      // Each box is 2 units smaller than its step both ways, which leaves the lines between cells.
      svg += "<rect class=\"" + cls + "\" data-day=\"" + date + "\" data-hour=\"" +
             std::to_string(hour) + "\" data-state=\"" + state + "\" x=\"" +
             std::to_string(kLabel + hour * kCell) + "\" y=\"" + std::to_string(y) + "\" width=\"" +
             std::to_string(kCell - 2) + "\" height=\"" + std::to_string(kRow - 2) + "\"><title>" +
             Html(date + " " + Two(hour) + ":00-" + Two(hour) + ":59: " +
                  (inside == 60 ? "inside, "
                   : inside > 0 ? "partly inside, "
                                : "") +
                  reason) +
             "</title></rect>";
    }
  }
  return svg + "</svg>";
}

}  // namespace cli
