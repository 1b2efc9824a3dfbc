// Relay and card checks beside hand-written loops over the same rules already parsed, run in
// the same process; prints the ratios and the heap allocations per check.
#include <benchmark/benchmark.h>
#include <string.h>
#include <time.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <new>
#include <string>
#include <vector>

#include "bench/MallocCount.h"
#include "bench/RatioReporter.h"
#include "common/ScheduleText.h"
#include "common/Text.h"
#include "host/holidays.h"
#include "host/phonehost.h"
#include "host/schedules.h"
#include "platform/holiday.h"
#include "platform/runtime.h"
#include "platform/store.h"
#include "platform/store_lists.h"
#include "schedule/CardSchedule.h"
#include "schedule/RelaySchedule.h"

namespace {

namespace text = ps::schedule_text;

// The benchmarks run on the real clock: the rules are made from the local time at start so
// that seven miss (each kind once or more) and the eighth, a whole-day window, hits.
std::vector<phonehost::RelayScheduleRow> MakeRules() {
  PARSED_TIME_T now;
  rl_get_parsedtime(&now);
  const std::string today = std::to_string(now.week_day);
  std::string other_days;
  for (int day = 0; day <= 6; ++day)
    if (day != now.week_day) other_days += std::to_string(day);
  const std::string year = std::to_string(now.year);
  return {
      {1, -1, 0, "20000101-20001231", "", ""},
      {2, -1, 1, "", other_days, ""},
      {3, -1, 2, "", "", "-"},
      {4, -1, 0, year + "0101-" + year + "1231", other_days, ""},
      {5, -1, 1, "", today, "-"},
      {6, -1, 2, "", "", "-"},
      {7, -1, 2, "", "", "25:00-26:00"},
      {8, -1, 2, "", "", ""},
  };
}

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
  for (const auto& row : MakeRules()) {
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

// Both stores hold the same data: the eight rules on relays A and C, ten holidays (none of
// them today), sixteen card schedules.
void FillStore() {
  std::string ids, error;
  for (const auto& row : MakeRules()) {
    phonehost::AddRelaySchedule(row, &error);
    ids += std::to_string(row.id) + "/";
  }
  cfg_set_string(51, 542, ids.c_str());
  cfg_set_string(51, 546, ids.c_str());
  for (int month = 1; month <= 10; ++month)
    phonehost::AddHoliday("2000-" + std::string(month < 10 ? "0" : "") + std::to_string(month) +
                          "-15");
  PARSED_TIME_T now;
  rl_get_parsedtime(&now);
  char today[40];
  snprintf(today, sizeof(today), "%04d-%02d-%02d", now.year, now.month + 1, now.day);
  // Bits of today's weekday group only (Monday bits 24-27 .. Saturday 4-7, Sunday 0-3).
  const int today_mask = 1 << (now.week_day == 0 ? 0 : (7 - now.week_day) * 4);
  for (int id = 1; id <= 16; ++id) {
    phonehost::CardScheduleRow card;
    card.id = id;
    card.mode = id % 3;
    card.week_mask = id % 3 == 0 ? 0 : 0x1111111 & ~(0xF * today_mask);  // misses today
    card.start_date = "2000-01-01";
    card.end_date = "2000-12-31";
    card.start_time = "25:00";
    card.end_time = "26:00";
    if (id == 13) card = {13, 2, today_mask, today, today, "00:00", "23:59"};
    phonehost::AddCardSchedule(card, &error);
  }
}

enum class StoreKind { kMemory, kSqlite };
std::string g_sqlite_dir;

// Makes `kind` the store in use, with the data above.
void UseStore(StoreKind kind) {
  if (kind == StoreKind::kMemory) {
    phonehost::UseMemoryStore();
    FillStore();
    return;
  }
  const bool first = g_sqlite_dir.empty();
  if (first) {
    char pattern[] = "/tmp/schedule-bench-XXXXXX";
    if (mkdtemp(pattern) == nullptr) return;
    g_sqlite_dir = pattern;
  }
  phonehost::UseSqliteStore(g_sqlite_dir);
  if (first) FillStore();
}

void CountAllocations(benchmark::State& state, long before) {
  state.counters["mallocs/check"] = benchmark::Counter(
      static_cast<double>(Mallocs() - before) / static_cast<double>(state.iterations()));
}

StoreKind KindOf(const benchmark::State& state) {
  return state.range(0) == 0 ? StoreKind::kMemory : StoreKind::kSqlite;
}

void BM_HandLoop(benchmark::State& state) {
  UseStore(KindOf(state));
  const std::vector<ParsedRule> rules = ParseRules();
  const long before = Mallocs();
  for (auto _ : state) benchmark::DoNotOptimize(HandCheck(rules));
  CountAllocations(state, before);
  if (HandCheck(rules) != 0) state.SkipWithError("the hand loop misses the eighth rule");
}
BENCHMARK(BM_HandLoop)->Arg(0)->Arg(1);

// Relay A's hand-written twin: the holiday answer is known before the loop.
void BM_HandLoopWithHoliday(benchmark::State& state) {
  UseStore(KindOf(state));
  const std::vector<ParsedRule> rules = ParseRules();
  const bool holiday = GetUserControl()->CheckInHoliday(nullptr, false) != 0;
  benchmark::DoNotOptimize(holiday);
  const long before = Mallocs();
  for (auto _ : state) {
    int answer = holiday ? -1 : HandCheck(rules);
    benchmark::DoNotOptimize(answer);
  }
  CountAllocations(state, before);
}
BENCHMARK(BM_HandLoopWithHoliday)->Arg(0)->Arg(1);

void BM_CheckRelayASchedule(benchmark::State& state) {
  UseStore(KindOf(state));
  CRelaySchedule engine;
  engine.ReloadRelayASchedule();
  if (engine.relay_schedules[0].size() != 8 || engine.CheckRelayASchedule() != 0)
    state.SkipWithError("relay A has not its eight rules");
  const long before = Mallocs();
  for (auto _ : state) benchmark::DoNotOptimize(engine.CheckRelayASchedule());
  CountAllocations(state, before);
}
BENCHMARK(BM_CheckRelayASchedule)->Arg(0)->Arg(1);

// The rules of a busy door: 1,000, of which only the last matches now, and a year of
// holidays (none of them today) in the store. An id list names at most a few schedules, so
// the rules are written into the public array, as a caller may.
std::vector<RELAY_SCHEDULE_T> ThousandRules() {
  std::vector<RELAY_SCHEDULE_T> rules;
  const std::vector<phonehost::RelayScheduleRow> kinds = MakeRules();
  for (int i = 0; i < 1000; ++i) {
    const phonehost::RelayScheduleRow& row = kinds[i == 999 ? 7 : i % 7];
    RELAY_SCHEDULE_T rule;
    memset(&rule, 0, sizeof(rule));
    rule.schedule_type = row.type;
    strncpy(rule.date_range, row.date_range.c_str(), sizeof(rule.date_range) - 1);
    strncpy(rule.week_days, row.week_days.c_str(), sizeof(rule.week_days) - 1);
    strncpy(rule.time_range, row.time_range.c_str(), sizeof(rule.time_range) - 1);
    rules.push_back(rule);
  }
  return rules;
}

void FillHolidays() {
  static bool filled = false;
  if (filled) return;
  filled = true;
  PARSED_TIME_T now;
  rl_get_parsedtime(&now);
  // Every day of the year before this one.
  struct tm day = {};
  day.tm_year = now.year - 1 - 1900;
  day.tm_mday = 1;
  day.tm_hour = 12;
  for (time_t t = timegm(&day); gmtime_r(&t, &day)->tm_year == now.year - 1 - 1900; t += 86400) {
    char date[32];
    strftime(date, sizeof(date), "%Y-%m-%d", &day);
    phonehost::AddHoliday(date);
  }
}

void BM_CheckRelayA_1000Rules(benchmark::State& state) {
  UseStore(StoreKind::kMemory);
  FillHolidays();
  CRelaySchedule engine;
  engine.relay_schedules[0] = ThousandRules();
  if (engine.CheckRelayASchedule() != 0) state.SkipWithError("the last rule does not match");
  const long before = Mallocs();
  for (auto _ : state) benchmark::DoNotOptimize(engine.CheckRelayASchedule());
  CountAllocations(state, before);
}
BENCHMARK(BM_CheckRelayA_1000Rules);

// Its hand-written twin: the same rules parsed once, the holiday asked of the calendar.
void BM_HandLoop_1000Rules(benchmark::State& state) {
  UseStore(StoreKind::kMemory);
  FillHolidays();
  std::vector<ParsedRule> rules;
  const std::vector<ParsedRule> kinds = ParseRules();
  for (int i = 0; i < 1000; ++i) rules.push_back(kinds[i == 999 ? 7 : i % 7]);
  const long before = Mallocs();
  for (auto _ : state) {
    const bool holiday = GetUserControl()->CheckInHoliday(nullptr, false) != 0;
    benchmark::DoNotOptimize(holiday ? -1 : HandCheck(rules));
  }
  CountAllocations(state, before);
  if (HandCheck(rules) != 0) state.SkipWithError("the hand loop misses the last rule");
}
BENCHMARK(BM_HandLoop_1000Rules);

// Relay C walks the same rules without asking the holiday calendar: the engine alone.
void BM_CheckRelayCSchedule(benchmark::State& state) {
  UseStore(KindOf(state));
  CRelaySchedule engine;
  engine.ReloadRelayCSchedule();
  if (engine.CheckRelayCSchedule() != 0) state.SkipWithError("relay C does not match");
  const long before = Mallocs();
  for (auto _ : state) benchmark::DoNotOptimize(engine.CheckRelayCSchedule());
  CountAllocations(state, before);
}
BENCHMARK(BM_CheckRelayCSchedule)->Arg(0)->Arg(1);

void BM_HolidayCheckOnly(benchmark::State& state) {
  UseStore(KindOf(state));
  const long before = Mallocs();
  for (auto _ : state) benchmark::DoNotOptimize(GetUserControl()->CheckInHoliday(nullptr, false));
  CountAllocations(state, before);
}
BENCHMARK(BM_HolidayCheckOnly)->Arg(0)->Arg(1);

// A store (range 0: 0 memory, else SQLite) holding range(1) schedules, half of them local,
// half cloud; their number, or -1 with the benchmark's error set.
int FillScheduleStore(benchmark::State& state) {
  const int rules = static_cast<int>(state.range(1));
  if (state.range(0) == 0) {
    phonehost::UseMemoryStore();
  } else {
    char pattern[] = "/tmp/schedule-list-bench-XXXXXX";
    if (mkdtemp(pattern) == nullptr) {
      state.SkipWithError("no temporary directory");
      return -1;
    }
    phonehost::UseSqliteStore(pattern);
  }
  std::string error;
  for (int id = 1; id <= rules; ++id)
    phonehost::AddRelaySchedule({id, id % 2 == 0 ? 0 : -1, 2, "", "", "08:00-17:00"}, &error);
  return rules;
}

// The local relay list out of `rules` schedules, half of them local, half cloud.
void BM_ScheduleListBySource(benchmark::State& state) {
  const int rules = FillScheduleStore(state);
  if (rules < 0) return;
  for (auto _ : state) {
    SCHEDULE_LIST_NODE_T* head = cfg_get_schedule_list_by_source(-1);
    benchmark::DoNotOptimize(head);
    cfg_destroy_schedule_list(head);
  }
  state.SetComplexityN(rules);
}
// The same right after a change of the records (one schedule rewritten), as a reload after
// an edit sees it: the list is read from the store again. Only the getter is timed.
void BM_ScheduleListBySourceAfterChange(benchmark::State& state) {
  if (FillScheduleStore(state) < 0) return;
  std::string error;
  const phonehost::ListKind& kind = phonehost::RelayScheduleList();
  int round = 0;
  for (auto _ : state) {
    phonehost::ListRow row = phonehost::ToListRow(phonehost::RelayScheduleRow{
        1, -1, 2, "", "", ++round % 2 == 0 ? "08:00-17:00" : "09:00-17:00"});
    phonehost::SetRow(kind, row, &error);
    timespec start, end;
    clock_gettime(CLOCK_MONOTONIC, &start);
    SCHEDULE_LIST_NODE_T* head = cfg_get_schedule_list_by_source(-1);
    benchmark::DoNotOptimize(head);
    cfg_destroy_schedule_list(head);
    clock_gettime(CLOCK_MONOTONIC, &end);
    state.SetIterationTime(static_cast<double>(end.tv_sec - start.tv_sec) +
                           static_cast<double>(end.tv_nsec - start.tv_nsec) * 1e-9);
  }
}
BENCHMARK(BM_ScheduleListBySourceAfterChange)
    ->Args({0, 1000})
    ->Args({0, 10000})
    ->Args({1, 1000})
    ->Args({1, 10000})
    ->Iterations(200)  // the untimed change reads the whole list too
    ->UseManualTime();

BENCHMARK(BM_ScheduleListBySource)
    ->Args({0, 100})
    ->Args({0, 1000})
    ->Args({0, 10000})
    ->Args({1, 100})
    ->Args({1, 1000})
    ->Args({1, 10000});

DOOR_KEY_T CardKey() {
  DOOR_KEY_T key;
  memset(&key, 0, sizeof(key));
  key.card_status = 1;
  const int named[] = {3, 7, 10, 13};
  for (int i = 0; i < 4; ++i) key.schedule_ids[i] = named[i];
  return key;
}

void BM_CheckCardStatus(benchmark::State& state) {
  UseStore(KindOf(state));
  CCardSchedule cards;
  DOOR_KEY_T key = CardKey();
  if (cards.CheckCardStatus(&key) != 0) state.SkipWithError("the key does not pass");
  const long before = Mallocs();
  for (auto _ : state) benchmark::DoNotOptimize(cards.CheckCardStatus(&key));
  CountAllocations(state, before);
}
BENCHMARK(BM_CheckCardStatus)->Arg(0)->Arg(1);

// The card decision over the same 16 schedules already fetched and parsed.
void BM_CardHandLoop(benchmark::State& state) {
  UseStore(KindOf(state));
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
  const long before = Mallocs();
  for (auto _ : state) benchmark::DoNotOptimize(check());
  CountAllocations(state, before);
}
BENCHMARK(BM_CardHandLoop)->Arg(0)->Arg(1);

}  // namespace

int main(int argc, char** argv) {
  phonehost::SetLogLevel(phonehost::LogLevel::None);
  phonehost::ClearFixedTime();
  UseRounds(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\nratios (time per check; /0 memory store, /1 SQLite store):\n");
  for (const char* store : {"/0", "/1"}) {
    auto name = [store](const char* benchmark) { return std::string(benchmark) + store; };
    reporter.PrintRatio("relay A vs hand loop", name("BM_CheckRelayASchedule"),
                        name("BM_HandLoopWithHoliday"));
    reporter.PrintRatio("relay C vs hand loop", name("BM_CheckRelayCSchedule"),
                        name("BM_HandLoop"));
    reporter.PrintRatio("holiday check vs hand loop", name("BM_HolidayCheckOnly"),
                        name("BM_HandLoop"));
    reporter.PrintRatio("card check vs hand loop", name("BM_CheckCardStatus"),
                        name("BM_CardHandLoop"));
  }
  reporter.PrintRatio("relay A, 1,000 rules, 365 holidays, vs hand loop",
                      "BM_CheckRelayA_1000Rules", "BM_HandLoop_1000Rules");
  reporter.PrintRatio("list by source, 1,000 vs 100 rules, memory",
                      "BM_ScheduleListBySource/0/1000", "BM_ScheduleListBySource/0/100");
  reporter.PrintRatio("list by source, 1,000 vs 100 rules, SQLite",
                      "BM_ScheduleListBySource/1/1000", "BM_ScheduleListBySource/1/100");
  reporter.PrintRatio("list by source, 10,000 vs 1,000 rules, memory",
                      "BM_ScheduleListBySource/0/10000", "BM_ScheduleListBySource/0/1000");
  reporter.PrintRatio("list by source, 10,000 vs 1,000 rules, SQLite",
                      "BM_ScheduleListBySource/1/10000", "BM_ScheduleListBySource/1/1000");
  reporter.PrintRatio("list after a change, 10,000 vs 1,000 rules, memory",
                      "BM_ScheduleListBySourceAfterChange/0/10000/iterations:200/manual_time",
                      "BM_ScheduleListBySourceAfterChange/0/1000/iterations:200/manual_time");
  reporter.PrintRatio("list after a change, 10,000 vs 1,000 rules, SQLite",
                      "BM_ScheduleListBySourceAfterChange/1/10000/iterations:200/manual_time",
                      "BM_ScheduleListBySourceAfterChange/1/1000/iterations:200/manual_time");
  benchmark::Shutdown();
  return 0;
}
