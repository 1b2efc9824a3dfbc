// The crash soak: writers killed with SIGKILL at random moments while they set and save
// sections (and set decoy sections they never save), a `phonesetting watch` holding the store
// and sometimes killed too, and a power cycle of one of three kinds after every kill. After
// each power cycle every section must hold one whole save, the last completed one or the one
// in flight at the kill; decoys must be empty; and once seen, a section's answer may change
// only through a new save. In one cycle of four, one read, write or sync of the first writer
// fails (the store's I/O-error injection): a save that answered -1 is one in flight, and a
// save that answered 0 after a failed set of its section is a silently successful failure.
// Run by scripts/crash-soak; exits 1 when any check failed.
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "host/phonehost.h"
#include "host/store/backend.h"
#include "host/store/counting_vfs.h"
#include "platform/store.h"

namespace {

constexpr int kItems = 6;
// Each writer's own sections, and a decoy section it sets every generation but never saves.
struct WriterPlan {
  std::vector<int> sections;
  int decoy;
};
const WriterPlan kWriters[] = {{{0, 1, 2, 3}, 9}, {{4, 5}, 10}};

std::string ValueOf(int generation, int section, int item) {
  return "g" + std::to_string(generation) + "-s" + std::to_string(section) + "-i" +
         std::to_string(item) + "-" + std::string(300, static_cast<char>('a' + item));
}

struct Report {
  char kind;  // 'B' about to save, 'S' saved, 'F' the save (or the open) failed: no more
              // reports; 'X' saved although a set of the section had failed
  int section;
  int generation;
};

// A forked child; killed with SIGKILL when it goes out of scope still running.
struct Child {
  pid_t pid = -1;
  int from_child = -1;
  ~Child() {
    if (pid > 0) Kill();
    if (from_child >= 0) close(from_child);
  }
  int Kill() {
    kill(pid, SIGKILL);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    pid = -1;
    return WIFSIGNALED(status) ? -WTERMSIG(status) : WEXITSTATUS(status);
  }
  bool Receive(Report* report) {
    char* bytes = reinterpret_cast<char*>(report);
    size_t left = sizeof *report;
    while (left > 0) {
      ssize_t n = read(from_child, bytes, left);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      bytes += n;
      left -= static_cast<size_t>(n);
    }
    return true;
  }
};

// Writes a section's items and saves it, generation after generation, as a setter does: it
// goes on after a failed set and saves. Returns (after an 'F' report) once a save failed.
int WriterMain(const std::string& home, const WriterPlan& plan, int first_generation, int out,
               phonehost::store::FaultKind fault, long fault_at) {
  auto send = [out](char kind, int section, int generation) {
    Report report{kind, section, generation};
    return write(out, &report, sizeof report) == sizeof report;
  };
  if (fault_at > 0) phonehost::store::InjectFault(fault, fault_at);
  if (phonehost::UseSqliteStore(home) != 0) return send('F', -1, 0) ? 0 : 4;
  for (int generation = first_generation;; ++generation) {
    for (int item = 0; item < kItems; ++item)
      cfg_set_string(plan.decoy, item, ValueOf(generation, plan.decoy, item).c_str());
    for (int section : plan.sections) {
      bool set_failed = false;
      for (int item = 0; item < kItems; ++item)
        set_failed |=
            cfg_set_string(section, item, ValueOf(generation, section, item).c_str()) != 0;
      if (!send('B', section, generation)) return 4;
      if (cfg_save(section) != 0) return send('F', section, generation) ? 0 : 4;
      if (!send(set_failed ? 'X' : 'S', section, generation)) return 4;
    }
  }
}

std::unique_ptr<Child> StartWriter(const std::string& home, const WriterPlan& plan,
                                   int first_generation, phonehost::store::FaultKind fault,
                                   long fault_at) {
  int up[2];
  if (pipe(up) != 0) return nullptr;
  auto child = std::make_unique<Child>();
  child->pid = fork();
  if (child->pid == 0) {
    close(up[0]);
    _exit(WriterMain(home, plan, first_generation, up[1], fault, fault_at));
  }
  close(up[1]);
  child->from_child = up[0];
  return child;
}

// Runs the tool with `args` on `home`; its exit code, -1 when it did not exit.
int RunTool(const std::string& tool, const std::string& home, std::vector<std::string> args,
            pid_t* background = nullptr) {
  pid_t pid = fork();
  if (pid == 0) {
    int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 1);
    dup2(null, 2);
    setenv("PHONESETTING_HOME", home.c_str(), 1);
    setenv("PHONESETTING_STORE", "sqlite", 1);
    std::vector<char*> argv{const_cast<char*>(tool.c_str())};
    for (auto& arg : args) argv.push_back(&arg[0]);
    argv.push_back(nullptr);
    execv(tool.c_str(), argv.data());
    _exit(127);
  }
  if (background != nullptr) {
    *background = pid;
    return 0;
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

struct Tally {
  long cycles = 0, completed = 0, landed = 0, dropped = 0, torn = 0, mixed = 0, limbo = 0;
  long lost = 0;    // a section older than its last completed save
  long silent = 0;  // a save that answered 0 after a failed set of its section
  long faulted_cycles = 0, failed_saves = 0;
  long watch_kills = 0;
  long power_cycles[3] = {};
};

struct SectionState {
  int saved = 0;     // newest save known complete (0: none)
  int begun = 0;     // newest save begun
  int observed = 0;  // what the last check found (0: empty)
  bool touched = false;  // a save was begun since the last check
};

// Reads every section from `store` and checks it against what the writers reported.
void Check(phonehost::StoreBackend& store, std::map<int, SectionState>* sections, Tally* tally,
           const char* when, bool after_kill) {
  for (const WriterPlan& plan : kWriters) {
    if (!store.List(plan.decoy).empty()) {
      fprintf(stderr, "crash-soak: %s: decoy section %d holds unsaved values\n", when, plan.decoy);
      tally->mixed++;
    }
  }
  for (auto& [section, state] : *sections) {
    phonehost::StoreEntries entries;
    if (store.ListInto(section, &entries) != 0) {
      fprintf(stderr, "crash-soak: %s: section %d cannot be read\n", when, section);
      tally->torn++;
      continue;
    }
    int generation = 0;
    if (!entries.empty()) {
      if (sscanf(entries[0].second.c_str(), "g%d-", &generation) != 1) generation = -1;
      bool whole = entries.size() == static_cast<size_t>(kItems);
      for (const auto& entry : entries)
        whole &= entry.second == ValueOf(generation, section, entry.first.second);
      if (!whole) {
        fprintf(stderr, "crash-soak: %s: section %d is torn or mixed\n", when, section);
        tally->torn++;
        continue;
      }
    }
    if (!state.touched && generation != state.observed) {
      fprintf(stderr, "crash-soak: %s: section %d changed from g%d to g%d without a save\n", when,
              section, state.observed, generation);
      tally->limbo++;
    } else if (generation != state.saved && generation != state.begun) {
      fprintf(stderr, "crash-soak: %s: section %d holds g%d; saved g%d, begun g%d\n", when,
              section, generation, state.saved, state.begun);
      (generation < state.saved ? tally->lost : tally->mixed)++;
    } else if (after_kill && state.begun != state.saved) {
      (generation == state.begun ? tally->landed : tally->dropped)++;
    }
    state.saved = state.begun = state.observed = generation;
    state.touched = false;
  }
}

int Usage() {
  fprintf(stderr, "usage: crash_soak --cycles N --tool PATH [--seed S]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  long cycles = 0;
  std::string tool;
  unsigned seed = std::random_device{}();
  for (int i = 1; i + 1 < argc; i += 2) {
    if (strcmp(argv[i], "--cycles") == 0) cycles = atol(argv[i + 1]);
    else if (strcmp(argv[i], "--tool") == 0) tool = argv[i + 1];
    else if (strcmp(argv[i], "--seed") == 0) seed = static_cast<unsigned>(atol(argv[i + 1]));
    else return Usage();
  }
  if (cycles <= 0 || tool.empty() || argc % 2 == 0) return Usage();
  phonehost::SetLogLevel(phonehost::LogLevel::None);
  char pattern[] = "/tmp/phonesetting-soak-XXXXXX";
  if (mkdtemp(pattern) == nullptr) return 1;
  const std::string home = pattern;
  const std::string path = home + "/store.db";
  std::mt19937 random(seed);
  auto chance = [&](int one_in) { return std::uniform_int_distribution<int>(1, one_in)(random) == 1; };
  printf("crash-soak: %ld cycles, seed %u, store in %s\n", cycles, seed, home.c_str());

  std::map<int, SectionState> sections;
  for (const WriterPlan& plan : kWriters)
    for (int section : plan.sections) sections[section];
  Tally tally;
  pid_t watch = -1;
  RunTool(tool, home, {"watch"}, &watch);

  for (long cycle = 1; cycle <= cycles; ++cycle) {
    std::vector<std::unique_ptr<Child>> writers;
    // Now and then one file operation of the first writer fails.
    const bool faulted = chance(4);
    const auto fault = static_cast<phonehost::store::FaultKind>(
        std::uniform_int_distribution<int>(0, 2)(random));
    const long fault_at = faulted ? std::uniform_int_distribution<long>(1, 120)(random) : 0;
    tally.faulted_cycles += faulted;
    for (size_t w = 0; w < 2; ++w)
      writers.push_back(StartWriter(home, kWriters[w],
                                    static_cast<int>(cycle * 100 + w * 50 + 1) * 1000, fault,
                                    w == 0 ? fault_at : 0));
    // Let the first writer report a random number of times, then kill both at random moments.
    const int reports = std::uniform_int_distribution<int>(1, 24)(random);
    bool stopped_on_failure[2] = {false, false};
    auto note = [&](size_t writer, const Report& report) {
      if (report.kind == 'F') {  // a failed save is one in flight, as at a kill
        stopped_on_failure[writer] = true;
        tally.failed_saves += report.section >= 0;
        return;
      }
      SectionState& state = sections[report.section];
      if (report.kind == 'B') {
        state.begun = report.generation;
        state.touched = true;
        return;
      }
      if (report.kind == 'X') {
        fprintf(stderr, "crash-soak: section %d saved g%d although a set of it failed\n",
                report.section, report.generation);
        tally.silent++;
      }
      state.saved = report.generation;
      tally.completed++;
    };
    Report report;
    for (int i = 0; i < reports && writers[0]->Receive(&report); ++i) note(0, report);
    for (size_t w = 0; w < writers.size(); ++w) {
      usleep(std::uniform_int_distribution<unsigned>(0, 3000)(random));
      const int end = writers[w]->Kill();
      while (writers[w]->Receive(&report)) note(w, report);
      if (end != -SIGKILL && !(end == 0 && stopped_on_failure[w])) {
        fprintf(stderr, "crash-soak: a writer stopped by itself (%d)\n", end);
        tally.mixed++;
      }
    }
    writers.clear();
    if (chance(4)) {  // the holder dies too, now and then
      kill(watch, SIGKILL);
      waitpid(watch, nullptr, 0);
      tally.watch_kills++;
      RunTool(tool, home, {"watch"}, &watch);
    }

    // A power cycle: in this process, by the tool, or a reboot (a boot the live file is not of).
    const int kind = std::uniform_int_distribution<int>(0, 2)(random);
    tally.power_cycles[kind]++;
    std::unique_ptr<phonehost::StoreBackend> store;
    if (kind == 0) {
      store = phonehost::MakeSqliteBackend(path);
      if (store != nullptr && store->PowerCycle() != 0) store.reset();
    } else if (kind == 1) {
      if (RunTool(tool, home, {"powercycle"}) == 0) store = phonehost::MakeSqliteBackend(path);
    } else {
      store = phonehost::MakeSqliteBackend(path, "soak-boot-" + std::to_string(cycle));
    }
    if (store == nullptr) {
      fprintf(stderr, "crash-soak: cycle %ld: the power cycle failed\n", cycle);
      tally.torn++;
      break;
    }
    Check(*store, &sections, &tally, "after the kill", true);
    store.reset();
    // With no writer left, a second look (after the holder maybe went) must agree.
    if (chance(3)) {
      kill(watch, SIGKILL);
      waitpid(watch, nullptr, 0);
      tally.watch_kills++;
      store = phonehost::MakeSqliteBackend(path, "soak-again-" + std::to_string(cycle));
      if (store != nullptr) Check(*store, &sections, &tally, "on a second look", false);
      store.reset();
      RunTool(tool, home, {"watch"}, &watch);
    }
    tally.cycles = cycle;
  }
  kill(watch, SIGKILL);
  waitpid(watch, nullptr, 0);
  std::filesystem::remove_all(home);

  printf("crash-soak: cycles %ld; saves completed %ld; saves in flight at a kill or failed: "
         "landed %ld, dropped %ld; I/O faults in %ld cycles, %ld saves failed; lost %ld, "
         "torn %ld, mixed %ld, limbo %ld, silently-successful failures %ld; watch killed %ld "
         "times; power cycles: in process %ld, by the tool %ld, reboots %ld\n",
         tally.cycles, tally.completed, tally.landed, tally.dropped, tally.faulted_cycles,
         tally.failed_saves, tally.lost, tally.torn, tally.mixed, tally.limbo, tally.silent,
         tally.watch_kills, tally.power_cycles[0], tally.power_cycles[1], tally.power_cycles[2]);
  return tally.lost + tally.torn + tally.mixed + tally.limbo + tally.silent == 0 &&
                 tally.cycles == cycles
             ? 0
             : 1;
}
