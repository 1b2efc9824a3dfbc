// The shell on a terminal (a pseudo-terminal here): lines are edited with a history that the
// next session recalls, kept in the store's home readable by its owner only. Off a terminal
// the shell reads plain lines and keeps no history.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/ToolRunner.h"

namespace {

constexpr const char kPrompt[] = "phonesetting> ";

// Reads the terminal's output until `want` appears after `*from` (or the tool closes the
// terminal); false after 30 s of silence, so a hung tool fails the test instead of hanging it.
bool ReadUntil(int master, std::string* seen, size_t* from, const std::string& want) {
  while (true) {
    const size_t at = want.empty() ? std::string::npos : seen->find(want, *from);
    if (at != std::string::npos) {
      *from = at + want.size();
      return true;
    }
    pollfd ready = {master, POLLIN, 0};
    if (poll(&ready, 1, 30000) <= 0) return false;
    char buffer[512];
    const ssize_t n = read(master, buffer, sizeof(buffer));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return want.empty();  // EIO once the tool has gone
    seen->append(buffer, static_cast<size_t>(n));
  }
}

// Runs `phonesetting shell` on a pseudo-terminal, typing each of `keys` (a line's keys and
// its Return) at a prompt, then "exit"; the tool's exit status, -1 if it did not end well.
int ShellOnTerminal(const std::string& home, const std::vector<std::string>& keys,
                    std::string* screen) {
  int master = -1;
  const pid_t child = forkpty(&master, nullptr, nullptr, nullptr);
  if (child < 0) return -1;
  if (child == 0) {
    setenv("PHONESETTING_HOME", home.c_str(), 1);
    setenv("PHONESETTING_STORE", "sqlite", 1);
    setenv("PHONESETTING_LOG", "none", 1);
    setenv("TERM", "vt100", 1);
    setenv("HOME", home.c_str(), 1);  // no ~/.editrc of the person running the tests
    execl(PS_TOOL_PATH, PS_TOOL_PATH, "shell", static_cast<char*>(nullptr));
    _exit(127);
  }
  size_t from = 0;
  bool ok = true;
  std::vector<std::string> typed = keys;
  typed.push_back("exit\r");
  for (const std::string& line : typed) {
    ok = ok && ReadUntil(master, screen, &from, kPrompt);
    if (ok) ok = write(master, line.data(), line.size()) == static_cast<ssize_t>(line.size());
  }
  ok = ok && ReadUntil(master, screen, &from, "");
  if (!ok) kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  close(master);
  return ok && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string Get(const std::string& home, const std::string& item) {
  return RunTool(home, {"get", "77", item}).out;
}

TEST(ShellHistoryTest, NextSessionRecallsTheLastLineAndTheFileIsPrivate) {
#ifndef PS_TOOL_EDITS_LINES
  GTEST_SKIP() << "the tool was built without libedit: no line editing, no history";
#endif
  TempDir home;
  const std::string file = home.path() + "/shell_history";
  // An older file readable by all is narrowed to its owner.
  ASSERT_EQ(0, RunTool(home.path(), {"set", "77", "9", "x"}).exit_code);
  std::ofstream(file) << "";
  ASSERT_EQ(0, chmod(file.c_str(), 0644));

  std::string screen;
  ASSERT_EQ(0, ShellOnTerminal(home.path(), {"set 77 1 from-history\r"}, &screen)) << screen;
  EXPECT_EQ("from-history\n", Get(home.path(), "1"));
  struct stat info;
  ASSERT_EQ(0, stat(file.c_str(), &info));
  EXPECT_EQ(0600u, info.st_mode & 0777);
  std::stringstream text;
  text << std::ifstream(file).rdbuf();
  EXPECT_NE(std::string::npos, text.str().find("from-history")) << text.str();

  // Ctrl-P twice goes back past that session's "exit" to its set; Return runs it again.
  ASSERT_EQ(0, RunTool(home.path(), {"set", "77", "1", "other"}).exit_code);
  screen.clear();
  ASSERT_EQ(0, ShellOnTerminal(home.path(), {"\x10\x10\r"}, &screen)) << screen;
  EXPECT_EQ("from-history\n", Get(home.path(), "1")) << screen;
}

// Lines from a pipe: read as they come, no history written.
TEST(ShellHistoryTest, NoHistoryOffATerminal) {
  TempDir home;
  const ToolResult r = RunTool(home.path(), {"shell"}, "set 77 1 piped\n");
  ASSERT_EQ(0, r.exit_code) << r.err;
  EXPECT_EQ("piped\n", Get(home.path(), "1"));
  EXPECT_NE(0, access((home.path() + "/shell_history").c_str(), F_OK));
}

}  // namespace

namespace {

// Tab completes verbs, sub-verbs and field names from the command table, as the bash
// completion does; an ambiguous word lists what it may become.
TEST(ShellCompletionTest, TabCompletesVerbsAndFields) {
#ifndef PS_TOOL_EDITS_LINES
  GTEST_SKIP() << "the tool was built without libedit: no line editing, no completion";
#endif
  TempDir home;
  std::string screen;
  ASSERT_EQ(0, ShellOnTerminal(home.path(),
                               {"reset-to-f\t--yes\r", "account set 0 server_1_po\t5070\r",
                                "lan\t-status sh\t\r"},
                               &screen))
      << screen;
  // The verb completed, then its one word ran.
  EXPECT_NE(std::string::npos, screen.find("settings reset to the factory defaults")) << screen;
  EXPECT_NE(std::string::npos, screen.find("lan  lan-live  lan-status  language  ")) << screen;
  EXPECT_NE(std::string::npos, screen.find("subnet_mask=")) << screen;  // lan-status show ran
  // The field completed: the value landed in server_1_port.
  EXPECT_NE(std::string::npos, RunTool(home.path(), {"account", "show", "0"}).out.find("5070"));
}

}  // namespace
