// The network and preference verbs of phonesetting as a person uses them: records shown and
// changed, credentials masked, volumes, lists, reset and provisioning requests, watch.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/ToolRunner.h"

namespace {

// Each step runs the tool against a store in a temporary home and checks its exit status, standard
// output and standard error. GoogleTest builds a new fixture for each test, so the steps of one
// test share home_ and a later run sees what an earlier one stored. Long outputs are compared with
// text files beside the test, short ones with literals. To show that nothing was written, a test
// compares an export taken before with one taken after. The two watch tests go through WatchWhile,
// which keeps a child process listening while further runs send the messages it should print.
std::string Reference(const std::string& name) {
  // The path starts at PS_SOURCE_DIR, so the working directory of the test does not matter. A file
  // that cannot be opened yields an empty string, and the comparison with real output then fails.
  std::ifstream in(std::string(PS_SOURCE_DIR) + "/tests/cli/net/" + name);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Holds the one home that all runs of a test share; state passes from run to run only through what
// the tool keeps there.
class NetToolTest : public ::testing::Test {
 protected:
  ToolResult Run(const std::vector<std::string>& args, const std::string& input = "") {
    return RunTool(home_.path(), args, input);
  }
  // Every item of the store, to check that a verb changed nothing.
  std::string Items() { return Run({"export"}).out; }
  TempDir home_;
};

TEST_F(NetToolTest, LanSetThenShowMatchesTheReference) {
  ToolResult r = Run({"lan", "set", "type=0", "ip=192.0.2.20", "subnet_mask=255.255.255.0",
                      "gateway=192.0.2.1", "primary_dns=192.0.2.53"});
  // ASSERT ends the test here, since comparing the output of show means little when the set before
  // it failed.
  ASSERT_EQ(r.exit_code, 0) << r.err;
  r = Run({"lan", "show"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out, Reference("lan_show.out"));
  // Saved: it survives a reboot.
  ASSERT_EQ(Run({"powercycle"}).exit_code, 0);
  EXPECT_EQ(Run({"lan", "show"}).out, Reference("lan_show.out"));
}

TEST_F(NetToolTest, CredentialsAreMaskedUnlessRevealed) {
  // Each argument is one vector element, so the space in the second value needs no quoting.
  ASSERT_EQ(Run({"pppoe", "set", "text_16=door-1", "text_17=s3cret pass"}).exit_code, 0);
  ToolResult r = Run({"pppoe", "show"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out, Reference("pppoe_show.out"));
  r = Run({"pppoe", "show", "--reveal"});
  EXPECT_EQ(r.out, "text_16=door-1\ntext_17=s3cret pass\n");
  r = Run({"--json", "pppoe", "show"});
  // The mask is eight stars for this value of 11 characters and also for the two of "pw" below, so
  // it does not give away the length.
  EXPECT_EQ(r.out, "{\"text_16\":\"door-1\",\"text_17\":\"********\"}\n");

  // Changing another field keeps the hidden one as stored.
  ASSERT_EQ(Run({"pppoe", "set", "text_16=door-2"}).exit_code, 0);
  EXPECT_EQ(Run({"pppoe", "show", "--reveal"}).out, "text_16=door-2\ntext_17=s3cret pass\n");
  // An empty credential shows as empty, so a person sees that none is set.
  EXPECT_EQ(Run({"login", "show"}).out, "user_name=\npassword=\n");
  ASSERT_EQ(Run({"login", "set", "user_name=admin", "password=pw"}).exit_code, 0);
  EXPECT_EQ(Run({"login", "show"}).out, "user_name=admin\npassword=********\n");
  // The PIN is written as a raw item of section 26, because `pin set` is refused as bad usage (see
  // BadInputFailsWithOneLineAndChangesNothing).
  ASSERT_EQ(Run({"set", "26", "1282", "1234"}).exit_code, 0);
  EXPECT_EQ(Run({"pin", "show"}).out, "password=********\n");
  EXPECT_EQ(Run({"pin", "show", "--reveal"}).out, "password=1234\n");
  ASSERT_EQ(Run({"8021x", "set", "text_65=user", "text_66=eap"}).exit_code, 0);
  // Only text_66 is masked: the empty text_64 and the user in text_65 are printed as they are.
  EXPECT_EQ(Run({"8021x", "show"}).out, "text_64=\ntext_65=user\ntext_66=********\n");
  ASSERT_EQ(Run({"vpn", "set", "text_147=vpn key"}).exit_code, 0);
  EXPECT_EQ(Run({"vpn", "show"}).out, "text_147=********\n");
}

TEST_F(NetToolTest, SntpStoresTheServersOnlyWhenEnabled) {
  // With enable=0 the command still succeeds although it drops the server, so the exit status
  // alone would not show the difference; the raw get on the next line does.
  ASSERT_EQ(Run({"sntp", "set", "enable=0", "text_64=pool.example"}).exit_code, 0);
  EXPECT_EQ(Run({"get", "26", "64"}).exit_code, 1);  // unset
  ASSERT_EQ(Run({"sntp", "set", "enable=1", "text_64=pool.example", "text_68=8"}).exit_code, 0);
  ToolResult r = Run({"sntp", "show"});
  EXPECT_EQ(r.out, Reference("sntp_show.out"));
}

TEST_F(NetToolTest, VolumesTakeTriplesAndLeaveEmptyPlacesAsTheyAre) {
  // handfree gets only its first place here, handset all three.
  ASSERT_EQ(Run({"volume", "set", "handset=5,6,7", "handfree=2"}).exit_code, 0);
  // An empty place means "leave it": handset keeps 5 in its first place while the second goes from
  // 6 to 9, and headset changes only its third.
  ASSERT_EQ(Run({"volume", "set", "handset=,9", "headset=,,4"}).exit_code, 0);
  ToolResult r = Run({"volume", "show"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out, Reference("volume_show.out"));
  // Force-saved: the volumes survive a reboot.
  ASSERT_EQ(Run({"powercycle"}).exit_code, 0);
  EXPECT_EQ(Run({"volume", "show"}).out, Reference("volume_show.out"));
}

TEST_F(NetToolTest, LanguagesAndTimeZonesAreTheShippedLists) {
  ToolResult r = Run({"language", "list"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out, Reference("language_list.out"));
  r = Run({"language", "first", "Italiano"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out, Reference("language_first.out"));

  // The time zones as the data file lists them, "id name" a line.
  std::ifstream data(std::string(PS_SOURCE_DIR) + "/host/data/timezones.txt");
  // The expected list is built from the data file itself, so a new zone there needs no edit here.
  std::string expected, line;
  while (std::getline(data, line)) {
    // Blank lines and lines starting with # are not zones.
    if (line.empty() || line[0] == '#') continue;
    // Only the first tab becomes a space. Every line that gets here must hold a tab, because find
    // would otherwise return npos, which is no valid index.
    line[line.find('\t')] = ' ';
    expected += line + "\n";
  }
  r = Run({"timezone", "list"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out, expected);
  // This check does not depend on the data file: two empty strings would pass the comparison
  // above, but not this one.
  EXPECT_EQ(r.out.substr(0, 6), "0 UTC\n");
}

TEST_F(NetToolTest, LanguageTypeAndModelGoToTheirOwnItems) {
  ASSERT_EQ(Run({"language", "set", "Deutsch"}).exit_code, 0);
  EXPECT_EQ(Run({"language", "show"}).out, "Deutsch\n");
  // The model shown is the reported one; a set writes the preference beside it.
  ASSERT_EQ(Run({"model", "set", "model=Custom"}).exit_code, 0);
  EXPECT_EQ(Run({"model", "show"}).out, "model=SIP Door Phone\n");
  // The set went to item 145 of section 26, while `model show` above still prints the reported
  // name.
  EXPECT_EQ(Run({"get", "26", "145"}).out, "Custom\n");
}

TEST_F(NetToolTest, ReadOnlyVerbsChangeNothing) {
  ASSERT_EQ(Run({"lan", "set", "ip=192.0.2.9"}).exit_code, 0);
  ASSERT_EQ(Run({"login", "set", "password=pw"}).exit_code, 0);
  // Taken after the two sets, so the verbs below run on a store that already holds changed items.
  const std::string before = Items();
  const std::vector<std::vector<std::string>> verbs = {
      {"lan-status", "show"},   {"network-status", "show"}, {"lan-live", "show"},
      {"language", "list"},     {"language", "first", "English"}, {"language", "show"},
      {"timezone", "list"},     {"ldap", "show"},           {"pin", "show", "--reveal"},
      {"greeting", "show"},     {"door-texts", "show"},     {"reset-options", "show"},
      {"model", "show"},        {"volume", "show"},         {"login", "show"},
  };
  for (const auto& verb : verbs) {
    ToolResult r = Run(verb);
    EXPECT_EQ(r.exit_code, 0) << verb[0] << ": " << r.err;
  }
  // Compared once after the loop: a failure tells that one of the verbs wrote something, not which
  // one.
  EXPECT_EQ(Items(), before);
}

TEST_F(NetToolTest, BadInputFailsWithOneLineAndChangesNothing) {
  ASSERT_EQ(Run({"volume", "set", "handset=1,2,3"}).exit_code, 0);
  const std::string before = Items();
  const std::vector<std::vector<std::string>> cases = {
      {"lan-status", "set", "ip=1.2.3.4"},
      {"pin", "set", "password=1"},
      {"ldap", "set", "text_12=1"},
      {"lan", "set", "ip=" + std::string(48, '1')},
      {"lan", "set", "nosuch=1"},
      // Values a field cannot take, refused before any store call: the valid ones beside
      // them are not written either.
      {"lan", "set", "ip=192.0.2.300"},
      {"lan", "set", "gateway=192.0.2.1", "subnet_mask=banana"},
      {"lan-live", "set", "status=up"},
      {"account", "set", "0", "server_1_port=65536"},
      {"account", "set", "1", "text_2=bob", "server_2_address=no/such"},
      {"pppoe", "show", "--reveal", "extra"},
      {"pppoe", "set", "text_17"},
      {"volume", "set", "handset=1,2,3,4"},
      {"volume", "set", "speaker=1"},
      {"volume", "set", "handset=1", "handset=2"},
      {"volume", "set", "headset=" + std::string(12, '9')},
      {"volume"},
      {"language", "set", "a-very-long-name"},
      {"language", "pick"},
      {"timezone", "show"},
      {"autop", "run", "fast"},
      {"autop", "go"},
      {"reset-to-factory"},
      {"reset-to-factory", "--force"},
      {"log-level", "set", "level=high"},
  };
  for (const auto& args : cases) {
    ToolResult r = Run(args);
    EXPECT_EQ(r.exit_code, 2) << args[0] << " " << (args.size() > 1 ? args[1] : "");
    EXPECT_EQ(r.out, "") << args[0];
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  }
  ToolResult r = Run({"language", "first", "Klingon"});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.err, "phonesetting: the device offers no language \"Klingon\"\n");
  EXPECT_EQ(Items(), before);
}

TEST_F(NetToolTest, ResetToFactorySaysWhatItKeepsAndBringsTheDefaultsBack) {
  // Changes one thing in each of three places: the LAN record and the log level must go back, the
  // holiday must stay.
  ASSERT_EQ(Run({"lan", "set", "ip=192.0.2.9"}).exit_code, 0);
  ASSERT_EQ(Run({"log-level", "set", "level=2"}).exit_code, 0);
  ASSERT_EQ(Run({"holiday", "add", "2025-12-25"}).exit_code, 0);
  // Without --yes the command must only explain itself; the level, still 2 afterwards, shows that
  // nothing was reset.
  ToolResult r = Run({"reset-to-factory"});
  EXPECT_EQ(r.exit_code, 2);
  EXPECT_NE(r.err.find("--yes"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("kept"), std::string::npos) << r.err;
  EXPECT_EQ(Run({"log-level", "show"}).out, "level=2\n");

  r = Run({"reset-to-factory", "--yes"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out, Reference("reset_to_factory.out"));
  EXPECT_EQ(Run({"log-level", "show"}).out, "level=6\n");
  EXPECT_EQ(Run({"get", "17", "2"}).exit_code, 1);  // unset
  EXPECT_EQ(Run({"get", "29", "1"}).out, "SIP Door Phone\n");  // the factory table answers
  // The holiday list is outside what the reset clears.
  EXPECT_NE(Run({"holiday", "list"}).out.find("2025-12-25"), std::string::npos);
  // After a power cycle the level is still 6, so the old 2 was not left behind in saved storage.
  ASSERT_EQ(Run({"powercycle"}).exit_code, 0);
  EXPECT_EQ(Run({"log-level", "show"}).out, "level=6\n");
}

// `watch` in one process sees what `lan set` and `autop run` send from others.
// Runs `watch` (with --json when asked) while making a LAN change and a provisioning request,
// until both have been printed; returns what it printed. Bounded, so a broken watch fails.
std::string WatchWhile(const std::string& home, bool json,
                       const std::string& lan, const std::string& autop, int* exit_status) {
  int out[2];
  // Leaves *exit_status untouched; the callers start it at -1, so their check for 0 fails.
  if (pipe(out) != 0) return "";
  pid_t watcher = fork();
  if (watcher == 0) {
    // Standard output of the child becomes the write end of the pipe; the two original descriptors
    // are then no longer needed.
    dup2(out[1], 1);
    close(out[0]);
    close(out[1]);
    // Set after the fork, so only the watcher gets these variables and the environment of the test
    // process stays as it was.
    setenv("PHONESETTING_HOME", home.c_str(), 1);
    setenv("PHONESETTING_STORE", "sqlite", 1);
    if (json)
      execl(PS_TOOL_PATH, PS_TOOL_PATH, "--json", "watch", static_cast<char*>(nullptr));
    else
      execl(PS_TOOL_PATH, PS_TOOL_PATH, "watch", static_cast<char*>(nullptr));
    // Reached only when execl fails. _exit skips the exit handlers and stdio buffers inherited
    // from the test process, which would otherwise run and be flushed twice.
    _exit(127);
  }
  // With this copy closed the watcher holds the write end, so read reports end of file if it dies
  // early.
  close(out[1]);
  std::string seen;
  // A steady clock is not moved by changes of the system time. The limit is checked between
  // rounds.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  // Without O_NONBLOCK the read loop would hang as soon as the pipe is empty; with it read returns
  // -1 and the next round begins.
  fcntl(out[0], F_SETFL, O_NONBLOCK);
  // The watcher may not be listening yet when the first requests go out, so both are sent again
  // each round. A message can therefore show up more than once, and callers should search for it
  // rather than count it.
  while ((seen.find(lan) == std::string::npos || seen.find(autop) == std::string::npos) &&
         std::chrono::steady_clock::now() < deadline) {
    // A failing request must not leave the watcher running: check, stop, then report.
    const int lan_exit = RunTool(home, {"lan", "set", "ip=192.0.2.30"}).exit_code;
    const int autop_exit = RunTool(home, {"autop", "run", "1"}).exit_code;
    EXPECT_EQ(lan_exit, 0);
    EXPECT_EQ(autop_exit, 0);
    if (lan_exit != 0 || autop_exit != 0) break;
    char buffer[512];
    ssize_t n;
    while ((n = read(out[0], buffer, sizeof(buffer))) > 0) seen.append(buffer, n);
  }
  // SIGINT, not SIGKILL, lets the watcher end by itself; the callers expect it to exit with 0.
  kill(watcher, SIGINT);
  int status = 0;
  // Waits for the watcher to end and reaps it, so no zombie process stays behind.
  waitpid(watcher, &status, 0);
  close(out[0]);
  *exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return seen;
}

TEST_F(NetToolTest, WatchShowsALanBroadcastAndAProvisioningRequest) {
  const std::string lan = "broadcast message=1 param1=17 param2=0 (configuration changed, section 17)";
  const std::string autop = "send target=3 message=5 param1=1 param2=0";
  int status = -1;
  const std::string seen = WatchWhile(home_.path(), false, lan, autop, &status);
  // The newline in the searched text makes sure the printed line ends there.
  EXPECT_NE(seen.find(lan + "\n"), std::string::npos) << seen;
  EXPECT_NE(seen.find(autop + "\n"), std::string::npos) << seen;
  EXPECT_EQ(0, status);
}

// With --json each message is one JSON object on a line of its own.
TEST_F(NetToolTest, WatchWithJsonPrintsOneObjectALine) {
  // Both patterns stop at a comma in the middle of the object, so the fields after it are left
  // open here.
  const std::string lan =
      "{\"broadcast\":true,\"target\":0,\"message\":1,\"param1\":17,\"param2\":0,";
  const std::string autop = "{\"broadcast\":false,\"target\":3,\"message\":5,\"param1\":1,";
  int status = -1;
  const std::string seen = WatchWhile(home_.path(), true, lan, autop, &status);
  EXPECT_NE(seen.find(lan), std::string::npos) << seen;
  EXPECT_NE(seen.find(autop), std::string::npos) << seen;
  // Checks every captured line, not just the two searched for, so a stray line that is not JSON
  // fails the test.
  std::stringstream lines(seen);
  for (std::string line; std::getline(lines, line);)
    EXPECT_TRUE(line.front() == '{' && line.back() == '}') << line;
  EXPECT_EQ(0, status);
}

}  // namespace
