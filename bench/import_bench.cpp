// `phonesetting import` of a whole export into a fresh home beside the sqlite3 shell restoring
// the same rows into a fresh file from SQL text (one transaction, as a dump reads back): 100,000
// items, and 1,000 relay schedules. Whole processes, spawned and waited for; only they are
// timed, not making the homes.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench/RatioReporter.h"
#include "bench/Spawn.h"

namespace {

using bench::FindSqliteShell;
using bench::Run;

// mkdtemp fills in the X's of the local array, and the returned string copies the result. An empty
// string means that no directory was made.
std::string MakeDir() {
  char pattern[] = "/tmp/import-bench-XXXXXX";
  return mkdtemp(pattern) != nullptr ? pattern : "";
}

void WriteFile(const std::string& path, const std::string& text) {
  if (FILE* out = std::fopen(path.c_str(), "w")) {
    std::fputs(text.c_str(), out);
    std::fclose(out);
  }
}

// The rows: items (section, item, value) or schedules (key, record text).
struct Row {
  int a, b;
  std::string text;
};
std::vector<Row> Items(int count) {
  std::vector<Row> rows;
  // Sections start at 2 and hold 1,000 items each, so i = 1234 becomes section 3, item 234,
  // "value-1234". No pair repeats, which the primary key in SqlText relies on.
  for (int i = 0; i < count; ++i)
    rows.push_back({2 + i / 1000, i % 1000, "value-" + std::to_string(i)});
  return rows;
}
std::vector<Row> Schedules(int count) {
  std::vector<Row> rows;
  // Odd ids get -1 as their first field and even ids 0. The doubled backslash puts the two
  // characters \t in the text, not a tab, as the export form writes it; SqlText turns them into
  // real tabs. The second number stays 0 and is not used for records.
  for (int id = 1; id <= count; ++id)
    rows.push_back({id, 0, std::string(id % 2 ? "-1" : "0") + "\\t2\\t\\t12345\\t08:00-17:00"});
  return rows;
}

// The export text the tool imports, and the SQL the shell restores from.
std::string ExportText(const std::vector<Row>& rows, bool records) {
  std::string text;
  for (const Row& row : rows)
    text += records ? "record relay_schedule " + std::to_string(row.a) + " " + row.text + "\n"
                    : std::to_string(row.a) + " " + std::to_string(row.b) + " " + row.text + "\n";
  return text;
}
std::string SqlText(const std::vector<Row>& rows, bool records) {
  // One transaction around all the rows; without it SQLite would commit after each INSERT, and the
  // baseline would mostly measure commits.
  std::string text = "BEGIN TRANSACTION;\n";
  text += records ? "CREATE TABLE records(kind TEXT NOT NULL, key INTEGER NOT NULL, text TEXT NOT"
                    " NULL, PRIMARY KEY(kind, key)) WITHOUT ROWID;\n"
                  : "CREATE TABLE saved(section INTEGER NOT NULL, item INTEGER NOT NULL, value TEXT"
                    " NOT NULL, PRIMARY KEY(section, item)) WITHOUT ROWID;\n";
  for (const Row& row : rows) {
    std::string value = row.text;
    // SQL string literals do not interpret backslashes, so each two-character \t becomes one tab
    // here. The search resumes at at + 1, just past that tab. Item values hold no backslash and
    // pass unchanged.
    for (size_t at = value.find("\\t"); at != std::string::npos; at = value.find("\\t", at + 1))
      value.replace(at, 2, "\t");
    // The value goes between the quotes unescaped, which works only while the generated texts
    // contain no single quote.
    text += records ? "INSERT INTO records VALUES('relay_schedule'," + std::to_string(row.a) +
                          ",'" + value + "');\n"
                    : "INSERT INTO saved VALUES(" + std::to_string(row.a) + "," +
                          std::to_string(row.b) + ",'" + value + "');\n";
  }
  return text + "COMMIT;\n";
}

// The nanosecond part may be negative and the sum still holds: from 1.9 s to 2.1 s gives 1 - 0.8 =
// 0.2.
double Seconds(const timespec& start, const timespec& end) {
  return static_cast<double>(end.tv_sec - start.tv_sec) +
         static_cast<double>(end.tv_nsec - start.tv_nsec) * 1e-9;
}

// range(0): 0 items, 1 schedules; range(1): how many.
void BM_ToolImport(benchmark::State& state) {
  const bool records = state.range(0) != 0;
  const int count = static_cast<int>(state.range(1));
  const std::string files = MakeDir();
  const std::string input = files + "/export.txt";
  WriteFile(input, ExportText(records ? Schedules(count) : Items(count), records));
  for (auto _ : state) {
    // A new home for each iteration, so that no import meets the rows of the one before.
    const std::string home = MakeDir();
    timespec start, end;
    clock_gettime(CLOCK_MONOTONIC, &start);
    const int rc = Run({PS_TOOL_PATH, "--home", home, "import", input});
    clock_gettime(CLOCK_MONOTONIC, &end);
    state.SetIterationTime(Seconds(start, end));
    // Removed after the time is recorded and before rc is tested, so the removal is not timed and
    // a failed run leaves no home behind.
    Run({"/bin/rm", "-rf", home});
    if (rc != 0) return state.SkipWithError("phonesetting import failed");
  }
  Run({"/bin/rm", "-rf", files});
}

void BM_Sqlite3Restore(benchmark::State& state) {
  const std::string shell = FindSqliteShell();
  // Tested before any directory is made, so a skipped baseline leaves nothing to remove.
  if (shell.empty()) return state.SkipWithError("no sqlite3 shell (Debian's sqlite3): no baseline");
  const bool records = state.range(0) != 0;
  const int count = static_cast<int>(state.range(1));
  const std::string files = MakeDir();
  const std::string input = files + "/restore.sql";
  WriteFile(input, SqlText(records ? Schedules(count) : Items(count), records));
  for (auto _ : state) {
    const std::string home = MakeDir();
    timespec start, end;
    clock_gettime(CLOCK_MONOTONIC, &start);
    // Given a database path and no SQL argument, the shell reads its statements from standard
    // input. The database file is new, so CREATE TABLE cannot collide.
    const int rc = Run({shell, home + "/restored.db"}, input);
    clock_gettime(CLOCK_MONOTONIC, &end);
    state.SetIterationTime(Seconds(start, end));
    Run({"/bin/rm", "-rf", home});
    if (rc != 0) return state.SkipWithError("sqlite3 restore failed");
  }
  Run({"/bin/rm", "-rf", files});
}

// The arguments and UseManualTime become part of the reported name, as in
// BM_ToolImport/0/100000/manual_time. The loops must therefore call SetIterationTime on each pass.
BENCHMARK(BM_ToolImport)->Args({0, 100000})->Args({1, 1000})->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sqlite3Restore)->Args({0, 100000})->Args({1, 1000})->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // Both variables are settled before the first benchmark starts a process.
  unsetenv("PHONESETTING_STORE");
  setenv("PHONESETTING_LOG", "none", 1);
  UseRounds(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\n");
  // These names must match the registered ones exactly, so a changed count in Args has to be
  // changed here too.
  reporter.PrintRatio("import of 100,000 items vs sqlite3 restoring them",
                      "BM_ToolImport/0/100000/manual_time", "BM_Sqlite3Restore/0/100000/manual_time");
  reporter.PrintRatio("import of 1,000 relay schedules vs sqlite3 restoring them",
                      "BM_ToolImport/1/1000/manual_time", "BM_Sqlite3Restore/1/1000/manual_time");
  benchmark::Shutdown();
  return 0;
}
