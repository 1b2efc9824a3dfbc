// `relay next` and `relay timeline`: the relay engine's decision over the coming days, on the
// rules its reload would load and the holiday calendar, asked at the rules' boundaries.
#include "tools/phonesetting/schedules/RelayTimes.h"

#include <cstdint>
#include <cstdio>

#include "tools/phonesetting/output/Json.h"
#include "tools/phonesetting/schedules/ChangeReport.h"
#include "tools/phonesetting/schedules/RelayView.h"
#include "tools/phonesetting/schedules/ScheduleTimes.h"

namespace cli {
namespace {

const char kNextUsage[] = "usage: relay next A|B|C|cloud0|cloud1 [--count N]  (--at sets the start)";
const char kTimelineUsage[] =
    "usage: relay timeline A|B|C|cloud0|cloud1 [--days N]  (--at sets the first day)";

bool ParseRelay(Context& context, Args* args, const char* usage, const Relay** relay,
                int* result) {
  if (args->size() != 2 || (*relay = FindRelay((*args)[1], false)) == nullptr) {
    *result = BadUsage(context, usage);
    return false;
  }
  return true;
}

// The relay's changes from `from` on, over `days` days, at most `limit` of them.
Answers RelayChanges(const Relay& relay, const Moment& from, int days, size_t limit) {
  const RelayView view = ReadRelay(relay);
  Boundaries boundaries;
  boundaries.AddWindows(view.load.rules);
  return FindChanges(from, days, boundaries, limit, ReadHolidays(),
                     [&](const PARSED_TIME_T& time, bool holiday) {
                       return DecideRelay(relay, view, time, holiday).answer == 0;
                     });
}

}  // namespace

int RunRelayNext(Context& context, const Args& input) {
  Args args = input;
  int count = 0, result = kDone;
  if (!TakeCount(context, &args, "--count", 5, 1000, &count, &result)) return result;
  const Relay* relay = nullptr;
  if (!ParseRelay(context, &args, kNextUsage, &relay, &result)) return result;
  const Moment from = Now();
  const Answers answers =
      RelayChanges(*relay, from, kNextHorizonDays, static_cast<size_t>(count));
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
  Moment first = Now();
  first.minute = 0;
  const Answers answers = RelayChanges(*relay, first, days, SIZE_MAX);
  std::fprintf(context.out, "relay %s, %d day%s from %04d-%02d-%02d (# inside the whole hour, "
               "+ part of it, . outside)\n%s",
               relay->name, days, days == 1 ? "" : "s", first.year, first.month, first.day,
               Chart(first, days, answers).c_str());
  return kDone;
}

}  // namespace cli
