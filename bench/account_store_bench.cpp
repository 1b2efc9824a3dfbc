// GetAccountData and SetAccountData on each store backend, each beside a baseline measured in
// the same run: the getter's store calls by hand, raw std::map look-ups, bare SQLite prepared
// statements, one bare transaction.
// Ratios are printed after the table. Run with PHONESETTING_STORE=memory so that loading the
// library does not open the user's store.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "bench/KernelSyncs.h"
#include "bench/RatioReporter.h"
#include "host/phonehost.h"
#include "host/store/backend.h"
#include "platform/store.h"
#include "settings/AccountSetting.h"

namespace {

// The getter's 16 items in its read order: item, and whether it is a text.
struct Item {
  int item;
  // Picks the destination in the baselines: true copies the value into Slots::texts, false parses
  // it into Slots::ints.
  bool text;
};
// The position in this table is also the slot index in Slots, so the table and both Slots arrays
// must keep the same length. The order matches the calls in BM_HandCalls_Get, with 5 before 4 and
// 18 before 17; change one and the other has to follow, or the measures no longer do the same
// work.
const Item kItems[16] = {{1, false},  {2, true},   {3, true},   {5, true},  {4, true},  {6, true},
                         {16, true},  {18, false}, {17, true},  {19, false}, {32, false},
                         {33, true},  {34, false}, {35, true},  {36, false}, {64, false}};

// The memset comes first so that fields not assigned below, account_index among them, are zero and
// the bytes after each text are too. value_32 starts at 3, which the benchmarks that change item
// 32 rely on to differ from their first round, 1.
ACCOUNT_DATA SampleAccount() {
  ACCOUNT_DATA data;
  memset(&data, 0, sizeof data);
  data.value_1 = 1;
  strcpy(data.text_2, "Door 1");
  strcpy(data.text_3, "1001");
  strcpy(data.text_5, "1001");
  strcpy(data.text_4, "secret-password");
  strcpy(data.text_6, "1001");
  strcpy(data.server_1_address, "sip1.example.test");
  data.server_1_port = 5060;
  strcpy(data.server_2_address, "sip2.example.test");
  data.server_2_port = 5062;
  data.value_32 = 3;
  strcpy(data.server_3_address, "sip3.example.test");
  data.server_3_port = 5064;
  strcpy(data.server_4_address, "sip4.example.test");
  data.server_4_port = 5066;
  data.value_64 = 1;
  return data;
}

// A record shaped like ACCOUNT_DATA for the baselines: 16 slots of 64 bytes, ints in front.
struct Slots {
  // An item uses either ints[i] or texts[i], never both, where i is its position in kItems.
  int32_t ints[16];
  char texts[16][64];
};

// `out` must hold 64 bytes. A longer text is cut to 63 so that the terminator fits: 70 bytes in
// gives 63 copied and the zero at out[63]. An empty text gives just the terminator.
void CopyText(const char* text, size_t length, char* out) {
  size_t n = length < 63 ? length : 63;
  memcpy(out, text, n);
  out[n] = '\0';
}
// The whole text has to be a number, which the comparison of result.ptr with the end checks:
// "5060" gives 5060, while "5060x" stops one character early and gives `def`. Empty text and
// values beyond 32 bits set an error code and give `def` too.
int32_t ParseInt(const char* text, size_t length, int32_t def) {
  int32_t value = def;
  auto result = std::from_chars(text, text + length, value);
  return result.ec == std::errc() && result.ptr == text + length ? value : def;
}

// Every directory TempDir makes is listed here for main to delete at the end. A name used again is
// listed again, which does no harm, since remove_all accepts a path that is already gone.
std::vector<std::string>& TempDirs() {
  static std::vector<std::string> dirs;
  return dirs;
}

// The process id keeps runs side by side apart. Within one process the same name gives the same
// path, so a second call empties the directory the first one returned.
std::string TempDir(const char* name) {
  std::string dir = std::filesystem::temp_directory_path().string() + "/phonesetting-bench-" +
                    name + "-" + std::to_string(getpid());
  // The library calls a benchmark function several times, to settle the iteration count and for
  // each repetition; each call has to start without the rows of the one before.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  TempDirs().push_back(dir);
  return dir;
}

// Switches the store of the whole process, so each benchmark that uses the library's store selects
// its own before anything else. Both calls report success as 0.
bool OpenStore(bool sqlite) {
  return sqlite ? phonehost::UseSqliteStore(TempDir("store")) == 0
                : phonehost::UseMemoryStore("") == 0;
}

// --- The library on each backend ----------------------------------------------------------

void BM_GetAccountData(benchmark::State& state) {
  // range(0) is the "sqlite" argument, 0 for memory and 1 for SQLite. A run skipped with an error
  // is not recorded by RatioReporter, so a ratio that has no other rounds is left out rather than
  // printed wrong.
  if (!OpenStore(state.range(0) != 0)) return state.SkipWithError("no store");
  ACCOUNT_DATA data = SampleAccount();
  // Stored before the timed loop so that the getter reads real values.
  CAccountSetting::GetInstance()->SetAccountData(0, &data);
  for (auto _ : state) {
    CAccountSetting::GetInstance()->GetAccountData(0, &data);
    benchmark::DoNotOptimize(data);
  }
}

void BM_SetAccountData(benchmark::State& state) {
  if (!OpenStore(state.range(0) != 0)) return state.SkipWithError("no store");
  ACCOUNT_DATA data = SampleAccount();
  // SyncCount runs on for the whole process, so only the difference over the loop counts: 200 more
  // syncs in 100 iterations is reported as 2 per save.
  const long syncs_before = phonehost::SyncCount();
  int32_t round = 0;
  for (auto _ : state) {
    data.value_32 = ++round;  // one changed item, as a user editing one field
    CAccountSetting::GetInstance()->SetAccountData(0, &data);
  }
  state.counters["fsyncs_per_save"] = benchmark::Counter(
      static_cast<double>(phonehost::SyncCount() - syncs_before) /
      static_cast<double>(state.iterations()));
}

// The save alone, after one changed item: what SetAccountData pays beyond its 16 sets.
void BM_SaveAfterOneSet(benchmark::State& state) {
  if (!OpenStore(true)) return state.SkipWithError("no store");
  ACCOUNT_DATA data = SampleAccount();
  // With the full account already stored, each timed save has one changed item. Item 32 goes 3, 1,
  // 2, 3, 4 and so on, so no round repeats the value before it.
  CAccountSetting::GetInstance()->SetAccountData(0, &data);
  const long syncs_before = phonehost::SyncCount();
  // Both starting counts are taken after the preparing save, which keeps its syncs out of the
  // averages.
  const long kernel_before = KernelSyncs();
  int round = 0;
  for (auto _ : state) {
    cfg_set_int(0, 32, ++round);
    cfg_save(0);
  }
  state.counters["fsyncs_per_save"] = benchmark::Counter(
      static_cast<double>(phonehost::SyncCount() - syncs_before) /
      static_cast<double>(state.iterations()));
  // What the kernel is asked for, the directory syncs included.
  state.counters["kernel_syncs_per_save"] = benchmark::Counter(
      static_cast<double>(KernelSyncs() - kernel_before) / static_cast<double>(state.iterations()));
}

// One set and a save in a section of `range(0)` items: what a save costs as the section grows.
void BM_SaveInSectionOf(benchmark::State& state) {
  if (!OpenStore(true)) return state.SkipWithError("no store");
  const int items = static_cast<int>(state.range(0));
  // The section is filled and saved untimed. The loop then only replaces item 0, so the section
  // keeps its size while it is measured.
  for (int item = 0; item < items; ++item) cfg_set_string(7, item, "a value of some length");
  cfg_save(7);
  int round = 0;
  for (auto _ : state) {
    cfg_set_int(7, 0, ++round);
    cfg_save(7);
  }
}

// The side files of a store that saw 10,000 saves of 12 KB (twelve 1 KB items a save): their
// largest sizes while it was open, as counters.
void BM_SideFilesAfterSaves(benchmark::State& state) {
  // Opened here rather than through OpenStore because the path is needed below to look at the side
  // files.
  const std::string dir = TempDir("side-files");
  if (phonehost::UseSqliteStore(dir) != 0) return state.SkipWithError("no store");
  long long largest_live_wal = 0, largest_journal = 0;
  // A file that does not exist counts as 0, so a side file that is absent after a save leaves the
  // maximum as it was.
  auto size_of = [](const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 ? static_cast<long long>(info.st_size) : 0;
  };
  for (auto _ : state) {
    for (int save = 0; save < 10000; ++save) {
      // The letter moves on by one with each save, so every item really changes: item 0 is all 'a'
      // in save 0 and all 'b' in save 1, and after 'z' it starts over.
      for (int item = 0; item < 12; ++item)
        cfg_set_string(8, item, std::string(1024, static_cast<char>('a' + (save + item) % 26)).c_str());
      cfg_save(8);
      // Measured after each save instead of once at the end, because SQLite can reset or remove
      // these files along the way and the peak would be missed.
      largest_live_wal = std::max(largest_live_wal, size_of(dir + "/store.live.db-wal"));
      largest_journal = std::max(largest_journal, size_of(dir + "/store.db-journal"));
    }
  }
  state.counters["live_wal_max_KB"] = static_cast<double>(largest_live_wal) / 1024.0;
  state.counters["saved_journal_max_KB"] = static_cast<double>(largest_journal) / 1024.0;
}

// GetAccountData right after a change, as devices use a store: range(1) 0 a change to another
// section (17), 1 a change of this process to the same section (an item the getter reads), 2
// the same change made through another connection to the file (as another process makes it;
// SQLite only). Only the getter is timed.
void BM_GetAccountDataAfterChange(benchmark::State& state) {
  const bool sqlite = state.range(0) != 0;
  const int where = static_cast<int>(state.range(1));
  if (!OpenStore(sqlite)) return state.SkipWithError("no store");
  // Stays null unless range(1) is 2, the one case that uses it. It is declared outside the loop so
  // that the second connection stays open for the whole run and opening it is not part of any
  // change.
  std::unique_ptr<phonehost::StoreBackend> other;
  if (where == 2) {
    other = phonehost::MakeSqliteBackend(phonehost::DataDir() + "/store.db");
    if (other == nullptr) return state.SkipWithError("no second connection");
  }
  ACCOUNT_DATA data = SampleAccount();
  CAccountSetting::GetInstance()->SetAccountData(0, &data);
  int round = 0;
  for (auto _ : state) {
    ++round;
    if (where == 0) cfg_set_int(17, 2, round);
    if (where == 1) cfg_set_int(0, 32, round);
    // From a thread of its own, so that this thread's cache sees it as another process's.
    if (where == 2) std::thread([&] { other->Set(0, 32, std::to_string(round)); }).join();
    // The clock starts after the change, and with UseManualTime only the time handed to
    // SetIterationTime counts.
    timespec start, end;
    clock_gettime(CLOCK_MONOTONIC, &start);
    CAccountSetting::GetInstance()->GetAccountData(0, &data);
    benchmark::DoNotOptimize(data);
    clock_gettime(CLOCK_MONOTONIC, &end);
    // The nanosecond part may be negative and still add up: from 1.9 s to 2.1 s is 1 second plus
    // -800,000,000 ns, which gives 0.2 s.
    state.SetIterationTime(static_cast<double>(end.tv_sec - start.tv_sec) +
                           static_cast<double>(end.tv_nsec - start.tv_nsec) * 1e-9);
  }
  // Checks the last round only: the getter must return the value just written to item 32. A change
  // to section 17 leaves that item at the sample's 3, hence the exception.
  if (data.value_32 != round && where != 0) state.SkipWithError("the getter read a stale value");
}

// --- Baselines ------------------------------------------------------------------------------

// The getter's 16 store calls made by hand through the platform API, on the same store: what
// the item-table engine costs beyond the store itself.
void BM_HandCalls_Get(benchmark::State& state) {
  if (!OpenStore(state.range(0) != 0)) return state.SkipWithError("no store");
  ACCOUNT_DATA data = SampleAccount();
  CAccountSetting::GetInstance()->SetAccountData(0, &data);
  for (auto _ : state) {
    // Set by hand, as none of the 16 calls below fills it.
    data.account_index = 0;
    data.value_1 = cfg_get_int(0, 1, 0);
    cfg_get_string(0, 2, data.text_2, 64, "");
    cfg_get_string(0, 3, data.text_3, 64, "");
    cfg_get_string(0, 5, data.text_5, 64, "");
    cfg_get_string(0, 4, data.text_4, 64, "");
    cfg_get_string(0, 6, data.text_6, 64, "");
    cfg_get_string(0, 16, data.server_1_address, 64, "");
    data.server_1_port = cfg_get_int(0, 18, 5060);
    cfg_get_string(0, 17, data.server_2_address, 64, "");
    data.server_2_port = cfg_get_int(0, 19, 5060);
    data.value_32 = cfg_get_int(0, 32, 0);
    cfg_get_string(0, 33, data.server_3_address, 64, "");
    data.server_3_port = cfg_get_int(0, 34, 5060);
    cfg_get_string(0, 35, data.server_4_address, 64, "");
    data.server_4_port = cfg_get_int(0, 36, 5060);
    data.value_64 = cfg_get_int(0, 64, 0);
    benchmark::DoNotOptimize(data);
  }
}

void BM_MapBaseline_Get(benchmark::State& state) {
  phonehost::UseMemoryStore("");
  ACCOUNT_DATA data = SampleAccount();
  // The setter writes the rows and ListLive reads them back, so the map holds the same texts as
  // the library's store. The store is not touched once the loop starts.
  CAccountSetting::GetInstance()->SetAccountData(0, &data);
  std::map<std::pair<int, int>, std::string> map;
  for (const auto& entry : phonehost::ListLive(0)) map[{entry.section, entry.item}] = entry.value;
  Slots slots;
  for (auto _ : state) {
    // Every slot is written on each pass, a missing item as an empty text or 0, so nothing carries
    // over from the pass before.
    for (int i = 0; i < 16; ++i) {
      auto found = map.find({0, kItems[i].item});
      if (kItems[i].text) {
        if (found != map.end()) CopyText(found->second.data(), found->second.size(), slots.texts[i]);
        else slots.texts[i][0] = '\0';
      } else {
        slots.ints[i] = found != map.end()
                            ? ParseInt(found->second.data(), found->second.size(), 0)
                            : 0;
      }
    }
    benchmark::DoNotOptimize(slots);
  }
}

// A bare database with the same rows, opened the plain way.
struct BareDb {
  sqlite3* db = nullptr;
  // `durable` selects synchronous=FULL, where each commit waits for the log to reach the disk, as
  // the save baseline needs. Without it SQLite does not sync, which suits the read baseline, whose
  // writes are only preparation.
  explicit BareDb(bool durable) {
    const std::string dir = TempDir("bare");
    sqlite3_open((dir + "/bare.db").c_str(), &db);
    sqlite3_exec(db,
                 durable ? "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;"
                         : "PRAGMA journal_mode=WAL; PRAGMA synchronous=OFF;",
                 nullptr, nullptr, nullptr);
    // WITHOUT ROWID keeps the rows in the primary key's own tree, so a look-up by section and item
    // is one search. TempDir has emptied the directory, so the table cannot exist yet.
    sqlite3_exec(db,
                 "CREATE TABLE items(section INTEGER NOT NULL, item INTEGER NOT NULL,"
                 " value TEXT NOT NULL, PRIMARY KEY(section, item)) WITHOUT ROWID",
                 nullptr, nullptr, nullptr);
  }
  // sqlite3_close refuses while a statement is still open, so users of this struct finalize theirs
  // before it goes out of scope.
  ~BareDb() { sqlite3_close(db); }
};

void BM_SqliteBaseline_Get(benchmark::State& state) {
  phonehost::UseMemoryStore("");
  ACCOUNT_DATA data = SampleAccount();
  CAccountSetting::GetInstance()->SetAccountData(0, &data);
  BareDb bare(false);
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(bare.db, "INSERT INTO items VALUES(?1, ?2, ?3)", -1, &insert, nullptr);
  for (const auto& entry : phonehost::ListLive(0)) {
    sqlite3_bind_int(insert, 1, entry.section);
    sqlite3_bind_int(insert, 2, entry.item);
    // SQLITE_TRANSIENT makes SQLite take its own copy of the text.
    sqlite3_bind_text(insert, 3, entry.value.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_step(insert);
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  sqlite3_stmt* get = nullptr;
  sqlite3_prepare_v2(bare.db, "SELECT value FROM items WHERE section = ?1 AND item = ?2", -1,
                     &get, nullptr);
  Slots slots;
  for (auto _ : state) {
    for (int i = 0; i < 16; ++i) {
      sqlite3_bind_int(get, 1, 0);
      sqlite3_bind_int(get, 2, kItems[i].item);
      if (sqlite3_step(get) == SQLITE_ROW) {
        // The text is asked for before its length, so that the length is that of the text form.
        // The pointer is valid only until the statement is reset, so the value is copied or parsed
        // first.
        const char* text = reinterpret_cast<const char*>(sqlite3_column_text(get, 0));
        size_t length = static_cast<size_t>(sqlite3_column_bytes(get, 0));
        if (kItems[i].text) CopyText(text, length, slots.texts[i]);
        else slots.ints[i] = ParseInt(text, length, 0);
      }
      // A statement that has been stepped must be reset before new values can be bound to it.
      sqlite3_reset(get);
    }
    benchmark::DoNotOptimize(slots);
  }
  sqlite3_finalize(get);
}

void BM_SqliteBaseline_Save(benchmark::State& state) {
  phonehost::UseMemoryStore("");
  ACCOUNT_DATA data = SampleAccount();
  CAccountSetting::GetInstance()->SetAccountData(0, &data);
  // Kept for the whole loop, because the SQLITE_STATIC binding below makes SQLite read the texts
  // in place.
  std::vector<phonehost::StoreEntry> rows = phonehost::ListLive(0);
  BareDb bare(true);
  sqlite3_stmt* put = nullptr;
  sqlite3_prepare_v2(bare.db, "INSERT OR REPLACE INTO items VALUES(?1, ?2, ?3)", -1, &put,
                     nullptr);
  for (auto _ : state) {
    // One transaction around all rows means one commit per iteration; without it each row would be
    // committed, and synced, separately.
    sqlite3_exec(bare.db, "BEGIN", nullptr, nullptr, nullptr);
    for (const auto& row : rows) {
      sqlite3_bind_int(put, 1, row.section);
      sqlite3_bind_int(put, 2, row.item);
      sqlite3_bind_text(put, 3, row.value.data(), static_cast<int>(row.value.size()),
                        SQLITE_STATIC);
      sqlite3_step(put);
      sqlite3_reset(put);
    }
    sqlite3_exec(bare.db, "COMMIT", nullptr, nullptr, nullptr);
  }
  sqlite3_finalize(put);
}

BENCHMARK(BM_MapBaseline_Get);
// The argument name becomes part of the benchmark's name, as in "BM_GetAccountData/sqlite:1". main
// looks results up by these exact names, and a mismatch drops the ratio without a message.
BENCHMARK(BM_GetAccountData)->ArgName("sqlite")->Arg(0)->Arg(1);
BENCHMARK(BM_HandCalls_Get)->ArgName("sqlite")->Arg(0)->Arg(1);
// There is no {0, 2}, as the second connection needs a database file. The fixed iteration count
// and manual time also enter the name ("/iterations:20000/manual_time"), so a change here has to
// be repeated in main.
BENCHMARK(BM_GetAccountDataAfterChange)
    ->ArgNames({"sqlite", "change"})
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Args({1, 2})
    ->Iterations(20000)  // the untimed change costs far more than the timed read
    ->UseManualTime();
BENCHMARK(BM_SqliteBaseline_Get);
BENCHMARK(BM_SetAccountData)->ArgName("sqlite")->Arg(0)->Arg(1);
BENCHMARK(BM_SaveAfterOneSet);
BENCHMARK(BM_SaveInSectionOf)->Arg(10)->Arg(10000);
// One iteration already holds the 10,000 saves; more would add to the saves the counters describe.
BENCHMARK(BM_SideFilesAfterSaves)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SqliteBaseline_Save);

}  // namespace

int main(int argc, char** argv) {
  setenv("PHONESETTING_LOG", "none", 1);
  phonehost::SetLogLevel(phonehost::LogLevel::None);
  UseRounds(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\n");
  reporter.PrintRatio("in-memory getter vs its 16 calls by hand", "BM_GetAccountData/sqlite:0",
                      "BM_HandCalls_Get/sqlite:0");
  reporter.PrintRatio("SQLite getter vs its 16 calls by hand", "BM_GetAccountData/sqlite:1",
                      "BM_HandCalls_Get/sqlite:1");
  reporter.PrintRatio("SQLite getter vs in-memory getter", "BM_GetAccountData/sqlite:1",
                      "BM_GetAccountData/sqlite:0");
  reporter.PrintRatio("SQLite getter after another section's change vs in-memory",
                      "BM_GetAccountDataAfterChange/sqlite:1/change:0/iterations:20000/manual_time",
                      "BM_GetAccountDataAfterChange/sqlite:0/change:0/iterations:20000/manual_time");
  reporter.PrintRatio("SQLite getter after its own change there vs in-memory",
                      "BM_GetAccountDataAfterChange/sqlite:1/change:1/iterations:20000/manual_time",
                      "BM_GetAccountDataAfterChange/sqlite:0/change:1/iterations:20000/manual_time");
  // The memory store has no run with change 2, so its own change to the same section serves as the
  // baseline.
  reporter.PrintRatio("SQLite getter after another connection's change there",
                      "BM_GetAccountDataAfterChange/sqlite:1/change:2/iterations:20000/manual_time",
                      "BM_GetAccountDataAfterChange/sqlite:0/change:1/iterations:20000/manual_time");
  reporter.PrintRatio("save after one set, 10,000 vs 10 items", "BM_SaveInSectionOf/10000",
                      "BM_SaveInSectionOf/10");
  reporter.PrintRatio("in-memory getter vs std::map look-ups", "BM_GetAccountData/sqlite:0",
                      "BM_MapBaseline_Get");
  reporter.PrintRatio("SQLite getter vs bare prepared statements", "BM_GetAccountData/sqlite:1",
                      "BM_SqliteBaseline_Get");
  reporter.PrintRatio("SQLite set + save vs one bare transaction", "BM_SetAccountData/sqlite:1",
                      "BM_SqliteBaseline_Save");
  // The two sides write different amounts: the measured one changes a single item, the baseline
  // rewrites all rows of the account in its transaction.
  reporter.PrintRatio("SQLite one set + save vs one bare transaction", "BM_SaveAfterOneSet",
                      "BM_SqliteBaseline_Save");
  benchmark::Shutdown();
  // Moves the process off the SQLite store before the directories that held its files are deleted.
  phonehost::UseMemoryStore("");
  for (const std::string& dir : TempDirs()) std::filesystem::remove_all(dir);
  return 0;
}
