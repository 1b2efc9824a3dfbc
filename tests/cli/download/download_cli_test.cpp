// `phonesetting download` as a person uses it: one-shot waits, bad input, a shell session.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "tests/integration/transfer/LoopbackServer.h"
#include "tests/support/ReferenceFile.h"
#include "tests/support/ToolRunner.h"

namespace {

class DownloadCliTest : public ::testing::Test {
 protected:
  std::string Path(const std::string& name) const { return files_.path() + "/" + name; }
  LoopbackServer server_;
  TempDir home_;
  TempDir files_;
};

TEST_F(DownloadCliTest, OneShotAddWaitsForTheFile) {
  ToolResult r = RunTool(home_.path(), {"download", "add", server_.Url("/bytes/3000"),
                                        Path("page.bin"), "--max-size", "4000", "--wait"});
  EXPECT_EQ(0, r.exit_code) << r.err;
  EXPECT_EQ("finished " + Path("page.bin") + " (3000 bytes)\n", r.out);
  EXPECT_EQ(Body(3000), FileText(Path("page.bin")));
}

// Without a shell nothing would fetch the file once the process has gone: the run waits for it.
TEST_F(DownloadCliTest, OneShotAddWaitsUntoldAndRefusesNoWait) {
  ToolResult r = RunTool(home_.path(), {"download", "add", server_.Url("/bytes/2000"),
                                        Path("page.bin")});
  EXPECT_EQ(0, r.exit_code) << r.err;
  EXPECT_EQ("finished " + Path("page.bin") + " (2000 bytes)\n", r.out);
  EXPECT_EQ(Body(2000), FileText(Path("page.bin")));
  for (const std::vector<std::string>& flags :
       {std::vector<std::string>{"--no-wait"}, std::vector<std::string>{"--wait", "--no-wait"}}) {
    std::vector<std::string> args = {"download", "add", server_.Url("/bytes/10"), Path("x")};
    args.insert(args.end(), flags.begin(), flags.end());
    r = RunTool(home_.path(), args);
    EXPECT_EQ(2, r.exit_code) << r.err;
    EXPECT_EQ("", r.out);
    EXPECT_EQ(1, std::count(r.err.begin(), r.err.end(), '\n')) << r.err;
    EXPECT_EQ("", FileText(Path("x")));
  }
}

// The shell outlives the line: it queues, told --no-wait or not, and waits when told --wait.
TEST_F(DownloadCliTest, ShellQueuesWithNoWait) {
  const std::string a = server_.Url("/bytes/10");
  ToolResult r = RunTool(home_.path(), {"shell"},
                         "download add " + a + " " + Path("a") + " --no-wait\n" +
                             "download add " + server_.Url("/bytes/20") + " " + Path("b") +
                             " --wait\n");
  EXPECT_EQ(0, r.exit_code) << r.err;
  EXPECT_EQ(0u, r.out.find("queued " + a + " -> " + Path("a") + "\n")) << r.out;
  EXPECT_NE(std::string::npos, r.out.find("finished " + Path("b") + " (20 bytes)\n")) << r.out;
}

TEST_F(DownloadCliTest, FailedDownloadExitsOneAndLeavesNoFile) {
  ToolResult r = RunTool(home_.path(), {"download", "add", server_.Url("/missing"),
                                        Path("page.bin"), "--wait"});
  EXPECT_EQ(1, r.exit_code);
  EXPECT_NE(std::string::npos,
            r.err.find("phonesetting: download of " + server_.Url("/missing") + " failed"))
      << r.err;
  EXPECT_EQ("", FileText(Path("page.bin")));
}

// The max_size the worker hands to the transfer, as its debug line says; -1 when none.
long long LoggedLimit(const std::string& err) {
  const std::string key = "max_size=";
  const size_t at = err.find(key);
  return at == std::string::npos ? -1 : std::stoll(err.substr(at + key.size()));
}

long long FreeBytes(const std::string& dir) {
  struct statvfs fs;
  if (statvfs(dir.c_str(), &fs) != 0) return -1;
  return static_cast<long long>(fs.f_bavail) * static_cast<long long>(fs.f_frsize);
}

// Without --max-size a download has a limit: the free space of its file system less a reserve
// (and never more than the task's int32 can say); --max-size 0 asks for none.
TEST_F(DownloadCliTest, DownloadsHaveALimitUnlessTold0) {
  const struct {
    std::vector<std::string> flags;
    long long limit;  // 0: none; -1: the default
  } cases[] = {{{}, -1}, {{"--max-size", "0"}, 0}, {{"--max-size", "4000"}, 4000}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.flags.empty() ? "untold" : c.flags[1]);
    std::vector<std::string> args = {"-vvv", "download", "add", server_.Url("/bytes/300"),
                                     Path("page.bin")};
    args.insert(args.end(), c.flags.begin(), c.flags.end());
    const long long free_before = FreeBytes(files_.path());
    ToolResult r = RunTool(home_.path(), args);
    EXPECT_EQ(0, r.exit_code) << r.err;
    EXPECT_EQ(Body(300), FileText(Path("page.bin")));
    const long long logged = LoggedLimit(r.err);
    if (c.limit >= 0) {
      EXPECT_EQ(c.limit, logged) << r.err;
    } else {
      EXPECT_GT(logged, 0) << r.err;
      EXPECT_LE(logged, std::min<long long>(INT32_MAX, std::max(free_before,
                                                                FreeBytes(files_.path()))));
    }
  }
  // A body declared larger than the limit is refused before it comes.
  ToolResult r = RunTool(home_.path(), {"download", "add", server_.Url("/bytes/3000000000"),
                                        Path("big.bin")});
  EXPECT_EQ(1, r.exit_code);
  EXPECT_NE(std::string::npos, r.err.find("the free space less a reserve")) << r.err;
  EXPECT_EQ("", FileText(Path("big.bin")));
}

// On a file system of 4 MiB (a tmpfs in a mount namespace of the tool's own, where the machine
// allows one) the default limit is its free space less the 1 MiB reserve, to the byte.
TEST_F(DownloadCliTest, DefaultLimitIsTheFreeSpaceLessAReserve) {
  const std::string mount_point = Path("small");
  ASSERT_EQ(0, mkdir(mount_point.c_str(), 0700));
  auto small_file_system = [&] {
    if (unshare(CLONE_NEWNS) != 0 ||
        mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        mount("tmpfs", mount_point.c_str(), "tmpfs", 0, "size=4m") != 0)
      _exit(77);
  };
  const long long limit = 4 * 1024 * 1024 - 1024 * 1024;
  const struct {
    long long size;
    int exit_code;
  } cases[] = {{limit, 0}, {limit + 1, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size);
    ToolResult r = RunToolWith(home_.path(),
                               {"-vvv", "download", "add",
                                server_.Url("/bytes/" + std::to_string(c.size)),
                                mount_point + "/page.bin"},
                               "", small_file_system);
    if (r.exit_code == 77) GTEST_SKIP() << "no mount namespace on this machine";
    EXPECT_EQ(c.exit_code, r.exit_code) << r.err;
    EXPECT_EQ(limit, LoggedLimit(r.err)) << r.err;
    if (c.exit_code != 0) {
      EXPECT_NE(std::string::npos, r.err.find("at most " + std::to_string(limit) + " bytes"))
          << r.err;
    }
  }
}

TEST_F(DownloadCliTest, BadInputIsOneLineAndExitTwo) {
  const std::string url = server_.Url("/bytes/10");
  const std::vector<std::vector<std::string>> cases = {
      {"download"},
      {"download", "frob"},
      {"download", "add", url},
      {"download", "add", url, Path("x"), "--type", "4"},
      {"download", "add", url, Path("x"), "--type"},
      {"download", "add", url, Path("x"), "--valid", "-1"},
      {"download", "add", url, Path("x"), "--max-size", "1k"},
      {"download", "add", "ftp://127.0.0.1/x", Path("x")},
      {"download", "add", url, Path(std::string(64, 'p'))},
      {"download", "expire", url},
      {"download", "clean", "now"},
  };
  for (const auto& args : cases) {
    ToolResult r = RunTool(home_.path(), args);
    SCOPED_TRACE(args.size() > 1 ? args[1] : args[0]);
    EXPECT_EQ(2, r.exit_code) << r.err;
    EXPECT_EQ(1, std::count(r.err.begin(), r.err.end(), '\n')) << r.err;
    EXPECT_EQ("", FileText(Path("x")));
  }
}

// Transfers run one at a time: of two held ones, at least the second waits its turn, and
// status says so rather than "downloading".
TEST_F(DownloadCliTest, StatusTellsATaskWaitingItsTurn) {
  const std::string input = "download add " + server_.Url("/held/one") + " " + Path("one") +
                            " --no-wait\n" + "download add " + server_.Url("/held/two") + " " +
                            Path("two") + " --no-wait\n" + "download status\n";
  ToolResult r = RunTool(home_.path(), {"shell"}, input);
  server_.Release("one");
  server_.Release("two");
  EXPECT_EQ(0, r.exit_code) << r.err;
  EXPECT_NE(std::string::npos, r.out.find("\nwaiting     type ")) << r.out;
  EXPECT_EQ(std::string::npos, r.out.find("finished")) << r.out;
}

TEST_F(DownloadCliTest, ShellSessionKeepsTasksBetweenLines) {
  const std::string a = server_.Url("/bytes/10");
  const std::string b = server_.Url("/bytes/20");
  std::string input = "download add " + a + " " + Path("a") + " --type 2 --wait\n" +
                      "download add " + b + " " + Path("b") + " --type 2 --wait\n" +
                      "download limits\n" + "download clean\n" + "download status\n" +
                      "download expire " + b + " " + Path("b") + "\n" + "download status\n";
  ToolResult r = RunTool(home_.path(), {"shell"}, input);
  EXPECT_EQ(0, r.exit_code) << r.err;
  std::string expected_limits = "type 2: 2 of 1 task, 30 of 102400 bytes  (over: the next clean-up evicts)\n";
  EXPECT_NE(std::string::npos, r.out.find(expected_limits)) << r.out;
  EXPECT_NE(std::string::npos, r.out.find("clean-up done: 1 task left\n")) << r.out;
  // Age and validity left follow the machine's uptime; the rest of the line is fixed.
  EXPECT_NE(std::string::npos, r.out.find("finished    type 2  age ")) << r.out;
  EXPECT_NE(std::string::npos, r.out.find("s  size 20 bytes  " + b + " -> " + Path("b") + "\n"))
      << r.out;
  EXPECT_NE(std::string::npos, r.out.find("expired and deleted " + Path("b") + "\n")) << r.out;
  EXPECT_EQ(std::string::npos, r.out.find(a + " -> ")) << r.out;
  EXPECT_NE(std::string::npos, r.out.find("no download tasks\n")) << r.out;
  EXPECT_EQ("", FileText(Path("a")));
  EXPECT_EQ("", FileText(Path("b")));
}

TEST_F(DownloadCliTest, ValidityUpToTheLargestIntOutlivesACleanUpAndIsShown) {
  const std::string a = server_.Url("/bytes/10");
  std::string input = "download add " + a + " " + Path("a") + " --valid 2147483647 --wait\n" +
                      "download clean\n" + "download status\n";
  ToolResult r = RunTool(home_.path(), {"shell"}, input);
  EXPECT_EQ(0, r.exit_code) << r.err;
  EXPECT_NE(std::string::npos, r.out.find("clean-up done: 1 task left\n")) << r.out;
  // The largest int less the task's age in seconds.
  EXPECT_NE(std::string::npos, r.out.find("  valid 21474836")) << r.out;
}

}  // namespace
