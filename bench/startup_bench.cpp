// Start-up of the tool: `phonesetting get S I` on a default (SQLite) store of 0, 10,000 and
// 100,000 items in a home of its own, against the sqlite3 shell's `sqlite3 FILE 'select 1'` on
// the same store file, each a whole process (spawned and waited for, output to /dev/null).
// Prints the ratios, one per round.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/RatioReporter.h"
#include "bench/Spawn.h"

namespace {

// The item read: set once by the set-up, so that the read answers from the store itself.
const char* const kSection = "1";
const char* const kItem = "2";

using bench::FindSqliteShell;
using bench::Run;

// The export text of `items` items spread over sections of 1,000 (section 1 item 2 among them).
std::string ExportOf(long items) {
  std::string text;
  for (long i = 0; i < items; ++i)
    text += std::to_string(2 + i / 1000) + " " + std::to_string(i % 1000) + " value-" +
            std::to_string(i) + "\n";
  return text;
}

// A home with a default store of `items` items beside the item read, made once for the run.
class StoreHome {
 public:
  explicit StoreHome(long items) {
    char pattern[] = "/tmp/startup-bench-XXXXXX";
    if (mkdtemp(pattern) == nullptr) return;
    dir_ = pattern;
    // The default store and the log as a person's shell has it; each run names its home.
    unsetenv("PHONESETTING_STORE");
    unsetenv("PHONESETTING_LOG");
    const std::string dump = dir_ + "/items.txt";
    if (FILE* out = std::fopen(dump.c_str(), "w")) {
      std::fputs(ExportOf(items).c_str(), out);
      std::fclose(out);
    }
    ready_ = Run({PS_TOOL_PATH, "--home", dir_, "set", kSection, kItem, "start-up"}) == 0 &&
             Run({PS_TOOL_PATH, "--home", dir_, "import", dump}) == 0 &&
             Run({PS_TOOL_PATH, "--home", dir_, "get", kSection, kItem}) == 0;
  }
  ~StoreHome() {
    if (!dir_.empty()) Run({"/bin/rm", "-rf", dir_});
  }
  bool ready() const { return ready_; }
  const std::string& dir() const { return dir_; }

 private:
  std::string dir_;
  bool ready_ = false;
};

StoreHome& Home(long items) {
  static std::map<long, std::unique_ptr<StoreHome>> homes;
  std::unique_ptr<StoreHome>& home = homes[items];
  if (!home) home = std::make_unique<StoreHome>(items);
  return *home;
}

// `phonesetting get` on a store of range(0) items.
void BM_PhonesettingGet(benchmark::State& state) {
  StoreHome& home = Home(state.range(0));
  if (!home.ready()) return state.SkipWithError("cannot set up a store for " PS_TOOL_PATH);
  const std::vector<std::string> argv = {PS_TOOL_PATH, "--home", home.dir(), "get", kSection,
                                         kItem};
  for (auto _ : state) {
    if (Run(argv) != 0) return state.SkipWithError("phonesetting get failed");
  }
}
BENCHMARK(BM_PhonesettingGet)
    ->Arg(0)
    ->Arg(10000)
    ->Arg(100000)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// The baseline: the sqlite3 shell opening the same store file, `sqlite3 FILE 'select 1'`.
void BM_Sqlite3SelectOnStore(benchmark::State& state) {
  const std::string shell = FindSqliteShell();
  if (shell.empty())
    return state.SkipWithError("no sqlite3 shell on PATH (Debian's sqlite3 package): no baseline");
  StoreHome& home = Home(state.range(0));
  if (!home.ready()) return state.SkipWithError("cannot set up a store for " PS_TOOL_PATH);
  const std::vector<std::string> argv = {shell, home.dir() + "/store.db", "select 1"};
  for (auto _ : state) {
    if (Run(argv) != 0) return state.SkipWithError("sqlite3 FILE 'select 1' failed");
  }
}
BENCHMARK(BM_Sqlite3SelectOnStore)
    ->Arg(0)
    ->Arg(10000)
    ->Arg(100000)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  UseRounds(&argc, argv, 5);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\n");
  for (const char* size : {"0", "10000", "100000"}) {
    const std::string at = std::string("/") + size + "/real_time";
    reporter.PrintRatio(("get vs sqlite3 FILE 'select 1', " + std::string(size) + " items").c_str(),
                        "BM_PhonesettingGet" + at, "BM_Sqlite3SelectOnStore" + at);
  }
  reporter.PrintRatio("get, 100,000 items vs an empty store", "BM_PhonesettingGet/100000/real_time",
                      "BM_PhonesettingGet/0/real_time");
  benchmark::Shutdown();
  return 0;
}
