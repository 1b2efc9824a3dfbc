// A transfer cut short by a signal leaves nothing behind: no partial target, no hidden
// temporary beside it.
#include <dirent.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/transfer.h"
#include "tests/integration/transfer/LoopbackServer.h"
#include "tests/support/HostFixture.h"
#include "tests/support/ToolRunner.h"

namespace {

std::vector<std::string> Names(const std::string& dir) {
  std::vector<std::string> names;
  DIR* d = opendir(dir.c_str());
  while (dirent* entry = readdir(d))
    if (std::string(entry->d_name) != "." && std::string(entry->d_name) != "..")
      names.push_back(entry->d_name);
  closedir(d);
  return names;
}

class InterruptTest : public HostTest {};

TEST_F(InterruptTest, ASignalMidBodyLeavesNoFile) {
  for (int signal_number : {SIGTERM, SIGINT, SIGKILL}) {
    LoopbackServer server;
    TempDir dir;
    const std::string target = dir.path() + "/page.xml";
    const std::string url = server.Url("/half/cut/200000");
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      const RFO_OPTIONS_T options = {10000, 0};
      rfo_download_to_file(url.c_str(), target.c_str(), options, 0);
      _exit(0);
    }
    // Half the body has been sent and the server holds the rest: the transfer is under way.
    const bool under_way = server.WaitFor("half cut");
    kill(child, signal_number);
    int status = 0;
    waitpid(child, &status, 0);
    server.Release("cut");
    ASSERT_TRUE(under_way);
    EXPECT_TRUE(WIFSIGNALED(status)) << signal_number;
    EXPECT_EQ(Names(dir.path()), std::vector<std::string>{}) << "after signal " << signal_number;
  }
}

}  // namespace
