// Progress of a download that waits: with the length the server declared, the percent, the
// total, the rate and the time left; a bar redrawn on a terminal, one plain line a step
// elsewhere.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <regex>
#include <string>
#include <thread>

#include "tests/integration/transfer/LoopbackServer.h"
#include "tests/support/ReferenceFile.h"
#include "tests/support/ToolRunner.h"

namespace {

constexpr size_t kSize = 4 * 1024 * 1024;

class ProgressTest : public ::testing::Test {
 protected:
  std::string Path(const std::string& name) const { return files_.path() + "/" + name; }
  LoopbackServer server_;
  TempDir home_;
  TempDir files_;
};

// Waits (bounded) until `done` holds.
template <class Done>
void WaitUntil(Done done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!done() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

// With the declared length, tenths of it; without (a chunked body), each MiB and the rate.
TEST_F(ProgressTest, OffATerminalOnePlainLineAStep) {
  const struct {
    const char* route;
    const char* half_line;  // the line once half has come
    const char* lines;      // every line the run may print
  } cases[] = {
      {"/sizedhalf/a/", "download: 50% of 4.0 MiB (",
       "(download: (10|20|30|40|50|60|70|80|90|100)% of 4\\.0 MiB "
       "\\([0-9.]+ [KMG]?i?B/s, [0-9:]+ left\\)\n)+"},
      {"/half/b/", "download: 2.0 MiB (",
       "(download: [1234]\\.0 MiB \\([0-9.]+ [KMG]?i?B/s\\)\n)+"},
  };
  for (const auto& c : cases) {
    const std::string name = std::string(c.route).substr(std::string(c.route).size() - 2, 1);
    const std::string errors = Path("stderr");
    ToolResult r{};
    std::thread tool([&] {
      r = RunToolWith(home_.path(),
                      {"download", "add", server_.Url(c.route + std::to_string(kSize)), Path(name)},
                      "", [&errors] {
                        const int fd = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
                        dup2(fd, 2);
                      });
    });
    WaitUntil([&] { return FileText(errors).find(c.half_line) != std::string::npos; });
    server_.Release(name);
    tool.join();
    EXPECT_EQ(0, r.exit_code) << c.route;
    EXPECT_EQ("finished " + Path(name) + " (4194304 bytes)\n", r.out);
    const std::string lines = FileText(errors);
    EXPECT_NE(std::string::npos, lines.find(c.half_line)) << lines;
    // One line a step, nothing else.
    EXPECT_TRUE(std::regex_match(lines, std::regex(c.lines))) << lines;
  }
}

TEST_F(ProgressTest, OnATerminalABarWithTotalPercentRateAndTimeLeft) {
  int master = -1;
  const std::string url = server_.Url("/sizedhalf/b/" + std::to_string(kSize));
  const pid_t child = forkpty(&master, nullptr, nullptr, nullptr);
  ASSERT_GE(child, 0);
  if (child == 0) {
    setenv("PHONESETTING_HOME", home_.path().c_str(), 1);
    setenv("PHONESETTING_STORE", "sqlite", 1);
    execl(PS_TOOL_PATH, PS_TOOL_PATH, "download", "add", url.c_str(), Path("b").c_str(),
          static_cast<char*>(nullptr));
    _exit(127);
  }
  std::string screen;
  const std::regex bar(
      "  50% \\[###############...............\\] 2\\.0 MiB of 4\\.0 MiB  "
      "[0-9.]+ [KMG]?i?B/s  [0-9:-]+ left");
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  bool released = false;
  while (std::chrono::steady_clock::now() < deadline) {
    if (!released && std::regex_search(screen, bar)) {
      server_.Release("b");
      released = true;
    }
    pollfd waiting{master, POLLIN, 0};
    if (poll(&waiting, 1, 100) <= 0) continue;
    char buffer[4096];
    const ssize_t n = read(master, buffer, sizeof buffer);
    if (n <= 0) break;
    screen.append(buffer, static_cast<size_t>(n));
  }
  // A bar that never showed still lets the download end, so the test fails instead of hanging.
  if (!released) server_.Release("b");
  int status = 0;
  waitpid(child, &status, 0);
  close(master);
  EXPECT_TRUE(released) << screen;
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << screen;
  EXPECT_NE(std::string::npos, screen.find("finished " + Path("b") + " (4194304 bytes)")) << screen;
}

}  // namespace
