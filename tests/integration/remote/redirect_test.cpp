// The provisioning redirect against a redirect service on 127.0.0.1: the request it sends,
// what it keeps of the answer, and the answers it refuses.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "host/phonehost.h"
#include "platform/store.h"
#include "remote/AutopSetting.h"
#include "tests/integration/remote/RemoteServer.h"
#include "tests/integration/transfer/LoopbackServer.h"
#include "tests/support/HostFixture.h"

namespace {

class RedirectTest : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    ASSERT_EQ(0, phonehost::SetDeviceMac("01:23:45:67:89:AB"));
    cfg_set_string(16, 1, server_.Url("/prov").c_str());
    cfg_set_int(16, 129, 7);
    phonehost::ClearJournal();
  }
  CAutopSetting* autop() { return CAutopSetting::GetInstance(); }
  static std::string Stored(int item) {
    char text[1024];
    cfg_get_string(16, item, text, sizeof(text), "");
    return text;
  }
  static int RedirectCalls() {
    return static_cast<int>(Calls({"rfo_get_redirect_url"}).size());
  }
  // Every log line the exchange wrote.
  static std::string LogLines() {
    std::string lines;
    for (const std::string& line : Calls({"rl_log_err", "rl_log_info", "rl_log_debug"}))
      lines += line + "\n";
    return lines;
  }
  RemoteServer server_;
};

TEST_F(RedirectTest, AnswerBecomesTheServerUrlWithoutItsLineBreak) {
  server_.Serve("/prov/service.do", 200, server_.Url("/next") + "\r\n");
  server_.Serve("/next", 200, "welcome");
  EXPECT_EQ(0, autop()->SendRedirectRequest());
  EXPECT_EQ(server_.Url("/next"), Stored(1));
  EXPECT_EQ(std::vector<std::string>({"/prov/service.do?method=redirect&mac=01-23-45-67-89-ab",
                                      "/next"}),
            server_.Requests());
  EXPECT_EQ("7", Stored(129));  // only a missing answer clears it
  // Item 128 was cleared and saved before the request went out.
  std::vector<std::string> calls = Calls({"cfg_set_string", "cfg_save", "rfo_get_redirect_url"});
  ASSERT_GE(calls.size(), 3u);
  EXPECT_EQ("cfg_set_string(16, 128, )", calls[0]);
  EXPECT_EQ("cfg_save(16)", calls[1]);
  EXPECT_EQ("rfo_get_redirect_url(" + server_.Url("/prov") +
                "/service.do?method=redirect&mac=01-23-45-67-89-ab)",
            calls[2]);
  EXPECT_TRUE(Calls({"ipc_broadcast"}).empty());
}

TEST_F(RedirectTest, MacPrefixReplacesTheFirstThreeGroupsWhenItem130IsOne) {
  cfg_set_int(16, 130, 1);
  server_.Serve("/prov/service.do", 200, server_.Url("/next"));
  server_.Serve("/next", 200, "");
  EXPECT_EQ(0, autop()->SendRedirectRequest());
  EXPECT_EQ("/prov/service.do?method=redirect&mac=0E-2A-91-67-89-ab", server_.Requests().at(0));
}

TEST_F(RedirectTest, NewServerAskingForAuthenticationAnswersOne) {
  server_.Serve("/prov/service.do", 200, server_.Url("/locked"));
  server_.Serve("/locked", 401, "who are you");
  EXPECT_EQ(1, autop()->SendRedirectRequest());
  EXPECT_EQ(server_.Url("/locked"), Stored(1));
  EXPECT_NE(std::string::npos, LogLines().find("rl_log_debug(Need send auth info.)"));
}

// An answer becomes the server URL when it is a URL of a scheme a provisioning server is
// reached by; any other is no answer, with one line saying so.
TEST_F(RedirectTest, AnswerOfAProvisioningSchemeBecomesTheServerUrl) {
  const struct {
    std::string answer;
    bool stored;
  } cases[] = {
      {server_.Url("/next"), true},
      {"https://127.0.0.1:1/cfg", true},
      {"ftp://127.0.0.1/cfg", true},
      {"FTPS://127.0.0.1/cfg", true},
      {"tftp://127.0.0.1/cfg", true},
      {"file:///etc/passwd", false},
      {"file://127.0.0.1/etc/passwd", false},
      {"javascript:alert(1)", false},
      {"data:text/plain,http://127.0.0.1/x", false},
      {"gopher://127.0.0.1/x", false},
      {"garbage", false},
      {"http://", false},
  };
  server_.Serve("/next", 200, "");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    cfg_set_string(16, 1, server_.Url("/prov").c_str());
    cfg_set_int(16, 129, 7);
    server_.Serve("/prov/service.do", 200, c.answer);
    phonehost::ClearJournal();
    EXPECT_EQ(c.stored ? 0 : -1, autop()->SendRedirectRequest());
    EXPECT_EQ(c.stored ? c.answer : server_.Url("/prov"), Stored(1));
    EXPECT_EQ(c.stored ? "7" : "0", Stored(129));
    const bool refused_line =
        LogLines().find("is not a provisioning server url, ignored.") != std::string::npos;
    EXPECT_EQ(!c.stored, refused_line) << LogLines();
    // A refused answer is never asked about.
    EXPECT_EQ(c.stored ? 2 : 1, RedirectCalls());
  }
}

// No answer at all, or one that starts with a line break: no answer, and no line about it.
TEST_F(RedirectTest, EmptyAnswerIsNoAnswer) {
  for (const std::string answer : {"", "\r\nhttp://127.0.0.1/x", "\n"}) {
    cfg_set_string(16, 1, server_.Url("/prov").c_str());
    cfg_set_int(16, 129, 7);
    server_.Serve("/prov/service.do", 200, answer);
    phonehost::ClearJournal();
    EXPECT_EQ(-1, autop()->SendRedirectRequest()) << answer;
    EXPECT_EQ(server_.Url("/prov"), Stored(1)) << answer;
    EXPECT_EQ("0", Stored(129)) << answer;
    EXPECT_TRUE(Calls({"rl_log_err"}).empty()) << answer;
  }
}

TEST_F(RedirectTest, ServiceAskingForAuthenticationIsNoAnswerAfterOneTry) {
  server_.Serve("/prov/service.do", 401, "no");
  EXPECT_EQ(-1, autop()->SendRedirectRequest());
  EXPECT_EQ(1, RedirectCalls());
  EXPECT_EQ("0", Stored(129));
  EXPECT_EQ(server_.Url("/prov"), Stored(1));
}

TEST_F(RedirectTest, UnreachableServiceIsTriedFourTimesThenNoAnswer) {
  const std::string refused = RefusedUrl();  // ".../nothing" on a port nobody listens on
  cfg_set_string(16, 1, refused.c_str());
  EXPECT_EQ(-1, autop()->SendRedirectRequest());
  EXPECT_EQ(4, RedirectCalls());
  EXPECT_EQ("0", Stored(129));
  EXPECT_EQ(refused, Stored(1));
}

TEST_F(RedirectTest, EmptyServerUrlStillBuildsTheRequest) {
  cfg_set_string(16, 1, "");
  EXPECT_EQ(-1, autop()->SendRedirectRequest());
  // Not an http URL: the service refuses it at once, four times.
  EXPECT_EQ(std::vector<std::string>(
                4, "rfo_get_redirect_url(/service.do?method=redirect&mac=01-23-45-67-89-ab)"),
            Calls({"rfo_get_redirect_url"}));
  EXPECT_EQ("0", Stored(129));
}

TEST_F(RedirectTest, SlowServiceIsWaitedFor) {
  server_.Serve("/prov/service.do", 200, server_.Url("/next"));
  server_.Serve("/next", 200, "");
  server_.Hold("/prov/service.do");
  int result = 99;
  std::thread caller([&] { result = autop()->SendRedirectRequest(); });
  ASSERT_TRUE(server_.WaitForHeld(1));
  server_.Release("/prov/service.do");
  caller.join();
  EXPECT_EQ(0, result);
  EXPECT_EQ(server_.Url("/next"), Stored(1));
}

TEST_F(RedirectTest, OverlongRequestIsNotSent) {
  cfg_set_string(16, 1, (server_.Url("/") + std::string(480, 'p')).c_str());
  EXPECT_EQ(-1, autop()->SendRedirectRequest());
  EXPECT_EQ(0, RedirectCalls());
  EXPECT_TRUE(server_.Requests().empty());
  EXPECT_EQ("0", Stored(129));
}

TEST_F(RedirectTest, LoggedUrlsHideTheCredentials) {
  const std::string base = "http://prov-user:s3cr3t@127.0.0.1:" +
                           server_.Base().substr(server_.Base().rfind(':') + 1);
  cfg_set_string(16, 1, (base + "/prov").c_str());
  server_.Serve("/prov/service.do", 200, base + "/next");
  server_.Serve("/next", 200, "");
  EXPECT_EQ(0, autop()->SendRedirectRequest());
  const std::string lines = LogLines();
  EXPECT_NE(std::string::npos, lines.find("Send request url:<http://***@127.0.0.1")) << lines;
  EXPECT_NE(std::string::npos, lines.find("Get redirect url succ, the url is <http://***@")) << lines;
  EXPECT_EQ(std::string::npos, lines.find("s3cr3t")) << lines;
  EXPECT_EQ(base + "/next", Stored(1));  // stored as the service gave it
}

TEST_F(RedirectTest, CheckIfNeedAuthAsksTheServerUrl) {
  server_.Serve("/prov", 401, "");
  EXPECT_EQ(1, autop()->CheckIfNeedAuth());
  server_.Serve("/prov", 200, "");
  EXPECT_EQ(0, autop()->CheckIfNeedAuth());
  EXPECT_EQ(std::vector<std::string>({"/prov", "/prov"}), server_.Requests());
}

}  // namespace
