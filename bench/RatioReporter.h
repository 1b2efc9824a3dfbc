// The console report of a benchmark run, which also keeps each round's time per iteration so
// that a benchmark's ratios against its baselines can be printed after the table: one ratio
// per round, shown as the range over the rounds.
//
// Rounds: every benchmark binary runs three repetitions of each benchmark in random
// interleaving unless told otherwise (UseRounds), so that a measure and its baseline alternate
// and a machine that drifts shows as spread, never as a ratio.
#ifndef BENCH_RATIOREPORTER_H
#define BENCH_RATIOREPORTER_H

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs)
      if (run.run_type == Run::RT_Iteration && !run.error_occurred)
        times_[run.run_name.str()].push_back(run.GetAdjustedRealTime());
    ConsoleReporter::ReportRuns(runs);
  }
  // "what  1.234x .. 1.301x over 3 rounds  (measured / baseline)"; nothing when either did not
  // run. Names are without the repetition suffix ("BM_Get/sqlite:1").
  void PrintRatio(const char* what, const std::string& measured, const std::string& baseline) {
    auto a = times_.find(measured), b = times_.find(baseline);
    if (a == times_.end() || b == times_.end()) return;
    const size_t rounds = std::min(a->second.size(), b->second.size());
    std::vector<double> ratios;
    for (size_t i = 0; i < rounds; ++i)
      if (b->second[i] > 0) ratios.push_back(a->second[i] / b->second[i]);
    if (ratios.empty()) return;
    const auto range = std::minmax_element(ratios.begin(), ratios.end());
    std::printf("%-48s %7.3fx .. %7.3fx over %zu rounds  (%s / %s)\n", what, *range.first,
                *range.second, ratios.size(), measured.c_str(), baseline.c_str());
  }
  // The range of one benchmark's own times, for rows that are counts rather than ratios.
  bool Range(const std::string& name, double* low, double* high) const {
    auto found = times_.find(name);
    if (found == times_.end() || found->second.empty()) return false;
    *low = *std::min_element(found->second.begin(), found->second.end());
    *high = *std::max_element(found->second.begin(), found->second.end());
    return true;
  }

 private:
  std::map<std::string, std::vector<double>> times_;
};

// benchmark::Initialize with three interleaved rounds unless the command line names its own
// repetitions or interleaving.
inline void UseRounds(int* argc, char** argv, int rounds = 3) {
  static std::vector<std::string> words;
  static std::vector<char*> pointers;
  bool repetitions = false, interleaving = false;
  for (int i = 0; i < *argc; ++i) {
    words.push_back(argv[i]);
    repetitions |= std::strncmp(argv[i], "--benchmark_repetitions", 23) == 0;
    interleaving |= std::strncmp(argv[i], "--benchmark_enable_random_interleaving", 38) == 0;
  }
  if (!repetitions) words.push_back("--benchmark_repetitions=" + std::to_string(rounds));
  if (!interleaving) words.push_back("--benchmark_enable_random_interleaving=true");
  for (std::string& word : words) pointers.push_back(&word[0]);
  pointers.push_back(nullptr);
  int count = static_cast<int>(words.size());
  benchmark::Initialize(&count, pointers.data());
  *argc = 1;
}

#endif
