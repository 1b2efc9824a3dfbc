// `relay next` and `relay timeline`: the relay engine's answer over the coming days, asked at
// fixed times of the host clock on a read-only view of the rules its reload would load.
#include "tools/phonesetting/schedules/RelayTimes.h"

#include <cstdint>
#include <cstdio>

#include "schedule/ScheduleText.h"
#include "tools/phonesetting/output/Json.h"
#include "tools/phonesetting/schedules/RelayView.h"
#include "tools/phonesetting/schedules/ScheduleTimes.h"

namespace cli {
namespace {

const char kNextUsage[] = "usage: relay next A|B|C|cloud0|cloud1 [--count N]  (--at sets the start)";
const char kTimelineUsage[] =
    "usage: relay timeline A|B|C|cloud0|cloud1 [--days N]  (--at sets the first day)";
// How far `next` looks: a date-range rule may begin months ahead.
const int kNextHorizonDays = 366;

TurningMinutes RelayTurningMinutes(RelayView& view, const Relay& relay) {
  TurningMinutes turning;
  for (const RELAY_SCHEDULE_T& rule : view.Rules(relay)) {
    const ps::schedule_text::Window window =
        ps::schedule_text::ParseTimeWindow(rule.time_range, sizeof(rule.time_range));
    if (window.kind != ps::schedule_text::WindowKind::kWindow) continue;
    turning.Add(window.start);
    turning.Add(window.end);
  }
  return turning;
}

bool ParseRelay(Context& context, Args* args, const char* usage, const Relay** relay,
                int* result) {
  if (args->size() != 2 || (*relay = FindRelay((*args)[1], false)) == nullptr) {
    *result = BadUsage(context, usage);
    return false;
  }
  return true;
}

}  // namespace

int RunRelayNext(Context& context, const Args& input) {
  Args args = input;
  int count = 0, result = kDone;
  if (!TakeCount(context, &args, "--count", 5, 1000, &count, &result)) return result;
  const Relay* relay = nullptr;
  if (!ParseRelay(context, &args, kNextUsage, &relay, &result)) return result;
  RelayView view;
  const Moment from = Now();
  const Answers answers =
      FindChanges(context, from, kNextHorizonDays, RelayTurningMinutes(view, *relay),
                  static_cast<size_t>(count), [&] { return view.Answer(*relay) == 0; });
  PrintChanges(context, std::string("relay ") + relay->name,
               "\"relay\":" + JsonString(relay->name), from, answers, kNextHorizonDays);
  return kDone;
}

int RunRelayTimeline(Context& context, const Args& input) {
  Args args = input;
  int days = 0, result = kDone;
  if (!TakeCount(context, &args, "--days", 7, 31, &days, &result)) return result;
  const Relay* relay = nullptr;
  if (!ParseRelay(context, &args, kTimelineUsage, &relay, &result)) return result;
  if (context.json) return BadUsage(context, "relay timeline is a chart; for JSON use relay next");
  RelayView view;
  Moment first = Now();
  first.minute = 0;
  const Answers answers = FindChanges(context, first, days, RelayTurningMinutes(view, *relay),
                                      SIZE_MAX, [&] { return view.Answer(*relay) == 0; });
  std::fprintf(context.out, "relay %s, %d day%s from %04d-%02d-%02d (# inside the whole hour, "
               "+ part of it, . outside)\n%s",
               relay->name, days, days == 1 ? "" : "s", first.year, first.month, first.day,
               Chart(first, days, answers).c_str());
  return kDone;
}

}  // namespace cli
