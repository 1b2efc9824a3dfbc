// `phonesetting download` and what it must never do: remove or replace anything but a regular
// file or a link at the target, show credentials of a URL, or ignore the umask.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <fstream>

#include "tests/integration/transfer/LoopbackServer.h"
#include "tests/support/ToolRunner.h"

namespace {

class DownloadSafetyTest : public ::testing::Test {
 protected:
  std::string Path(const std::string& name) const { return files_.path() + "/" + name; }
  LoopbackServer server_;
  TempDir home_;
  TempDir files_;
};

// A FIFO, a directory and a character device at the target are neither removed before the
// transfer nor renamed over after it.
TEST_F(DownloadSafetyTest, AnythingButAFileOrALinkAtTheTargetIsLeftAlone) {
  const struct {
    const char* name;
    mode_t type;
    int (*make)(const char* path);  // 0 when made
  } cases[] = {
      {"fifo", S_IFIFO, [](const char* path) { return mkfifo(path, 0600); }},
      {"directory", S_IFDIR, [](const char* path) { return mkdir(path, 0700); }},
      {"device", S_IFCHR, [](const char* path) { return mknod(path, S_IFCHR | 0600, makedev(1, 3)); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string target = Path(c.name);
    if (c.make(target.c_str()) != 0) {
      ADD_FAILURE() << "cannot make the " << c.name;
      continue;
    }
    ToolResult r = RunTool(home_.path(), {"download", "add", server_.Url("/bytes/100"), target,
                                          "--wait"});
    EXPECT_EQ(1, r.exit_code) << r.err;
    struct stat info;
    ASSERT_EQ(0, lstat(target.c_str(), &info));
    EXPECT_EQ(c.type, info.st_mode & S_IFMT);
  }
  // A link at the target is replaced as a link; what it names is untouched.
  const std::string named = Path("named");
  std::ofstream(named) << "keep";
  ASSERT_EQ(0, symlink(named.c_str(), Path("link").c_str()));
  ToolResult r = RunTool(home_.path(), {"download", "add", server_.Url("/bytes/100"), Path("link"),
                                        "--wait"});
  EXPECT_EQ(0, r.exit_code) << r.err;
  struct stat info;
  ASSERT_EQ(0, lstat(Path("link").c_str(), &info));
  EXPECT_TRUE(S_ISREG(info.st_mode));
  std::ifstream in(named);
  std::string kept;
  in >> kept;
  EXPECT_EQ("keep", kept);
}

// Credentials and query of a URL stay hidden in every line the tool prints, unless --reveal.
TEST_F(DownloadSafetyTest, CredentialsInAUrlAreHiddenUnlessRevealed) {
  const std::string port = server_.Url("").substr(std::string("http://127.0.0.1:").size());
  const std::string secret_url =
      "http://admin:S3cretPass@127.0.0.1:" + port + "/missing?token=T0ken";
  const std::string shown = "http://***@127.0.0.1:" + port + "/missing?***";
  ToolResult r = RunTool(home_.path(), {"download", "add", secret_url, Path("f"), "--wait"});
  EXPECT_EQ(1, r.exit_code);
  EXPECT_NE(std::string::npos, r.err.find("download of " + shown + " failed")) << r.err;
  r = RunTool(home_.path(), {"shell"},
              "download add " + secret_url + " " + Path("g") +
                  "\ndownload status\n--json download status\n"
                  "download status --reveal\n");
  EXPECT_NE(std::string::npos, r.out.find("queued " + shown)) << r.out;
  EXPECT_NE(std::string::npos, r.out.find("\"url\":\"" + shown + "\"")) << r.out;
  const size_t revealed = r.out.find(secret_url);
  EXPECT_NE(std::string::npos, revealed) << r.out;
  // Nothing before the --reveal line shows the secrets.
  const size_t last_line = r.out.rfind('\n', r.out.size() - 2);
  EXPECT_EQ(std::string::npos, r.out.substr(0, last_line).find("S3cretPass")) << r.out;
  EXPECT_EQ(std::string::npos, r.out.substr(0, last_line).find("T0ken")) << r.out;
  EXPECT_EQ(std::string::npos, r.err.find("S3cretPass")) << r.err;
}

// A downloaded file gets the mode the umask gives any new file.
TEST_F(DownloadSafetyTest, ADownloadedFileFollowsTheUmask) {
  for (mode_t mask : {022, 077, 002}) {
    SCOPED_TRACE(mask);
    const std::string target = Path("file" + std::to_string(mask));
    ToolResult r = RunToolWith(home_.path(), {"download", "add", server_.Url("/bytes/10"), target,
                                              "--wait"},
                               "", [mask] { umask(mask); });
    ASSERT_EQ(0, r.exit_code) << r.err;
    struct stat info;
    ASSERT_EQ(0, stat(target.c_str(), &info));
    EXPECT_EQ(0666u & ~mask, info.st_mode & 0777u);
  }
}

}  // namespace
