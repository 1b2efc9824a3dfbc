// The store-change notice a set posts for `phonesetting watch`, with nobody watching, beside
// the set itself measured in the same run: a home that never had a watcher (no bus directory)
// and one whose watchers have all gone (an empty bus directory).
// Run with PHONESETTING_STORE=memory so that loading the library does not open the user's store.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "bench/RatioReporter.h"
#include "host/phonehost.h"
#include "platform/store.h"

namespace {

// A SQLite store in a fresh home; with `bus_directory`, the empty directory watchers bind in.
std::string OpenHome(bool bus_directory) {
  char pattern[] = "/tmp/ps-change-bench-XXXXXX";
  const std::string home = mkdtemp(pattern);
  if (bus_directory) mkdir((home + "/bus").c_str(), 0700);
  phonehost::UseSqliteStore(home, "");
  return home;
}

void BM_Set(benchmark::State& state) {
  const std::string home = OpenHome(state.range(0) != 0);
  int value = 0;
  for (auto _ : state) benchmark::DoNotOptimize(cfg_set_int(17, 2, ++value));
  phonehost::UseMemoryStore("");
  std::filesystem::remove_all(home);
}

void BM_PostOnly(benchmark::State& state) {
  const std::string home = OpenHome(state.range(0) != 0);
  const phonehost::StoreChange change{phonehost::StoreChange::Kind::kSet, 17, 2, "12345", false};
  for (auto _ : state) phonehost::PostStoreChange(change);
  phonehost::UseMemoryStore("");
  std::filesystem::remove_all(home);
}

BENCHMARK(BM_Set)->ArgName("bus_dir")->Arg(0)->Arg(1);
BENCHMARK(BM_PostOnly)->ArgName("bus_dir")->Arg(0)->Arg(1);

}  // namespace

int main(int argc, char** argv) {
  setenv("PHONESETTING_LOG", "none", 1);
  phonehost::SetLogLevel(phonehost::LogLevel::None);
  UseRounds(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\n");
  reporter.PrintRatio("notice vs whole set, no bus directory", "BM_PostOnly/bus_dir:0",
                      "BM_Set/bus_dir:0");
  reporter.PrintRatio("notice vs whole set, empty bus directory", "BM_PostOnly/bus_dir:1",
                      "BM_Set/bus_dir:1");
  benchmark::Shutdown();
  return 0;
}
