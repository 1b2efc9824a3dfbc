// The I/O-error sweep: each common verb (set, save, record set, import, powercycle, show) is
// run by the real tool once for every read, write and sync position of its run, with that one
// file operation failing. Whatever fails, the tool either does the whole of what it was asked
// (exit 0) or says so (exit 1, ending on a "phonesetting:" line); no saved section is torn or
// lost, and no unsaved change dies unless a power cycle was asked for.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "host/phonehost.h"
#include "platform/store.h"
#include "tests/support/ToolRunner.h"

namespace {

// (section, item) -> value
using Area = std::map<std::pair<int, int>, std::string>;

struct Snapshot {
  Area live;
  Area saved;
};

// What the store holds, read by this process with no fault armed.
bool Read(const std::string& home, Snapshot* snapshot) {
  if (phonehost::UseSqliteStore(home) != 0) return false;
  std::vector<phonehost::StoreEntry> live, saved;
  const bool ok = phonehost::ListLive(-1, &live) == phonehost::StoreStatus::kOk &&
                  phonehost::ListSaved(-1, &saved) == phonehost::StoreStatus::kOk;
  snapshot->live.clear();
  snapshot->saved.clear();
  for (const auto& entry : live) snapshot->live[{entry.section, entry.item}] = entry.value;
  for (const auto& entry : saved) snapshot->saved[{entry.section, entry.item}] = entry.value;
  phonehost::UseMemoryStore("");
  return ok;
}

// One section of an area.
Area Section(const Area& area, int section) {
  Area part;
  for (const auto& entry : area)
    if (entry.first.first == section) part.insert(entry);
  return part;
}

// Saved: 2 = base-0..5, 17 = user1/secret1, 19/1 = keep. Live besides: 2 = next-0..5 and
// 23/1..3 = elsewhere and two long values, all unsaved.
void MakeBase(const std::string& home) {
  ASSERT_EQ(0, phonehost::UseSqliteStore(home));
  for (int item = 0; item < 6; ++item)
    ASSERT_EQ(0, cfg_set_string(2, item, ("base-" + std::to_string(item)).c_str()));
  ASSERT_EQ(0, cfg_set_string(17, 16, "user1"));
  ASSERT_EQ(0, cfg_set_string(17, 17, "secret1"));
  ASSERT_EQ(0, cfg_set_string(19, 1, "keep"));
  for (int section : {2, 17, 19}) ASSERT_EQ(0, cfg_save(section));
  for (int item = 0; item < 6; ++item)
    ASSERT_EQ(0, cfg_set_string(2, item, ("next-" + std::to_string(item)).c_str()));
  ASSERT_EQ(0, cfg_set_string(23, 1, "elsewhere"));
  // Values longer than a page live in overflow pages, which a check reads on their own.
  ASSERT_EQ(0, cfg_set_string(23, 2, std::string(3000, 'o').c_str()));
  ASSERT_EQ(0, cfg_set_string(23, 3, std::string(9000, 'p').c_str()));
  ASSERT_EQ(0, phonehost::UseMemoryStore(""));
}

// The base, last written by a process that died holding it: its live WAL is still there, and
// the next opener checks the whole live file.
void LeaveOpen(const std::string& home) {
  int done[2];
  ASSERT_EQ(0, pipe(done));
  const pid_t writer = fork();
  if (writer == 0) {
    if (phonehost::UseSqliteStore(home) != 0 || cfg_set_string(23, 4, "killed writer") != 0)
      _exit(1);
    char byte = 'd';
    if (write(done[1], &byte, 1) != 1) _exit(1);
    pause();
    _exit(0);
  }
  close(done[1]);
  char byte = 0;
  EXPECT_EQ(1, read(done[0], &byte, 1));
  close(done[0]);
  kill(writer, SIGKILL);
  waitpid(writer, nullptr, 0);
  ASSERT_TRUE(std::filesystem::exists(home + "/store.live.db-wal"));
}

struct Verb {
  const char* name;
  std::vector<std::string> args;
  std::string input;
  int target;  // the section whose saved state the verb may change; -1 none
  // The saved target and the live area once the verb has done all it was asked.
  std::function<void(const Snapshot& before, Snapshot* after)> effect;
  std::string out;  // what a successful run prints, when it matters
};

std::vector<Verb> Verbs() {
  return {
      {"set", {"set", "19", "3", "on"}, "", -1,
       [](const Snapshot&, Snapshot* after) { after->live[{19, 3}] = "on"; }, ""},
      {"save", {"save", "2"}, "", 2,
       [](const Snapshot& before, Snapshot* after) {
         for (const auto& entry : Section(before.live, 2)) after->saved[entry.first] = entry.second;
       }, ""},
      {"record set", {"pppoe", "set", "text_16=user2", "text_17=secret2"}, "", 17,
       [](const Snapshot&, Snapshot* after) {
         for (Area* area : {&after->live, &after->saved}) {
           (*area)[{17, 1}] = "1";  // the setter's connection type: PPPoE
           (*area)[{17, 16}] = "user2";
           (*area)[{17, 17}] = "secret2";
         }
       }, ""},
      {"import", {"import"}, "21 1 imported-1\n21 2 imported-2\n", 21,
       [](const Snapshot&, Snapshot* after) {
         for (Area* area : {&after->live, &after->saved}) {
           (*area)[{21, 1}] = "imported-1";
           (*area)[{21, 2}] = "imported-2";
         }
       }, ""},
      {"powercycle", {"powercycle"}, "", -1,
       [](const Snapshot& before, Snapshot* after) { after->live = before.saved; }, ""},
      {"show", {"show", "2"}, "", -1, [](const Snapshot&, Snapshot*) {},
       "2.0=next-0\n2.1=next-1\n2.2=next-2\n2.3=next-3\n2.4=next-4\n2.5=next-5\n"},
  };
}

// A failed verb ends with the tool's own line.
bool EndsWithToolLine(const std::string& err) {
  if (err.empty() || err.back() != '\n') return false;
  const size_t start = err.rfind('\n', err.size() - 2);
  return err.compare(start == std::string::npos ? 0 : start + 1, 14, "phonesetting: ") == 0;
}

struct Tally {
  int runs = 0;
  int lost = 0;
  int torn = 0;
  int silent = 0;   // exit 0 without the whole effect
  int unclear = 0;  // a failure without its line, or an exit other than 0 and 1
};

// Sweeps every verb over every position on one base store.
void Sweep(bool left_open, Tally* tally_out) {
  Tally& tally = *tally_out;
  SCOPED_TRACE(left_open ? "left open" : "closed");
  TempDir base;
  MakeBase(base.path());
  if (left_open) LeaveOpen(base.path());
  // Read from a copy: reading the base would close it.
  Snapshot before;
  {
    TempDir copy;
    for (const auto& file : std::filesystem::directory_iterator(base.path()))
      std::filesystem::copy(file.path(), copy.path() + "/" + file.path().filename().string());
    ASSERT_TRUE(Read(copy.path(), &before));
  }
  for (const Verb& verb : Verbs()) {
    Snapshot done = before;
    verb.effect(before, &done);
    for (const char* kind : {"read", "write", "sync"}) {
      int positions = 0;
      for (int nth = 1; nth < 400; ++nth) {
        const std::string where = std::string(verb.name) + ", " + kind + " " + std::to_string(nth);
        SCOPED_TRACE(where);
        TempDir home;
        for (const auto& file : std::filesystem::directory_iterator(base.path()))
          std::filesystem::copy(file.path(), home.path() + "/" + file.path().filename().string());
        const std::string report = home.path() + "/faults";
        const std::string fault = std::string(kind) + " " + std::to_string(nth);
        std::vector<std::string> argv = verb.args;
        const ToolResult result = RunToolWith(home.path(), verb.args, verb.input, [&] {
          setenv("PS_FAULT", fault.c_str(), 1);
          setenv("PS_FAULT_REPORT", report.c_str(), 1);
          std::vector<char*> words{const_cast<char*>("phonesetting")};
          for (std::string& arg : argv) words.push_back(arg.data());
          words.push_back(nullptr);
          execv(PS_FAULT_LAUNCHER, words.data());
        });
        long struck = -1;
        std::ifstream(report) >> struck;
        if (struck == 0) break;  // past the verb's last operation of this kind
        ++positions;
        ++tally.runs;
        Snapshot after;
        ASSERT_TRUE(Read(home.path(), &after)) << "the store does not open after the run";
        const bool failed = result.exit_code != 0;
        if (result.exit_code != 0 && result.exit_code != 1) {
          ++tally.unclear;
          ADD_FAILURE() << "exit " << result.exit_code << ": " << result.err;
        } else if (failed && !EndsWithToolLine(result.err)) {
          ++tally.unclear;
          ADD_FAILURE() << "failed without ending on a line of its own: " << result.err;
        }
        if (!failed && (after.live != done.live || after.saved != done.saved ||
                        (!verb.out.empty() && result.out != verb.out))) {
          ++tally.silent;
          ADD_FAILURE() << "exit 0 without the whole effect: " << result.err;
        }
        // Saved sections: as before, or (the target) whole as asked.
        for (int section : {2, 17, 19, 21, 23}) {
          const Area now = Section(after.saved, section);
          if (now == Section(before.saved, section)) continue;
          if (section == verb.target && now == Section(done.saved, section)) continue;
          if (section == verb.target) {
            ++tally.torn;
            std::string shown;
            for (const auto& entry : now)
              shown += " " + std::to_string(entry.first.second) + "=" + entry.second;
            ADD_FAILURE() << "section " << section << " saved torn:" << shown;
          } else {
            ++tally.lost;
            ADD_FAILURE() << "saved section " << section << " changed";
          }
        }
        // Unsaved changes die only by a power cycle that was asked for.
        const bool reset = std::string(verb.name) == "powercycle" && after.live == done.live;
        if (!reset && (Section(after.live, 23) != Section(before.live, 23) ||
                       Section(after.live, 2) != Section(before.live, 2))) {
          ++tally.lost;
          ADD_FAILURE() << "unsaved changes lost";
        }
      }
      // Every verb reads; show writes nothing.
      if (std::string(kind) == "read") {
        EXPECT_GT(positions, 0) << verb.name;
      }
      // (A store left open is checkpointed by the last one to close it, show too.)
      if (std::string(verb.name) == "show" && std::string(kind) != "read" && !left_open) {
        EXPECT_EQ(0, positions) << "show " << kind << "s";
      }
    }
  }
}

TEST(StoreFaultSweep, EveryReadWriteAndSyncOfTheCommonVerbsFailsCleanlyOrNotAtAll) {
#ifdef PS_CROSS_BUILD
  GTEST_SKIP() << "the sweep runs the tool as a native process";
#endif
  Tally tally;
  Sweep(false, &tally);
  Sweep(true, &tally);
  printf("sweep: %d runs, %d lost, %d torn, %d silently-successful failures, %d unclear\n",
         tally.runs, tally.lost, tally.torn, tally.silent, tally.unclear);
  EXPECT_GT(tally.runs, 100);
}

}  // namespace

namespace {

// The record's first write fails: the tool says that nothing was saved, and what to do.
TEST(StoreFaultSweep, ARecordWhoseSetFailedIsNotSavedAndTheToolSaysWhatToDo) {
#ifdef PS_CROSS_BUILD
  GTEST_SKIP() << "the tool runs as a native process";
#endif
  TempDir home;
  MakeBase(home.path());
  const std::vector<std::string> args = {"phonesetting", "pppoe", "set", "text_16=user2",
                                         "text_17=secret2"};
  const ToolResult result = RunToolWith(home.path(), {}, "", [&] {
    setenv("PS_FAULT", "write 1", 1);
    std::vector<char*> words;
    for (const std::string& arg : args) words.push_back(const_cast<char*>(arg.c_str()));
    words.push_back(nullptr);
    execv(PS_FAULT_LAUNCHER, words.data());
  });
  EXPECT_EQ(1, result.exit_code);
  EXPECT_EQ("phonesetting: the store failed: section 17 not saved: setting item 16 failed since"
            " its last save; set it again, or revert section 17\n",
            result.err);
  Snapshot after;
  ASSERT_TRUE(Read(home.path(), &after));
  EXPECT_EQ("user1", after.saved[std::make_pair(17, 16)]);
  EXPECT_EQ("secret1", after.saved[std::make_pair(17, 17)]);
  // As it says: set again, it is saved whole.
  EXPECT_EQ(0,
            RunTool(home.path(), {"pppoe", "set", "text_16=user2", "text_17=secret2"}).exit_code);
  ASSERT_TRUE(Read(home.path(), &after));
  EXPECT_EQ("user2", after.saved[std::make_pair(17, 16)]);
  EXPECT_EQ("secret2", after.saved[std::make_pair(17, 17)]);
}

}  // namespace

namespace {

// The record's first write fails in one run; a later, separate run that saves the section
// is refused as well, and after a power cycle the old record answers whole.
TEST(StoreFaultSweep, ARecordWhoseSetFailedIsNotSavedByAnotherRunEither) {
#ifdef PS_CROSS_BUILD
  GTEST_SKIP() << "the tool runs as a native process";
#endif
  const std::string refused =
      "phonesetting: saving section 17 failed: section 17 not saved: setting item 16 failed"
      " since its last save; set it again, or revert section 17\n";
  const std::vector<std::vector<std::string>> saves = {{"save", "17"}, {"save"}};
  for (const auto& save : saves) {
    SCOPED_TRACE(save.size() == 1 ? "save" : "save 17");
    TempDir home;
    MakeBase(home.path());
    const std::vector<std::string> args = {"phonesetting", "pppoe", "set", "text_16=user2",
                                           "text_17=secret2"};
    const ToolResult set = RunToolWith(home.path(), {}, "", [&] {
      setenv("PS_FAULT", "write 1", 1);
      std::vector<char*> words;
      for (const std::string& arg : args) words.push_back(const_cast<char*>(arg.c_str()));
      words.push_back(nullptr);
      execv(PS_FAULT_LAUNCHER, words.data());
    });
    ASSERT_EQ(1, set.exit_code) << set.err;
    const ToolResult later = RunTool(home.path(), save);
    EXPECT_EQ(1, later.exit_code);
    EXPECT_EQ(refused, later.err);
    ASSERT_EQ(0, RunTool(home.path(), {"powercycle"}).exit_code);
    EXPECT_EQ("user1\n", RunTool(home.path(), {"get", "17", "16"}).out);
    EXPECT_EQ("secret1\n", RunTool(home.path(), {"get", "17", "17", "--reveal"}).out);
    // The power cycle let go of the mark: the section saves again.
    EXPECT_EQ(0, RunTool(home.path(), {"save", "17"}).exit_code);
  }
}

}  // namespace
