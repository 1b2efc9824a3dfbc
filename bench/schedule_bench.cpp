// Relay and card checks beside hand-written loops over the same rules already parsed, run in
// the same process; prints the ratios and the heap allocations per check.
#include <benchmark/benchmark.h>
#include <string.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <new>
#include <string>
#include <vector>

#include "common/Text.h"
#include "host/phonehost.h"
#include "host/schedules.h"
#include "platform/holiday.h"
#include "platform/runtime.h"
#include "platform/store.h"
#include "schedule/CardSchedule.h"
#include "schedule/RelaySchedule.h"
#include "schedule/ScheduleText.h"

// Every heap allocation in the process, the host's included. Kept out of line so that the
// compiler does not pair the malloc and free it would see inside them.
static std::atomic<long> g_allocations{0};
__attribute__((noinline)) void* operator new(size_t size) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
__attribute__((noinline)) void operator delete(void* p) noexcept { std::free(p); }
__attribute__((noinline)) void operator delete(void* p, size_t) noexcept { std::free(p); }

namespace {

namespace text = ps::schedule_text;

// 2025-06-16 is a Monday. Seven rules miss at 12:00 (each kind once or more), the eighth hits.
const char kNow[] = "2025-06-16 12:00";
const phonehost::RelayScheduleRow kRules[] = {
    {1, -1, 0, "20250101-20250331", "", ""},
    {2, -1, 1, "", "0246", "08:00-17:00"},
    {3, -1, 2, "", "", "06:00-07:30"},
    {4, -1, 0, "20250601-20250630", "35", "09:00-18:00"},
    {5, -1, 1, "", "12345", "13:00-18:00"},
    {6, -1, 2, "", "", "-"},
    {7, -1, 2, "", "", "18:00-23:59"},
    {8, -1, 2, "", "", "11:30-12:30"},
};

// The same rules as a hand-written checker holds them: minutes, YYYYMMDD numbers, day bits.
struct ParsedRule {
  int type;
  int32_t first, last;
  unsigned days;  // bit d: weekday d named; 0 when the list is empty
  bool whole_day, never;
  int start, end;
};

std::vector<ParsedRule> ParseRules() {
  std::vector<ParsedRule> parsed;
  for (const auto& row : kRules) {
    ParsedRule rule{row.type, 0, 0, 0, false, false, 0, 0};
    text::ParseDateRange(row.date_range.c_str(), 64, &rule.first, &rule.last);
    for (char c : row.week_days) rule.days |= 1u << (c - '0');
    const text::Window window = text::ParseTimeWindow(row.time_range.c_str(), 64);
    rule.whole_day = window.kind == text::WindowKind::kWholeDay;
    rule.never = window.kind != text::WindowKind::kWholeDay && window.kind != text::WindowKind::kWindow;
    rule.start = window.start;
    rule.end = window.end;
    parsed.push_back(rule);
  }
  return parsed;
}

int HandCheck(const std::vector<ParsedRule>& rules) {
  PARSED_TIME_T now;
  rl_get_parsedtime(&now);
  const int minute = now.hour * 60 + now.minute;
  const int32_t today = ps::text::YearMonthDayOf(now);
  for (const ParsedRule& r : rules) {
    const bool window = r.whole_day || (!r.never && minute >= r.start && minute <= r.end);
    const bool day = r.days == 0 || (r.days >> now.week_day & 1u);
    bool hit = false;
    if (r.type == 0) hit = today >= r.first && today <= r.last && day && window;
    if (r.type == 1) hit = r.days == 0 || (day && window);
    if (r.type == 2) hit = window;
    if (hit) return 0;
  }
  return -1;
}

void SetUpHost() {
  phonehost::UseMemoryStore();
  phonehost::SetLogLevel(phonehost::LogLevel::None);
  phonehost::SetFixedTime(kNow);
  std::string ids, error;
  for (const auto& row : kRules) {
    phonehost::AddRelaySchedule(row, &error);
    ids += std::to_string(row.id) + "/";
  }
  cfg_set_string(51, 542, ids.c_str());
  cfg_set_string(51, 546, ids.c_str());
  for (int id = 1; id <= 16; ++id) {
    phonehost::CardScheduleRow card;
    card.id = id;
    card.mode = id % 3;
    card.week_mask = id % 3 == 0 ? 0 : 0x0111110;  // Tuesday..Saturday: misses on Monday
    card.start_date = "2025-01-01";
    card.end_date = "2025-12-31";
    card.start_time = "06:00";
    card.end_time = "07:00";
    if (id == 13) card = {13, 2, 0x1000000, "2025-06-01", "2025-06-30", "11:00", "13:00"};
    phonehost::AddCardSchedule(card, &error);
  }
}

void CountAllocations(benchmark::State& state, long before) {
  state.counters["allocs/check"] = benchmark::Counter(
      static_cast<double>(g_allocations.load() - before) / static_cast<double>(state.iterations()));
}

void BM_HandLoop(benchmark::State& state) {
  const std::vector<ParsedRule> rules = ParseRules();
  const long before = g_allocations.load();
  for (auto _ : state) benchmark::DoNotOptimize(HandCheck(rules));
  CountAllocations(state, before);
  if (HandCheck(rules) != 0) state.SkipWithError("the hand loop misses the eighth rule");
}
BENCHMARK(BM_HandLoop);

// Relay A's hand-written twin also asks the holiday calendar first, as relay A must.
void BM_HandLoopWithHoliday(benchmark::State& state) {
  const std::vector<ParsedRule> rules = ParseRules();
  const long before = g_allocations.load();
  for (auto _ : state) {
    int answer = GetUserControl()->CheckInHoliday(nullptr, false) != 0 ? -1 : HandCheck(rules);
    benchmark::DoNotOptimize(answer);
  }
  CountAllocations(state, before);
}
BENCHMARK(BM_HandLoopWithHoliday);

void BM_CheckRelayASchedule(benchmark::State& state) {
  CRelaySchedule engine;
  engine.ReloadRelayASchedule();
  if (engine.relay_schedules[0].size() != 8 || engine.CheckRelayASchedule() != 0)
    state.SkipWithError("relay A has not its eight rules");
  const long before = g_allocations.load();
  for (auto _ : state) benchmark::DoNotOptimize(engine.CheckRelayASchedule());
  CountAllocations(state, before);
}
BENCHMARK(BM_CheckRelayASchedule);

// Relay C walks the same rules without asking the holiday calendar: the engine alone.
void BM_CheckRelayCSchedule(benchmark::State& state) {
  CRelaySchedule engine;
  engine.ReloadRelayCSchedule();
  if (engine.CheckRelayCSchedule() != 0) state.SkipWithError("relay C does not match");
  const long before = g_allocations.load();
  for (auto _ : state) benchmark::DoNotOptimize(engine.CheckRelayCSchedule());
  CountAllocations(state, before);
}
BENCHMARK(BM_CheckRelayCSchedule);

void BM_HolidayCheckOnly(benchmark::State& state) {
  const long before = g_allocations.load();
  for (auto _ : state) benchmark::DoNotOptimize(GetUserControl()->CheckInHoliday(nullptr, false));
  CountAllocations(state, before);
}
BENCHMARK(BM_HolidayCheckOnly);

DOOR_KEY_T CardKey() {
  DOOR_KEY_T key;
  memset(&key, 0, sizeof(key));
  key.card_status = 1;
  const int named[] = {3, 7, 10, 13};
  for (int i = 0; i < 4; ++i) key.schedule_ids[i] = named[i];
  return key;
}

void BM_CheckCardStatus(benchmark::State& state) {
  CCardSchedule cards;
  DOOR_KEY_T key = CardKey();
  if (cards.CheckCardStatus(&key) != 0) state.SkipWithError("the key does not pass");
  const long before = g_allocations.load();
  for (auto _ : state) benchmark::DoNotOptimize(cards.CheckCardStatus(&key));
  CountAllocations(state, before);
}
BENCHMARK(BM_CheckCardStatus);

// The card decision over the same 16 schedules already fetched and parsed.
void BM_CardHandLoop(benchmark::State& state) {
  struct Parsed {
    int id, mode, mask;
    int32_t first, last;
    int start, end;
  };
  std::vector<Parsed> parsed;
  for (const auto& row : phonehost::ListCardSchedules()) {
    int sh = 0, sm = 0, eh = 0, em = 0;
    text::ParseCardClock(row.start_time.c_str(), 12, &sh, &sm);
    text::ParseCardClock(row.end_time.c_str(), 12, &eh, &em);
    parsed.push_back({row.id, row.mode, row.week_mask,
                      text::ParseCardDate(row.start_date.c_str(), 12),
                      text::ParseCardDate(row.end_date.c_str(), 12), sh * 60 + sm, eh * 60 + em});
  }
  const DOOR_KEY_T key = CardKey();
  auto check = [&] {
    PARSED_TIME_T now;
    rl_get_parsedtime(&now);
    const int minute = now.hour * 60 + now.minute;
    const int32_t today = ps::text::YearMonthDayOf(now);
    for (const Parsed& s : parsed)
      for (int i = 0; i < 32 && key.schedule_ids[i] != 0; ++i) {
        if (key.schedule_ids[i] != s.id) continue;
        const bool window = minute >= s.start && minute <= s.end;
        const bool day = s.mask == 0 || text::MaskNamesWeekday(s.mask, now.week_day);
        if (s.mode == 0 && window) return 0;
        if (s.mode == 1 && (s.mask == 0 || (day && window))) return 0;
        if (s.mode == 2 && today >= s.first && today <= s.last && day && window) return 0;
      }
    return -1;
  };
  if (check() != 0) state.SkipWithError("the hand loop refuses the key");
  const long before = g_allocations.load();
  for (auto _ : state) benchmark::DoNotOptimize(check());
  CountAllocations(state, before);
}
BENCHMARK(BM_CardHandLoop);

// Keeps each benchmark's time per iteration to print the ratios after the run.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs)
      if (run.run_type == Run::RT_Iteration && !run.error_occurred)
        times_[run.benchmark_name()] = run.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  void PrintRatio(const char* name, const char* baseline) const {
    auto a = times_.find(name), b = times_.find(baseline);
    if (a == times_.end() || b == times_.end() || b->second <= 0) return;
    std::printf("%-24s / %-24s = %.2f\n", name, baseline, a->second / b->second);
  }

 private:
  std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
  SetUpHost();
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\nratios (time per check):\n");
  reporter.PrintRatio("BM_CheckRelayASchedule", "BM_HandLoop");
  reporter.PrintRatio("BM_CheckRelayASchedule", "BM_HandLoopWithHoliday");
  reporter.PrintRatio("BM_CheckRelayCSchedule", "BM_HandLoop");
  reporter.PrintRatio("BM_HolidayCheckOnly", "BM_HandLoop");
  reporter.PrintRatio("BM_CheckCardStatus", "BM_CardHandLoop");
  benchmark::Shutdown();
  return 0;
}
