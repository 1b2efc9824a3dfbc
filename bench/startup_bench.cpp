// Start-up of the tool: `phonesetting get S I` on a default (SQLite) store in a home of its own,
// against the sqlite3 shell's `sqlite3 :memory: 'select 1'`, each a whole process (spawned and
// waited for, output to /dev/null). Prints the ratio.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/RatioReporter.h"

extern char** environ;

namespace {

// The item read: set once by the set-up, so that the read answers from the store itself.
const char* const kSection = "1";
const char* const kItem = "2";

// Other processes on the machine slow single runs: each benchmark is repeated, and its fastest
// repetition is the figure.
constexpr int kRepetitions = 5;
double Fastest(const std::vector<double>& times) {
  return times.empty() ? 0 : *std::min_element(times.begin(), times.end());
}

// Runs `argv` (argv[0] a path) with output to /dev/null; its exit status, or -1.
int Run(const std::vector<std::string>& argv) {
  std::vector<char*> words;
  for (const std::string& word : argv) words.push_back(const_cast<char*>(word.c_str()));
  words.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t child = 0;
  const int failed = posix_spawn(&child, words[0], &actions, nullptr, words.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (failed != 0) return -1;
  int status = 0;
  if (waitpid(child, &status, 0) != child) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The sqlite3 shell on PATH; "" when there is none.
std::string FindSqliteShell() {
  const char* path = getenv("PATH");
  std::string dirs = path != nullptr ? path : "/usr/bin:/bin";
  size_t start = 0;
  while (start <= dirs.size()) {
    size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    std::string candidate = dirs.substr(start, end - start) + "/sqlite3";
    if (end > start && access(candidate.c_str(), X_OK) == 0) return candidate;
    start = end + 1;
  }
  return "";
}

// A home with a default store holding the item, made once for the run.
class StoreHome {
 public:
  StoreHome() {
    char pattern[] = "/tmp/startup-bench-XXXXXX";
    if (mkdtemp(pattern) == nullptr) return;
    dir_ = pattern;
    // The default store, its home, and the log as a person's shell has it.
    unsetenv("PHONESETTING_STORE");
    unsetenv("PHONESETTING_LOG");
    setenv("PHONESETTING_HOME", dir_.c_str(), 1);
    ready_ = Run({PS_TOOL_PATH, "set", kSection, kItem, "start-up"}) == 0 &&
             Run({PS_TOOL_PATH, "get", kSection, kItem}) == 0;
  }
  ~StoreHome() {
    if (!dir_.empty()) Run({"/bin/rm", "-rf", dir_});
  }
  bool ready() const { return ready_; }

 private:
  std::string dir_;
  bool ready_ = false;
};

StoreHome& Home() {
  static StoreHome home;
  return home;
}

void BM_PhonesettingGet(benchmark::State& state) {
  if (!Home().ready()) {
    state.SkipWithError("cannot set up a store for " PS_TOOL_PATH);
    return;
  }
  const std::vector<std::string> argv = {PS_TOOL_PATH, "get", kSection, kItem};
  for (auto _ : state) {
    if (Run(argv) != 0) {
      state.SkipWithError("phonesetting get failed");
      return;
    }
  }
}
BENCHMARK(BM_PhonesettingGet)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(kRepetitions)
    ->ComputeStatistics("min", Fastest)
    ->ReportAggregatesOnly(true);

void BM_Sqlite3Select(benchmark::State& state) {
  const std::string shell = FindSqliteShell();
  if (shell.empty()) {
    state.SkipWithError("no sqlite3 shell on PATH (Debian's sqlite3 package): no baseline");
    return;
  }
  const std::vector<std::string> argv = {shell, ":memory:", "select 1"};
  for (auto _ : state) {
    if (Run(argv) != 0) {
      state.SkipWithError("sqlite3 :memory: 'select 1' failed");
      return;
    }
  }
}
BENCHMARK(BM_Sqlite3Select)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(kRepetitions)
    ->ComputeStatistics("min", Fastest)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatio("phonesetting get vs sqlite3 :memory: 'select 1'",
                      "BM_PhonesettingGet/repeats:5/real_time_min",
                      "BM_Sqlite3Select/repeats:5/real_time_min");
  benchmark::Shutdown();
  return 0;
}
