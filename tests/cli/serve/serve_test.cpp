// The console's gate as plain HTTP sees it: the one-time token and the session cookie, Host and
// Origin checks, bounded bodies, the security headers, secrets masked until revealed; and
// serve's own bad usage.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>

#include "tests/support/ToolRunner.h"

namespace {

// `phonesetting serve --port 0` on a home of its own, ended with SIGTERM.
class Console {
 public:
  // Starts the tool as a child process and takes host, port and token from the link it prints.
  // Port 0 lets the system choose a free port, so consoles don't collide. If anything fails, the
  // constructor returns early with fields left empty, and the tests notice through the link or an
  // empty cookie.
  explicit Console(const std::string& home) {
    int out[2];
    if (pipe(out) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      // The child's stdout becomes the write end of the pipe, so the link reaches the parent. Its
      // stderr is discarded.
      dup2(out[1], 1);
      const int null = open("/dev/null", O_WRONLY);
      dup2(null, 2);
      close(out[0]);
      close(out[1]);
      // Set after the fork, so these variables change the child's environment and not that of the
      // test process.
      setenv("PHONESETTING_HOME", home.c_str(), 1);
      setenv("PHONESETTING_STORE", "sqlite", 1);
      setenv("PHONESETTING_LOG", "none", 1);
      // The cast matters: execl takes variable arguments and needs a true null pointer to mark the
      // end of the list.
      execl(PS_TOOL_PATH, PS_TOOL_PATH, "serve", "--port", "0", static_cast<char*>(nullptr));
      // Reached only if execl fails. _exit ends the child without running the exit handlers or
      // flushing the stdio buffers it copied from the test process.
      _exit(127);
    }
    // The parent must give up its write end. Otherwise a child that dies early would never show as
    // end of file, and the read would wait out the full timeout.
    close(out[1]);
    // The link is the first line; a console that prints none within 20 s has failed.
    pollfd ready = {out[0], POLLIN, 0};
    // Reading byte by byte stops right at the newline. The 20 s limit starts again for each byte.
    char c;
    while (poll(&ready, 1, 20000) == 1 && read(out[0], &c, 1) == 1 && c != '\n') link_ += c;
    close(out[0]);
    const size_t host = link_.find("://") + 3, slash = link_.find('/', host);
    if (host < 3 || slash == std::string::npos) return;
    host_ = link_.substr(host, slash - host);
    port_ = std::stoi(host_.substr(host_.find(':') + 1));
    // The 6 is the length of "token=". The token is taken to be the last thing on the line.
    token_ = link_.substr(link_.find("token=") + 6);
  }
  ~Console() {
    // The guard is needed because kill with -1 would signal every process the user may signal, and
    // with 0 the whole process group.
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    int status = 0;
    // Waiting reaps the child and makes sure it has stopped using the home. Tests declare the
    // TempDir before the Console, so the directory is destroyed after this.
    waitpid(pid_, &status, 0);
  }
  // Each call gives a new client with no cookies of its own, so a request is signed in only if it
  // passes the Cookie header itself.
  httplib::Client Client() const {
    httplib::Client client("127.0.0.1", port_);
    client.set_read_timeout(10, 0);
    return client;
  }
  // Signs in with the token; the session cookie ("name=value"), "" when refused.
  std::string SignIn() const {
    // This spends the one-time token, so a test can sign in only once per Console and has to keep
    // the cookie.
    auto answer = Client().Get(("/?token=" + token_).c_str());
    if (!answer || answer->status != 200) return "";
    const std::string cookie = answer->get_header_value("Set-Cookie");
    // Attributes such as HttpOnly follow the first semicolon and are meant for the browser. Only
    // the name and value before it are sent back.
    return cookie.substr(0, cookie.find(';'));
  }
  const std::string& link() const { return link_; }
  const std::string& host() const { return host_; }
  const std::string& token() const { return token_; }

 private:
  // Stays -1 if the pipe or the fork fails, which tells the destructor that there is no child to
  // stop.
  pid_t pid_ = -1;
  std::string link_, host_, token_;
  int port_ = 0;
};

TEST(Serve, PrintsOneLoopbackLinkAndLetsItsTokenInOnceWithAStrictCookie) {
  TempDir home;
  Console console(home.path());
  // rfind with position 0 can match only at the start, so this is a prefix test.
  ASSERT_EQ(console.link().rfind("http://127.0.0.1:", 0), 0u) << console.link();
  ASSERT_EQ(console.token().size(), 64u);

  EXPECT_EQ(console.Client().Get("/")->status, 403);  // no token, no cookie
  // A wrong token of the right length is refused and doesn't use up the real one, which still
  // works in the next step.
  EXPECT_EQ(console.Client().Get(("/?token=" + std::string(64, '0')).c_str())->status, 403);

  auto first = console.Client().Get(("/?token=" + console.token()).c_str());
  ASSERT_TRUE(first);
  ASSERT_EQ(first->status, 200);
  // The answer sends the browser on to "/", so the page it ends on has no token in its address.
  EXPECT_NE(first->body.find("http-equiv=\"refresh\" content=\"0; url=/\""), std::string::npos);
  const std::string cookie = first->get_header_value("Set-Cookie");
  EXPECT_NE(cookie.find("; HttpOnly"), std::string::npos) << cookie;
  EXPECT_NE(cookie.find("; SameSite=Strict"), std::string::npos) << cookie;
  EXPECT_NE(cookie.find("; Path=/"), std::string::npos) << cookie;
  EXPECT_EQ(cookie.find(console.token()), std::string::npos) << "the cookie is not the token";
  // One time only: the link cannot sign in a second browser.
  EXPECT_EQ(console.Client().Get(("/?token=" + console.token()).c_str())->status, 403);

  const httplib::Headers session = {{"Cookie", cookie.substr(0, cookie.find(';'))}};
  auto page = console.Client().Get("/", session);
  ASSERT_TRUE(page);
  EXPECT_EQ(page->status, 200);
  EXPECT_NE(page->body.find("/record/lan"), std::string::npos);
  // A cookie with a made-up value is no better than none, so the value has to be one the console
  // issued.
  const httplib::Headers forged = {{"Cookie", "phonesetting_console_1=" + std::string(64, 'a')}};
  EXPECT_EQ(console.Client().Get("/", forged)->status, 403);
}

TEST(Serve, RefusesForeignHostsOriginsOriginlessPostsAndOversizeBodies) {
  TempDir home;
  Console console(home.path());
  const std::string cookie = console.SignIn();
  ASSERT_FALSE(cookie.empty());
  // An Origin is scheme, host and port, so the port the system chose has to be part of it.
  const std::string own = "http://" + console.host();

  struct Case {
    const char* what;
    const char* method;
    httplib::Headers headers;
    int status;
  };
  // A wrong Host gives 421 and a wrong or absent Origin on a post gives 403. A GET without an
  // Origin is accepted. The 303 in the last row only marks a request that gets past these checks:
  // the loop expects 400 for it.
  const Case cases[] = {
      {"own page", "GET", {{"Cookie", cookie}}, 200},
      {"a rebound name", "GET", {{"Cookie", cookie}, {"Host", "attacker.example:80"}}, 421},
      {"another port", "GET", {{"Cookie", cookie}, {"Host", "127.0.0.1:1"}}, 421},
      {"another site's page",
       "GET",
       {{"Cookie", cookie}, {"Origin", "http://attacker.example"}},
       403},
      {"a post from another site",
       "POST",
       {{"Cookie", cookie}, {"Origin", "http://attacker.example"}},
       403},
      {"a post without an origin", "POST", {{"Cookie", cookie}}, 403},
      {"a post of the console's own", "POST", {{"Cookie", cookie}, {"Origin", own}}, 303},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The method is a const char*, so wrapping it in std::string makes == compare the characters
    // and not the addresses.
    auto answer = std::string(c.method) == "GET"
                      ? console.Client().Get("/changes", c.headers)
                      : console.Client().Post("/changes", c.headers, "action=confirm&x=1",
                                              "application/x-www-form-urlencoded");
    ASSERT_TRUE(answer);
    // A confirm with nothing pending is the tool's failure, shown on the page (400).
    EXPECT_EQ(answer->status, c.status == 303 ? 400 : c.status);
  }

  // An apply whose values the record refuses leaves nothing waiting for a confirm.
  auto refused = console.Client().Post("/record/lan", {{"Cookie", cookie}, {"Origin", own}},
                                       "f.ip=192.0.2.300&apply=1&seconds=60",
                                       "application/x-www-form-urlencoded");
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->status, 400);
  EXPECT_NE(refused->body.find("IPv4"), std::string::npos);
  // The apply asked for a 60 second wait, but 300 is too large for a part of an IPv4 address. Exit
  // status 1 from confirm shows that no change was left pending.
  EXPECT_EQ(RunTool(home.path(), {"confirm"}).exit_code, 1);

  // 70 * 1024 is 71,680 bytes for the value alone, enough for the console to answer 413.
  const std::string big(70 * 1024, 'x');
  auto oversize = console.Client().Post("/section/17", {{"Cookie", cookie}, {"Origin", own}},
                                        "item=1&value=" + big, "application/x-www-form-urlencoded");
  ASSERT_TRUE(oversize);
  EXPECT_EQ(oversize->status, 413);
  EXPECT_EQ(RunTool(home.path(), {"show", "17"}).out, "") << "nothing was set";
}

TEST(Serve, EveryAnswerAllowsOnlyTheConsolesOwnScriptAndStyle) {
  TempDir home;
  Console console(home.path());
  const std::string cookie = console.SignIn();
  // The list mixes pages, a static file and a path that doesn't exist, so an error answer has to
  // carry the headers too.
  for (const char* path : {"/", "/record/lan", "/static/console.js", "/nothing"}) {
    SCOPED_TRACE(path);
    auto answer = console.Client().Get(path, {{"Cookie", cookie}});
    ASSERT_TRUE(answer);
    const std::string policy = answer->get_header_value("Content-Security-Policy");
    EXPECT_NE(policy.find("default-src 'none'"), std::string::npos) << policy;
    EXPECT_NE(policy.find("script-src 'self'"), std::string::npos) << policy;
    EXPECT_NE(policy.find("style-src 'self'"), std::string::npos) << policy;
    // Catches keywords such as 'unsafe-inline' and 'unsafe-eval' in whichever directive they
    // appear.
    EXPECT_EQ(policy.find("unsafe"), std::string::npos) << policy;
    EXPECT_EQ(answer->get_header_value("X-Content-Type-Options"), "nosniff");
  }
  // Refusals carry it too.
  auto refused = console.Client().Get("/");
  EXPECT_FALSE(refused->get_header_value("Content-Security-Policy").empty());
}

TEST(Serve, ShowsSecretsMaskedUntilRevealed) {
  TempDir home;
  // Stored by a separate process before the console starts, so the page has to read it from the
  // shared home.
  ASSERT_EQ(RunTool(home.path(), {"pppoe", "set", "text_17=hunter2secret"}).exit_code, 0);
  Console console(home.path());
  const std::string cookie = console.SignIn();
  auto masked = console.Client().Get("/record/pppoe", {{"Cookie", cookie}});
  ASSERT_TRUE(masked);
  EXPECT_EQ(masked->body.find("hunter2secret"), std::string::npos);
  EXPECT_NE(masked->body.find("********"), std::string::npos);
  // The stars are the field's real value in the form, so a browser that saves the page unchanged
  // sends them back.
  EXPECT_NE(masked->body.find("name=\"f.text_17\" value=\"********\" type=\"password\""),
            std::string::npos);
  // The form sent back as shown changes only what was typed, never the credential into stars.
  auto posted = console.Client().Post(
      "/record/pppoe", {{"Cookie", cookie}, {"Origin", "http://" + console.host()}},
      "f.text_16=someone&f.text_17=********&save=1", "application/x-www-form-urlencoded");
  ASSERT_TRUE(posted);
  EXPECT_EQ(posted->status, 303);
  // Reads the stored values through the tool rather than the page. The new text_16 is there, and
  // text_17 is still the old secret although the form sent stars.
  const std::string stored = RunTool(home.path(), {"pppoe", "show", "--reveal"}).out;
  EXPECT_NE(stored.find("text_16=someone\n"), std::string::npos) << stored;
  EXPECT_NE(stored.find("text_17=hunter2secret\n"), std::string::npos) << stored;
  auto revealed = console.Client().Get("/record/pppoe?reveal=1", {{"Cookie", cookie}});
  ASSERT_TRUE(revealed);
  EXPECT_NE(revealed->body.find("hunter2secret"), std::string::npos);
}

// The live feed carries another process's sets as they happen, credentials masked.
TEST(Serve, EventStreamCarriesOtherProcessesSetsWithCredentialsMasked) {
  TempDir home;
  Console console(home.path());
  const std::string cookie = console.SignIn();
  // Only the reader thread writes this string while it runs, and the test reads it after join. The
  // atomic flag is the one thing both threads use at the same time.
  std::string received;
  std::atomic<bool> opened{false};
  std::thread reader([&] {
    // The callback's return value steers the request: true keeps the stream open and false ends
    // it, which lets the thread finish.
    console.Client().Get("/events", {{"Cookie", cookie}}, [&](const char* data, size_t size) {
      received.append(data, size);
      opened = true;
      // Ends once the second set, made after the first, has come.
      return received.find("192.0.2.44") == std::string::npos;
    });
  });
  // The stream's first event says it is open; the sets come after it.
  for (int i = 0; i < 200 && !opened; ++i) usleep(50 * 1000);
  ASSERT_TRUE(opened);
  // The secret is set first and the address second. Once the address has arrived, the event for
  // the secret should have come too, so its absence from the text means it was masked and not
  // merely late.
  ASSERT_EQ(RunTool(home.path(), {"pppoe", "set", "text_17=hunter2secret"}).exit_code, 0);
  ASSERT_EQ(RunTool(home.path(), {"lan", "set", "ip=192.0.2.44"}).exit_code, 0);
  reader.join();
  EXPECT_NE(received.find("event: change"), std::string::npos) << received;
  EXPECT_NE(received.find("\"value\":\"192.0.2.44\""), std::string::npos) << received;
  EXPECT_EQ(received.find("hunter2secret"), std::string::npos) << received;
  // Shows that the credential's change was reported, with its value hidden, and not left out of
  // the stream.
  EXPECT_NE(received.find("\"masked\":true"), std::string::npos) << received;
}

TEST(Serve, BadUsageExitsTwoWithoutServing) {
  TempDir home;
  // The cases cover a port above 65535, a port that isn't a number, a listen name that is refused,
  // options without their value and a stray word.
  const std::vector<std::vector<std::string>> cases = {
      {"serve", "--port", "70000"},          {"serve", "--port", "http"}, {"serve", "--port"},
      {"serve", "--listen", "example.test"}, {"serve", "--listen"},       {"serve", "extra"}};
  for (const auto& words : cases) {
    SCOPED_TRACE(words.back());
    const ToolResult result = RunTool(home.path(), words);
    EXPECT_EQ(result.exit_code, 2) << result.err;
    // The link is the first thing a running console prints, so empty output shows that it gave up
    // before serving.
    EXPECT_EQ(result.out, "") << "no link is printed";
  }
}

}  // namespace
