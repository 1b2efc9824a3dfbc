// Secrets stay masked in the raw views as in the record verbs: get, show (text and JSON) and
// changes mask the items the records mark as secrets, and URLs' credentials, unless
// --reveal. A secret can be given as FIELD=- from standard input, off the command line, not
// echoed on a terminal.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/support/ToolRunner.h"

namespace {

using Words = std::vector<std::string>;

TEST(RawSecrets, RawViewsMaskSecretsAndUrlCredentialsUnlessRevealed) {
  TempDir home;
  ASSERT_EQ(0,
            RunTool(home.path(), {"pppoe", "set", "text_16=user1", "text_17=secret1"}).exit_code);
  // Unsaved, so that changes lists both.
  ASSERT_EQ(0, RunTool(home.path(), {"set", "17", "17", "secret2"}).exit_code);
  ASSERT_EQ(0,
            RunTool(home.path(), {"set", "16", "1", "http://bob:pw@prov.example/cfg"}).exit_code);
  const struct {
    Words view;
    std::string shown;   // in the output without --reveal
    std::string hidden;  // never in it without --reveal, in it with
  } cases[] = {
      {{"get", "17", "17"}, "********\n", "secret2"},
      {{"get", "16", "1"}, "http://***@prov.example/cfg\n", "bob:pw"},
      {{"show", "17"}, "17.17=********\n", "secret2"},
      {{"--json", "show", "17"}, "{\"section\":17,\"item\":17,\"value\":\"********\"}", "secret2"},
      {{"--json", "get", "17", "17"}, "\"value\":\"********\"", "secret2"},
      {{"changes"}, "# masked (--reveal shows it): 17 17 ********\n", "secret2"},
      {{"changes"}, "# masked (--reveal shows it): 16 1 http://***@prov.example/cfg\n", "bob:pw"},
      {{"--json", "changes"}, "\"value\":\"http://***@prov.example/cfg\"", "bob:pw"},
  };
  for (const auto& c : cases) {
    ToolResult r = RunTool(home.path(), c.view);
    EXPECT_EQ(0, r.exit_code) << c.view[0] << ": " << r.err;
    EXPECT_NE(std::string::npos, r.out.find(c.shown)) << c.view.back() << ": " << r.out;
    EXPECT_EQ(std::string::npos, r.out.find(c.hidden)) << c.view.back() << ": " << r.out;
    Words revealed = c.view;
    revealed.push_back("--reveal");
    EXPECT_NE(std::string::npos, RunTool(home.path(), revealed).out.find(c.hidden))
        << c.view.back();
  }
  // The user name is no secret; a masked line of changes is no line import would write.
  EXPECT_EQ("user1\n", RunTool(home.path(), {"get", "17", "16"}).out);
  ASSERT_EQ(0, RunTool(home.path(), {"import"}, RunTool(home.path(), {"changes"}).out).exit_code);
  EXPECT_EQ("secret2\n", RunTool(home.path(), {"get", "17", "17", "--reveal"}).out);
  EXPECT_EQ("http://bob:pw@prov.example/cfg\n",
            RunTool(home.path(), {"get", "16", "1", "--reveal"}).out);
}

TEST(RawSecrets, ASecretGivenAsDashIsReadFromStandardInput) {
  TempDir home;
  ToolResult r =
      RunTool(home.path(), {"pppoe", "set", "text_16=user1", "text_17=-"}, "from stdin\n");
  ASSERT_EQ(0, r.exit_code) << r.err;
  EXPECT_EQ("from stdin\n", RunTool(home.path(), {"get", "17", "17", "--reveal"}).out);
  // A field that is no secret takes "-" as its value; no line to read changes nothing.
  EXPECT_EQ("user1\n", RunTool(home.path(), {"get", "17", "16"}).out);
  r = RunTool(home.path(), {"pppoe", "set", "text_16=user2", "text_17=-"}, "");
  EXPECT_EQ(2, r.exit_code);
  EXPECT_EQ(
      "phonesetting: text_17=- reads its value from standard input, which has no line "
      "for it\n",
      r.err);
  EXPECT_EQ("user1\n", RunTool(home.path(), {"get", "17", "16"}).out);
}

// On a terminal the tool asks for the secret by name and does not echo what is typed.
TEST(RawSecrets, OnATerminalTheSecretIsAskedForAndNotEchoed) {
  TempDir home;
  int master = -1;
  const pid_t child = forkpty(&master, nullptr, nullptr, nullptr);
  ASSERT_GE(child, 0);
  if (child == 0) {
    setenv("PHONESETTING_HOME", home.path().c_str(), 1);
    setenv("PHONESETTING_STORE", "sqlite", 1);
    execl(PS_TOOL_PATH, PS_TOOL_PATH, "pppoe", "set", "text_17=-", static_cast<char*>(nullptr));
    _exit(127);
  }
  std::string screen;
  bool typed = false;
  for (;;) {
    pollfd ready{master, POLLIN, 0};
    if (poll(&ready, 1, 30000) <= 0) break;
    char buffer[256];
    const ssize_t n = read(master, buffer, sizeof buffer);
    if (n <= 0) break;
    screen.append(buffer, static_cast<size_t>(n));
    if (!typed && screen.find("text_17: ") != std::string::npos) {
      typed = write(master, "hidden-pw\r", 10) == 10;
    }
  }
  // A tool still waiting for its line fails this test instead of hanging the suite.
  int status = 0;
  pid_t reaped = 0;
  for (int tries = 0; tries < 100 && (reaped = waitpid(child, &status, WNOHANG)) == 0; ++tries) {
    usleep(100000);
  }
  if (reaped == 0) {
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
    ADD_FAILURE() << "the tool was still running: " << screen;
  }
  close(master);
  EXPECT_TRUE(typed) << screen;
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << screen;
  EXPECT_EQ(std::string::npos, screen.find("hidden-pw")) << screen;
  EXPECT_EQ("hidden-pw\n", RunTool(home.path(), {"get", "17", "17", "--reveal"}).out);
}

}  // namespace
