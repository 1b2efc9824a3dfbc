// A shell's end with downloads still running: it waits for them (one line says so), or with
// --no-wait names what it abandons and exits 1. Nothing is lost without a word.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "tests/integration/transfer/LoopbackServer.h"
#include "tests/support/ReferenceFile.h"
#include "tests/support/ToolRunner.h"

namespace {

class ShellEndTest : public ::testing::Test {
 protected:
  std::string Path(const std::string& name) const { return files_.path() + "/" + name; }
  LoopbackServer server_;
  TempDir home_;
  TempDir files_;
};

TEST_F(ShellEndTest, WaitsForADownloadStillRunning) {
  const std::string errors = Path("stderr");
  ToolResult r{};
  // The tool's stderr goes to a file, so that the held answer is let go only once the shell
  // has said that it waits.
  std::thread tool([&] {
    r = RunToolWith(home_.path(), {"shell"},
                    "download add " + server_.Url("/held/a") + " " + Path("a") + " --no-wait\n",
                    [&errors] {
                      const int fd = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
                      dup2(fd, 2);
                    });
  });
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (FileText(errors).find("waiting for") == std::string::npos &&
         std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  server_.Release("a");
  tool.join();
  EXPECT_EQ(0, r.exit_code);
  EXPECT_EQ("phonesetting: waiting for 1 task still running (shell --no-wait would abandon them)\n",
            FileText(errors));
  EXPECT_EQ("held a", FileText(Path("a")));
}

TEST_F(ShellEndTest, NoWaitNamesWhatItAbandonsAndExitsOne) {
  const std::string url = server_.Url("/held/b");
  ToolResult r = RunTool(home_.path(), {"shell", "--no-wait"},
                         "download add " + url + " " + Path("b") + " --no-wait\n");
  server_.Release("b");
  EXPECT_EQ(1, r.exit_code);
  EXPECT_EQ("phonesetting: abandoned: download of " + url + " -> " + Path("b") + "\n", r.err);
  EXPECT_EQ("", FileText(Path("b")));
}

// Nothing running: the shell ends at once, with the status of its last line.
TEST_F(ShellEndTest, NothingRunningEndsQuietly) {
  ToolResult r =
      RunTool(home_.path(), {"shell", "--no-wait"},
              "download add " + server_.Url("/bytes/10") + " " + Path("c") + " --wait\n");
  EXPECT_EQ(0, r.exit_code) << r.err;
  EXPECT_EQ("", r.err);
}

}  // namespace
