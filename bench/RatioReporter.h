// The console report of a benchmark run, which also keeps each run's time per iteration so that
// a benchmark's ratios against its baselines can be printed after the table.
#ifndef BENCH_RATIOREPORTER_H
#define BENCH_RATIOREPORTER_H

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs)
      if (!run.error_occurred) times_[run.benchmark_name()] = run.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  // "what  1.234x  (measured / baseline)"; nothing when either did not run.
  void PrintRatio(const char* what, const std::string& measured, const std::string& baseline) {
    auto a = times_.find(measured), b = times_.find(baseline);
    if (a == times_.end() || b == times_.end() || b->second <= 0) return;
    std::printf("%-44s %6.3fx  (%s / %s)\n", what, a->second / b->second, measured.c_str(),
                baseline.c_str());
  }

 private:
  std::map<std::string, double> times_;
};

#endif
