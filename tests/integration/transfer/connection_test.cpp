// Connections kept between transfers: reused while fresh, closed by the client once idle for a
// while, and never a cause of failure when the server has closed one meanwhile.
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "platform/transfer.h"
#include "tests/integration/transfer/KeepAliveServer.h"
#include "tests/support/HostFixture.h"
#include "tests/support/ReferenceFile.h"
#include "tests/support/ToolRunner.h"

namespace {

const RFO_OPTIONS_T kOptions = {10000, 3};

class ConnectionTest : public HostTest {
 protected:
  std::string Target() const { return dir_.path() + "/file.bin"; }
  TempDir dir_;
};

TEST_F(ConnectionTest, TransfersOneAfterTheOtherShareOneConnection) {
  KeepAliveServer server;
  ASSERT_EQ(0, rfo_download_to_file(server.Url("/bytes/3000").c_str(), Target().c_str(),
                                    kOptions, 0));
  RFO_MEMORY_T result = {nullptr, 0};
  ASSERT_EQ(0, rfo_download_to_memory(server.Url("/bytes/500").c_str(), &result, kOptions, 0));
  ASSERT_EQ(0, rfo_download_to_file(server.Url("/bytes/20").c_str(), Target().c_str(),
                                    kOptions, 0));
  EXPECT_EQ(Body(20), FileText(Target()));
  EXPECT_EQ(std::string(Body(500)), std::string(result.data, static_cast<size_t>(result.length)));
  EXPECT_EQ(1, server.Connections());
  const std::vector<std::string> expected = {"open 1", "GET 1 /bytes/3000", "GET 1 /bytes/500",
                                             "GET 1 /bytes/20"};
  EXPECT_EQ(expected, server.Events());
}

// The connection left idle is closed by the client itself: a server that serves one
// connection at a time is not held by it for long. The next transfer opens a new one.
TEST_F(ConnectionTest, AnIdleConnectionIsClosedByTheClient) {
  KeepAliveServer server;
  ASSERT_EQ(0, rfo_download_to_file(server.Url("/bytes/10").c_str(), Target().c_str(),
                                    kOptions, 0));
  ASSERT_TRUE(server.WaitFor("closed 1"));
  ASSERT_EQ(0, rfo_download_to_file(server.Url("/bytes/30").c_str(), Target().c_str(),
                                    kOptions, 0));
  EXPECT_EQ(Body(30), FileText(Target()));
  EXPECT_TRUE(server.WaitFor("GET 2 /bytes/30"));
}

// A server may close a kept connection at any time (its own keep-alive time ran out): the
// next transfer still succeeds, on a new connection, and is not counted as a failed try.
TEST_F(ConnectionTest, AConnectionTheServerClosedIsNotAFailure) {
  KeepAliveServer server(KeepAliveServer::Mode::kDropSilently);
  const RFO_OPTIONS_T no_retries = {10000, 0};
  for (int i = 1; i <= 3; ++i) {
    const std::string path = "/bytes/" + std::to_string(100 * i);
    ASSERT_EQ(0, rfo_download_to_file(server.Url(path).c_str(), Target().c_str(), no_retries, 0))
        << path;
    EXPECT_EQ(Body(100u * i), FileText(Target()));
    ASSERT_TRUE(server.WaitFor("dropped " + std::to_string(i)));
  }
  EXPECT_EQ(3, server.Connections());
}

// A connection whose answer did not end where its length said is closed, never kept: what a
// server sent past its length must not become the next transfer's body, nor the rest of a
// short one.
TEST_F(ConnectionTest, AConnectionWhoseAnswerMissedItsLengthIsNeverReused) {
  const struct {
    const char* first;
    RFO_OPTIONS_T options;
    bool past;  // sent past its length: the transfer itself succeeds
  } cases[] = {
      {"/past/100", kOptions, true},
      {"/short/100", {300, 0}, false},  // the rest never comes: the transfer times out
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.first);
    KeepAliveServer server;
    const int result = c.past ? 0 : -1;
    EXPECT_EQ(result, rfo_download_to_file(server.Url(c.first).c_str(), Target().c_str(),
                                           c.options, 0));
    if (c.past) {
      EXPECT_EQ(Body(100), FileText(Target()));
      // What came past the length is there before the next transfer starts.
      ASSERT_TRUE(server.WaitFor("past 1"));
    }
    // The next transfer gets its own answer, whole, on a new connection.
    ASSERT_EQ(0, rfo_download_to_file(server.Url("/bytes/20").c_str(), Target().c_str(),
                                      kOptions, 0));
    EXPECT_EQ(Body(20), FileText(Target()));
    EXPECT_TRUE(server.WaitFor("closed 1"));
    EXPECT_TRUE(server.WaitFor("GET 2 /bytes/20"));
    // The same from a connection that was kept, into memory.
    RFO_MEMORY_T body = {nullptr, 0};
    EXPECT_EQ(result, rfo_download_to_memory(server.Url(c.first).c_str(), &body, c.options, 0));
    EXPECT_TRUE(server.WaitFor("GET 2 " + std::string(c.first)));
    if (c.past) {
      ASSERT_TRUE(server.WaitFor("past 2"));
    }
    ASSERT_EQ(0, rfo_download_to_memory(server.Url("/bytes/30").c_str(), &body, kOptions, 0));
    EXPECT_EQ(Body(30), std::string(body.data, static_cast<size_t>(body.length)));
    EXPECT_TRUE(server.WaitFor("GET 3 /bytes/30"));
  }
}

// A redirect to another server leaves the connection it came on behind: bytes that come on it
// after the redirect's answer, while the transfer goes on elsewhere, must not become the answer
// of a later transfer to the first server.
TEST_F(ConnectionTest, AConnectionLeftByARedirectIsNotReusedAfterBytesPastItsAnswer) {
  KeepAliveServer first, second;
  first.RedirectTo(second.Url(""), [&] { second.WaitFor("GET 1 /bytes/10"); });
  ASSERT_EQ(0, rfo_download_to_file(first.Url("/moved/10").c_str(), Target().c_str(),
                                    kOptions, 0));
  EXPECT_EQ(Body(10), FileText(Target()));
  ASSERT_TRUE(first.WaitFor("past 1"));
  ASSERT_EQ(0, rfo_download_to_file(first.Url("/bytes/20").c_str(), Target().c_str(),
                                    kOptions, 0));
  EXPECT_EQ(Body(20), FileText(Target()));
  EXPECT_TRUE(first.WaitFor("GET 2 /bytes/20"));
}

// A child of fork never talks on its parent's kept connection: its transfer opens its own,
// and the parent's connection serves the parent on.
TEST_F(ConnectionTest, AForkedChildOpensItsOwnConnection) {
  KeepAliveServer server;
  ASSERT_EQ(0, rfo_download_to_file(server.Url("/bytes/10").c_str(), Target().c_str(),
                                    kOptions, 0));
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    RFO_MEMORY_T result = {nullptr, 0};
    const int rc = rfo_download_to_memory(server.Url("/bytes/11").c_str(), &result, kOptions, 0);
    _exit(rc == 0 && result.length == 11 ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(child, waitpid(child, &status, 0));
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  ASSERT_TRUE(server.WaitFor("GET 2 /bytes/11"));
  ASSERT_EQ(0, rfo_download_to_file(server.Url("/bytes/12").c_str(), Target().c_str(),
                                    kOptions, 0));
  EXPECT_EQ(Body(12), FileText(Target()));
  EXPECT_TRUE(server.WaitFor("GET 1 /bytes/12"));
}

}  // namespace
