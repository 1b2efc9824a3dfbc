// A remote verb that fails says why at the default log level, in one line, and exits 1: the
// HTTP status, the size limit, a refused URL, a connection refused.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/store_xml.h"
#include "tests/integration/remote/RemoteServer.h"
#include "tests/support/ToolRunner.h"

namespace {

// A loopback port nobody listens on: bound, then let go.
int ClosedPort() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
    ADD_FAILURE() << "no port";
  close(fd);
  return ntohs(address.sin_port);
}

class FailureReasons : public ::testing::Test {
 protected:
  void SetUp() override { unlink(CFG_REMOTE_XML_PAGE_FILE); }
  void TearDown() override { unlink(CFG_REMOTE_XML_PAGE_FILE); }
  RemoteServer server_;
  TempDir home_;
  TempDir files_;
};

TEST_F(FailureReasons, EveryFailureSaysWhyInOneLine) {
  server_.Serve("/big", 200, std::string(5000, 'b'));
  server_.Serve("/prov/service.do", 500, "down");
  const std::string closed = "127.0.0.1:" + std::to_string(ClosedPort());
  const std::string file = files_.path() + "/f";
  const struct {
    std::vector<std::string> args;
    std::string reason;
  } cases[] = {
      {{"download", "add", server_.Url("/none"), file}, "failed: HTTP 404"},
      {{"download", "add", server_.Url("/big"), file, "--max-size", "100"},
       "failed: larger than 100 bytes"},
      {{"download", "add", "http://" + closed + "/x", file}, "failed: Couldn't connect to server"},
      {{"xml", "fetch", server_.Url("/none.xml")}, "failed: HTTP 404"},
      {{"balance", "0", "--server", closed, "--pin", "1", "--wait"},
       "the balance query to " + closed + " failed: Couldn't connect to server"},
      {{"autop", "redirect"}, "no usable answer: the server \"\" is not an http or https URL"},
      {{"shell"}, "no usable answer: HTTP 500"},
  };
  for (const auto& c : cases) {
    const std::string input =
        c.args[0] == "shell" ? "autop set --server " + server_.Url("/prov") + "\nautop redirect\n"
                             : "";
    ToolResult r = RunTool(home_.path(), c.args, input);
    EXPECT_EQ(1, r.exit_code) << c.args[0] << ": " << r.err;
    EXPECT_NE(std::string::npos, r.err.find(c.reason)) << r.err;
    EXPECT_EQ(1, std::count(r.err.begin(), r.err.end(), '\n')) << r.err;
    EXPECT_EQ(std::string::npos, r.out.find("balance ")) << r.out;
  }
}

}  // namespace
