// `watch` in one process shows the store changes other processes make (raw set, save, reset,
// record lists, relay drives, power cycle), in text and with --json, nothing for a read-only
// verb, and how many notices it missed when it fell behind.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/ToolRunner.h"

namespace {

std::string Reference(const std::string& name) {
  std::ifstream in(std::string(PS_SOURCE_DIR) + "/tests/cli/store/" + name);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

bool HasWatcherSocket(const std::string& home) {
  bool found = false;
  if (DIR* dir = opendir((home + "/bus").c_str())) {
    while (const dirent* entry = readdir(dir)) {
      const std::string name = entry->d_name;
      if (name.size() > 5 && name.compare(name.size() - 5, 5, ".sock") == 0) found = true;
    }
    closedir(dir);
  }
  return found;
}

// A `phonesetting watch` of its own; stopped with SIGINT and reaped however the test ends.
class Watcher {
 public:
  Watcher(const std::string& home, bool json) {
    int out[2];
    if (pipe(out) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(out[1], 1);
      close(out[0]);
      close(out[1]);
      setenv("PHONESETTING_HOME", home.c_str(), 1);
      setenv("PHONESETTING_STORE", "sqlite", 1);
      if (json)
        execl(PS_TOOL_PATH, PS_TOOL_PATH, "--json", "watch", static_cast<char*>(nullptr));
      else
        execl(PS_TOOL_PATH, PS_TOOL_PATH, "watch", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(out[1]);
    fd_ = out[0];
  }
  ~Watcher() {
    Stop();
    if (fd_ >= 0) close(fd_);
  }

  bool started() const { return pid_ > 0 && fd_ >= 0; }

  // Reads until `last` has been printed or the bound runs out; returns all it printed.
  std::string ReadUntil(const std::string& last) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (seen_.find(last) == std::string::npos && std::chrono::steady_clock::now() < deadline) {
      pollfd waiting{fd_, POLLIN, 0};
      if (poll(&waiting, 1, 200) <= 0) continue;
      char buffer[512];
      const ssize_t n = read(fd_, buffer, sizeof buffer);
      if (n <= 0) break;
      seen_.append(buffer, static_cast<size_t>(n));
    }
    return seen_;
  }

  // Reads what arrives within one short wait; returns all it printed.
  std::string ReadSome() {
    pollfd waiting{fd_, POLLIN, 0};
    if (poll(&waiting, 1, 200) > 0) {
      char buffer[512];
      const ssize_t n = read(fd_, buffer, sizeof buffer);
      if (n > 0) seen_.append(buffer, static_cast<size_t>(n));
    }
    return seen_;
  }

  // The exit status of the stopped watcher, -1 when it did not exit normally.
  int Stop() {
    if (pid_ <= 0) return status_;
    kill(pid_, SIGINT);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return status_;
  }

 private:
  pid_t pid_ = -1;
  int fd_ = -1;
  int status_ = -1;
  std::string seen_;
};

// Waits (bounded) until the watcher has bound its socket, so that nothing made later is missed.
bool WaitForSocket(const std::string& home) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!HasWatcherSocket(home)) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    poll(nullptr, 0, 10);
  }
  return true;
}

// What another process does while the watcher runs; the `get` must show nothing.
void MakeChanges(const std::string& home) {
  const std::vector<std::vector<std::string>> steps = {
      {"set", "17", "2", "192.0.2.20"},
      {"set", "17", "3", "two\nlines"},
      {"get", "17", "2"},
      {"save", "17"},
      {"reset", "17", "3"},
      {"schedule", "add", "3", "type=weekly", "days=12345", "time=09:00-18:00"},
      {"holiday", "add", "2025-12-25"},
      {"doorkey", "pin", "add", "7", "code=1234"},
      {"doorkey", "pin", "delete", "7"},
      {"dialrule", "now", "add", "rule=9xx"},
      {"relay", "open", "A"},
      {"powercycle"},
  };
  for (const auto& step : steps) EXPECT_EQ(0, RunTool(home, step).exit_code) << step[0];
}

class WatchStoreTest : public ::testing::TestWithParam<bool> {
 protected:
  TempDir home_;
};

TEST_P(WatchStoreTest, ShowsTheChangesOfAnotherProcess) {
  const bool json = GetParam();
  // Opens the store once so that the home exists before the watcher binds in it.
  ASSERT_EQ(0, RunTool(home_.path(), {"set", "1", "1", "x"}).exit_code);
  Watcher watcher(home_.path(), json);
  ASSERT_TRUE(watcher.started());
  ASSERT_TRUE(WaitForSocket(home_.path()));
  MakeChanges(home_.path());
  const std::string seen = watcher.ReadUntil(json ? "{\"change\":\"power cycle\"}\n" : "power cycle\n");
  EXPECT_EQ(0, watcher.Stop());
  EXPECT_EQ(Reference(json ? "watch_changes_json.expected" : "watch_changes.expected"), seen);
}

// A watcher that falls behind says how many notices it missed, in its own output: every
// change is either shown or counted.
TEST(WatchBehind, AWatcherThatFallsBehindSaysHowManyItMissed) {
  TempDir home;
  ASSERT_EQ(0, RunTool(home.path(), {"set", "1", "1", "x"}).exit_code);
  Watcher watcher(home.path(), false);
  ASSERT_TRUE(watcher.started());
  ASSERT_TRUE(WaitForSocket(home.path()));
  // Nobody reads the watcher's output meanwhile: its pipe fills, then its socket.
  const int kSets = 400;
  std::string lines;
  for (int i = 0; i < kSets; ++i) lines += "set 5 1 " + std::string(4000, 'v') + "\n";
  ASSERT_EQ(0, RunTool(home.path(), {"shell"}, lines).exit_code);
  ASSERT_EQ(0, RunTool(home.path(), {"set", "5", "1", "end"}).exit_code);
  std::string seen;
  auto accounted = [&seen]() {
    long shown = 0, missed = 0;
    // Whole lines only: a line still arriving is counted once it has ended.
    std::istringstream text(seen.substr(0, seen.rfind('\n') + 1));
    for (std::string line; std::getline(text, line);) {
      if (line.rfind("set 5 1 ", 0) == 0) ++shown;
      if (line.rfind("missed ", 0) == 0) missed += std::stol(line.substr(7));
    }
    return std::make_pair(shown, missed);
  };
  // Read now: the watcher catches up, and shows or counts the last set too.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (accounted().first + accounted().second < kSets + 1 &&
         std::chrono::steady_clock::now() < deadline)
    seen = watcher.ReadSome();
  EXPECT_GT(accounted().second, 0) << "no notice was missed; the test did not stall the watcher";
  EXPECT_EQ(kSets + 1, accounted().first + accounted().second);
  EXPECT_NE(std::string::npos, seen.find(": this watcher fell behind\n"));  // "1 notice" too
}

INSTANTIATE_TEST_SUITE_P(TextAndJson, WatchStoreTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "Json" : "Text";
                         });

}  // namespace
