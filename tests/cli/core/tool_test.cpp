// The phonesetting tool as a person uses it: store verbs, records, shell, watch, bad input.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <regex>
#include <string>

#include "tests/support/ToolRunner.h"

namespace {

// Drives the built tool from the outside: each test runs it as separate processes against a
// temporary home and judges the exit status, stdout and stderr. The fixture gives each test its
// own empty home, so what one Run leaves for the next has passed through the store there, not
// through memory. Tests that need state within one process feed several lines to the shell verb,
// and powercycle separates saved items from those that were merely set. The watch test starts its
// own child, because the watcher has to run while other processes make changes.
class ToolTest : public ::testing::Test {
 protected:
  ToolResult Run(const std::vector<std::string>& args, const std::string& input = "") {
    return RunTool(home_.path(), args, input);
  }
  TempDir home_;
};

TEST_F(ToolTest, VersionPrintsTheBanner) {
  ToolResult r = Run({"version"});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  // regex_match has to consume the whole output, so a second line or stray text on stdout fails
  // here. The build stamp differs between builds, hence only the shape of its time is checked.
  EXPECT_TRUE(std::regex_match(
      r.out, std::regex("Init libPhoneSetting, Version 1\\.0\\.0\\.67, Build at .+ "
                        "[0-9]{2}:[0-9]{2}:[0-9]{2}\n")))
      << r.out;
}

TEST_F(ToolTest, AccountShowsDefaultsAndTakesChanges) {
  ToolResult r = Run({"account", "show", "1"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_NE(r.out.find("account_index=1\n"), std::string::npos) << r.out;
  // The newline is part of the needle, otherwise a port such as 50600 would also match.
  EXPECT_NE(r.out.find("server_4_port=5060\n"), std::string::npos) << r.out;

  // The value with a space travels as one argument, so the tool must split at the equals sign and
  // leave the rest whole.
  r = Run({"account", "set", "0", "text_2=alice smith", "server_1_address=sip.example.test",
           "server_1_port=5070"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  r = Run({"--json", "account", "show", "0"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_NE(r.out.find("\"text_2\":\"alice smith\""), std::string::npos) << r.out;
  // Numbers stand bare in the JSON while text is quoted; a port printed as "5070" in quotes would
  // not match.
  EXPECT_NE(r.out.find("\"server_1_port\":5070"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.front(), '{');

  // The account setter saves: the change survives a reboot.
  ASSERT_EQ(Run({"powercycle"}).exit_code, 0);
  // The same fields read by section and item: for account 0, text_2 is item 2 of section 0 and
  // server_1_port is item 18.
  EXPECT_EQ(Run({"get", "0", "2"}).out, "alice smith\n");
  EXPECT_EQ(Run({"get", "0", "18"}).out, "5070\n");
}

TEST_F(ToolTest, BadInputGetsOneLineAndExitTwoAndChangesNothing) {
  ASSERT_EQ(Run({"account", "set", "0", "text_2=before"}).exit_code, 0);
  // One value is stored before the snapshot, so the comparison at the end is not merely empty
  // against empty.
  std::string before = Run({"export"}).out;
  // The pair text_3=ok with server_1_port=abc matters most: its first field is valid and must
  // still not be stored when the second one is refused.
  const std::vector<std::vector<std::string>> cases = {
      {"frobnicate"},
      {"account"},
      {"account", "show", "2"},
      {"account", "show", "-1"},
      {"account", "show", "x"},
      {"account", "set", "0"},
      {"account", "set", "0", "nosuch=1"},
      {"account", "set", "0", "text_2=" + std::string(64, 'a')},
      {"account", "set", "0", "text_3=ok", "server_1_port=abc"},
      {"account", "set", "0", "account_index=1"},
      {"account", "set", "0", "text_2"},
      {"conference", "set", "0", "value_240=1"},
      {"hoteling-status", "set", "0", "bytes=zz"},
      {"get", "seventeen", "1"},
      {"get", "17"},
      {"set", "17", "x", "v"},
      {"save", "-3"},
      {"--at", "yesterday", "version"},
      {"version", "extra"},
  };
  for (const auto& args : cases) {
    ToolResult r = Run(args);
    std::string line;
    for (const auto& a : args) line += a + " ";
    EXPECT_EQ(r.exit_code, 2) << line;
    EXPECT_FALSE(r.err.empty()) << line;
  }
  EXPECT_EQ(Run({"export"}).out, before);
  // Item 3 is where text_3=ok would have landed; an unset item prints as an empty line.
  EXPECT_EQ(Run({"get", "0", "3"}).out, "\n");
}

TEST_F(ToolTest, SetIsLiveUntilSavedAndAPowerCycleDropsUnsavedItems) {
  ASSERT_EQ(Run({"set", "5", "1", "kept"}).exit_code, 0);
  ASSERT_EQ(Run({"save", "5"}).exit_code, 0);
  // Set after the save, so section 5 has one saved and one unsaved item when the power cycle
  // comes.
  ASSERT_EQ(Run({"set", "5", "2", "lost"}).exit_code, 0);
  EXPECT_EQ(Run({"get", "5", "2"}).out, "lost\n");  // visible to the next process at once
  EXPECT_EQ(Run({"show", "5"}).out, "5.1=kept\n5.2=lost\n");
  ASSERT_EQ(Run({"powercycle"}).exit_code, 0);
  EXPECT_EQ(Run({"show", "5"}).out, "5.1=kept\n");
}

TEST_F(ToolTest, ExportAndImportRoundTrip) {
  // Each line is section, item, then the value up to the line's end, so double spaces survive. The
  // tool sees backslash-t, backslash-n and a doubled backslash, since the C++ literal halves them
  // once. Lines are in ascending order, which lets the export be compared with the input as it is.
  const std::string dump =
      "3 1 plain\n"
      "3 2 with spaces  and\\ttab\n"
      "3 7 line\\nbreak and back\\\\slash\n"
      "40 12 -5\n";
  ToolResult r = Run({"import"}, dump);
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(Run({"export"}).out, dump);
  ASSERT_EQ(Run({"powercycle"}).exit_code, 0);  // import saves what it sets
  EXPECT_EQ(Run({"export"}).out, dump);

  TempDir other;
  ASSERT_EQ(RunTool(other.path(), {"import"}, dump).exit_code, 0);
  EXPECT_EQ(RunTool(other.path(), {"export"}).out, dump);

  // The first line is good and the second has no numeric item. Section 9 must stay empty
  // afterwards: an import is checked whole before anything is stored.
  r = Run({"import"}, "9 1 fine\n9 x broken\n");
  EXPECT_EQ(r.exit_code, 2);
  EXPECT_NE(r.err.find("line 2"), std::string::npos) << r.err;
  EXPECT_EQ(Run({"show", "9"}).out, "");
}

TEST_F(ToolTest, ShellKeepsInMemoryStateBetweenLines) {
  ToolResult r = Run({"shell"},
                     "hoteling-status set 0 bytes=0a0b\n"
                     "hoteling-status show 0\n"
                     "hoteling-status show 1\n"
                     "nonsense\n"
                     "--json account show 0\n");
  EXPECT_EQ(r.exit_code, 0) << r.err;
  // The field is 68 bytes, printed as 136 hex digits: the 4 given plus 132 zeros of padding. Entry
  // 1, shown next, must still be all zeros.
  EXPECT_NE(r.out.find("bytes=0a0b" + std::string(132, '0') + "\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("bytes=" + std::string(136, '0') + "\n"), std::string::npos) << r.out;
  // An unknown verb is reported but does not end the session: the line after it still runs and the
  // shell exits 0.
  EXPECT_NE(r.err.find("unknown verb \"nonsense\""), std::string::npos) << r.err;
  EXPECT_NE(r.out.find("{\"account_index\":0,"), std::string::npos) << r.out;
}

// A shell started --at a time keeps it for every line; a line's own --at ends with that line.
TEST_F(ToolTest, ShellKeepsItsFixedTimeAfterALineWithItsOwn) {
  ToolResult r = RunTool(home_.path(), {"--at", "2025-12-25 10:00", "shell"},
                         "relay status\n--at \"2025-06-01 08:30\" relay status\nrelay status\n");
  EXPECT_EQ(r.exit_code, 0) << r.err;
  std::vector<std::string> times;
  // The regex needs a name of its own because sregex_iterator keeps a pointer to it; a temporary
  // would be gone while the loop runs.
  std::regex stamp("at ([0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2})");
  for (std::sregex_iterator it(r.out.begin(), r.out.end(), stamp), end; it != end; ++it)
    times.push_back((*it)[1]);
  EXPECT_EQ(times, (std::vector<std::string>{"2025-12-25 10:00", "2025-06-01 08:30",
                                             "2025-12-25 10:00"}))
      << r.out;
}

// The banner is shown whatever the log level, but the level stays as it was for the lines
// that follow it in the same session (the card check logs at info level).
TEST_F(ToolTest, VersionInTheShellLeavesTheLogLevelAsItWas) {
  ToolResult r = Run({"shell"}, "version\ncard check --status 0 --schedules 4\n");
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_NE(r.out.find("Init libPhoneSetting"), std::string::npos) << r.out;
  // Had version left a more talkative level behind, the card check on the next line would have put
  // its info line on stderr.
  EXPECT_EQ(r.err.find("info:"), std::string::npos) << r.err;
}

// A watcher in one process sees the broadcast of an account change made in another.
TEST_F(ToolTest, WatchShowsTheBroadcastOfAnAccountChange) {
  int out[2];
  ASSERT_EQ(pipe(out), 0);
  pid_t watcher = fork();
  if (watcher == 0) {
    dup2(out[1], 1);
    close(out[0]);
    close(out[1]);
    setenv("PHONESETTING_HOME", home_.path().c_str(), 1);
    setenv("PHONESETTING_STORE", "sqlite", 1);
    execl(PS_TOOL_PATH, PS_TOOL_PATH, "watch", static_cast<char*>(nullptr));
    // Reached only if execl fails; _exit keeps the forked copy of the test program from running
    // the parent's exit handlers.
    _exit(127);
  }
  close(out[1]);
  // Changes are made until the watcher has reported one (it may still be starting up);
  // bounded so that a broken watch fails instead of hanging.
  std::string seen;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  // With a blocking pipe the inner read would wait for output that may never come, and neither the
  // next change nor the deadline would be reached.
  fcntl(out[0], F_SETFL, O_NONBLOCK);
  while (seen.find("message=1 param1=0") == std::string::npos &&
         std::chrono::steady_clock::now() < deadline) {
    // The value is the same each round, so the loop counts on a repeated set being broadcast again
    // for a watcher that missed the first.
    const int set_exit = Run({"account", "set", "0", "text_2=watched"}).exit_code;
    EXPECT_EQ(set_exit, 0);
    if (set_exit != 0) break;  // the watcher is still stopped below
    char buffer[512];
    ssize_t n;
    while ((n = read(out[0], buffer, sizeof(buffer))) > 0) seen.append(buffer, n);
  }
  // The watcher has no end of its own. It must catch the interrupt and exit 0; death by the signal
  // would make WIFEXITED false below.
  kill(watcher, SIGINT);
  int status = 0;
  waitpid(watcher, &status, 0);
  close(out[0]);
  EXPECT_NE(seen.find("broadcast message=1 param1=0 param2=0"), std::string::npos) << seen;
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

}  // namespace
