// The tool's options as people type them: --home, help in its usual forms, -v, exit codes.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>

#include <string>
#include <vector>

#include "tests/support/ReferenceFile.h"
#include "tests/support/ToolRunner.h"
#include "tools/phonesetting/command/Command.h"

namespace {

bool Exists(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0;
}

// The runner puts its own directory in PHONESETTING_HOME; --home must win over it, and the
// directory it names must be created and used, by a later run too.
TEST(HomeOption, NamesTheStoreDirectoryOverTheEnvironment) {
  TempDir environment_home, other;
  const std::string chosen = other.path() + "/nested/home";
  ToolResult r = RunTool(environment_home.path(), {"--home", chosen, "set", "77", "1", "probe"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_TRUE(Exists(chosen + "/store.db"));
  EXPECT_FALSE(Exists(environment_home.path() + "/store.db"));

  // As an option anywhere on the line, as the other options are.
  r = RunTool(environment_home.path(), {"get", "77", "1", "--home", chosen});
  EXPECT_EQ(r.out, "probe\n") << r.err;
  r = RunTool(chosen, {"get", "77", "1"});
  EXPECT_EQ(r.out, "probe\n") << r.err;
  EXPECT_FALSE(Exists(environment_home.path() + "/store.db"));
}

TEST(HomeOption, TwiceOrWithoutADirectoryIsBadUsageAndOpensNothing) {
  TempDir environment_home, other;
  const std::string a = other.path() + "/a", b = other.path() + "/b";
  const std::vector<std::vector<std::string>> cases = {
      {"--home", a, "--home", b, "show"},
      {"--home", a, "show", "--home", a},
      {"show", "--home"},
      {"--home", "", "show"},
  };
  for (const auto& args : cases) {
    ToolResult r = RunTool(environment_home.path(), args);
    EXPECT_EQ(r.exit_code, 2) << args[1];
    EXPECT_NE(r.err.find("--home"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("unknown verb"), std::string::npos) << r.err;
  }
  ToolResult r = RunTool(environment_home.path(), cases[0]);
  EXPECT_EQ(r.err, "phonesetting: --home is given twice (\"" + a + "\" and \"" + b +
                       "\"); the store lives in one directory, give --home once\n");
  EXPECT_FALSE(Exists(a));
  EXPECT_FALSE(Exists(b));
  EXPECT_FALSE(Exists(environment_home.path() + "/store.db"));
}

class HelpTest : public ::testing::Test {
 protected:
  ToolResult Run(const std::vector<std::string>& args) { return RunTool(home_.path(), args); }
  TempDir home_;
};

TEST_F(HelpTest, EveryFormOfAskingForAVerbsHelpGivesItAndExitsZero) {
  const std::string expected = Run({"help", "relay"}).out;
  EXPECT_EQ(expected, ReferenceText("tests/cli/usage/expected/help_relay.txt", expected));
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"relay", "--help"}, {"relay", "-h"}, {"relay", "status", "--help"},
           {"--help", "relay"}, {"--at", "2025-01-01 10:00", "relay",
                                                             "--help"}}) {
    ToolResult r = Run(args);
    EXPECT_EQ(r.exit_code, 0) << args[0] << " " << args[1];
    EXPECT_EQ(r.out, expected) << args[0] << " " << args[1];
  }
  // A record verb, which once answered --help with exit 2.
  ToolResult r = Run({"account", "--help"});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out.rfind("usage: phonesetting account show N", 0), 0u) << r.out;
}

TEST_F(HelpTest, UsageAndVersionAsEverywhere) {
  for (const char* option : {"-h", "--help"}) {
    ToolResult r = Run({option});
    EXPECT_EQ(r.exit_code, 0) << option;
    EXPECT_EQ(r.out, Run({"help"}).out) << option;
    EXPECT_NE(r.out.find("  relay status"), std::string::npos) << r.out;
  }
  ToolResult r = Run({"--version"});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out, Run({"version"}).out);
  EXPECT_EQ(r.out.rfind("Init libPhoneSetting, Version ", 0), 0u) << r.out;

  // Without a verb the usage is the answer; an unknown verb's help is refused.
  r = Run({});
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_NE(r.out.find("usage: phonesetting"), std::string::npos);
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{"help", "frobnicate"}, {"frobnicate", "--help"}}) {
    r = Run(args);
    EXPECT_EQ(r.exit_code, 2) << args[0];
    EXPECT_EQ(r.err, "phonesetting: unknown verb \"frobnicate\"; try help\n");
  }
}

// The help's verb rows are the command table's (compiled into this test): each verb with its
// usage and summary, in the order of their names, and no other row.
TEST_F(HelpTest, VerbRowsAreTheCommandTable) {
  std::vector<cli::Command> rows = cli::Commands();
  std::sort(rows.begin(), rows.end(), [](const cli::Command& a, const cli::Command& b) {
    return std::string(a.verb) < b.verb;
  });
  const std::string usage = Run({"help"}).out;
  const size_t begin = usage.find("\nverbs:\n");
  ASSERT_NE(begin, std::string::npos);
  const std::string verbs = usage.substr(begin + 8, usage.find("\n\n", begin) - begin - 7);
  size_t at = 0;
  size_t heads = 0;
  for (const cli::Command& row : rows) {
    const std::string head = "  " + std::string(row.verb) + " " + row.usage;
    at = verbs.find(head, at);
    ASSERT_NE(at, std::string::npos) << row.verb;
    at = verbs.find(row.summary, at);
    ASSERT_NE(at, std::string::npos) << row.verb;
    ++heads;
  }
  size_t lines = 0;
  for (size_t line = verbs.find("\n  "); line != std::string::npos;
       line = verbs.find("\n  ", line + 1))
    if (verbs[line + 3] != ' ') ++lines;
  EXPECT_EQ(lines + 1, heads);  // the first row has no line break before it
}

// The list verbs of a grammar of their own describe the store lists they edit, column by
// column as the store keeps them.
TEST_F(HelpTest, DescribeGivesTheColumnsOfDoorKeysAndDialRules) {
  const struct {
    const char* verb;
    std::vector<std::string> parts;
  } kCases[] = {
      {"doorkey", {"kind \"private_doorkey\"", "kind \"ic_doorkey\"",
                   "  schedules    int[32]     32", "  code         text       127"}},
      {"dialrule", {"kind \"dialnow\"", "kind \"dialreplace\"", "  prefix       text       191",
                    "  line         text        23"}},
  };
  for (const auto& c : kCases) {
    const ToolResult r = Run({"describe", c.verb});
    EXPECT_EQ(r.exit_code, 0) << c.verb << ": " << r.err;
    for (const std::string& part : c.parts)
      EXPECT_NE(r.out.find(part), std::string::npos) << c.verb << ": " << part << "\n" << r.out;
  }
}

// The manual page and the completion come from the command table: every verb is in both.
TEST_F(HelpTest, ManPageAndCompletionNameEveryVerb) {
  ToolResult man = Run({"--man"});
  ToolResult completion = Run({"completion", "bash"});
  ASSERT_EQ(man.exit_code, 0);
  ASSERT_EQ(completion.exit_code, 0);
  EXPECT_EQ(man.out.rfind(".TH PHONESETTING 1\n", 0), 0u);
  EXPECT_NE(completion.out.find("complete -F _phonesetting phonesetting"), std::string::npos);
  EXPECT_NE(completion.out.find("    relay) ((position == 1)) && words=\"status open close set"),
            std::string::npos)
      << completion.out;
  const std::string usage = Run({"help"}).out;
  size_t at = usage.find("verbs:\n");
  ASSERT_NE(at, std::string::npos);
  for (size_t line = usage.find("\n  ", at); line != std::string::npos;
       line = usage.find("\n  ", line + 1)) {
    const size_t begin = line + 3;
    if (usage[begin] == ' ' || usage[begin] == '-') continue;
    const std::string verb = usage.substr(begin, usage.find_first_of(" \n", begin) - begin);
    std::string roff;
    for (char c : verb) roff += c == '-' ? std::string("\\-") : std::string(1, c);
    EXPECT_NE(man.out.find(".B " + roff + "\n"), std::string::npos) << verb;
    EXPECT_TRUE(completion.out.find(" " + verb + " ") != std::string::npos ||
                completion.out.find("\"" + verb + " ") != std::string::npos)
        << verb;
  }
}

}  // namespace

namespace {

// describe and help RECORD: the record table's fields, with the defaults and store items
// found from the library's own getter.
TEST_F(HelpTest, DescribeListsEveryFieldWithItsItemAndDefault) {
  ToolResult r = Run({"describe", "account"});
  ASSERT_EQ(0, r.exit_code) << r.err;
  EXPECT_EQ(ReferenceText("tests/cli/usage/expected/describe_account.txt", r.out), r.out);
  // The help of a record verb carries the same table.
  const std::string help = Run({"account", "--help"}).out;
  EXPECT_NE(help.find(r.out.substr(r.out.find("\nfields"))), std::string::npos) << help;

  // Values in the user's store change nothing in what describe says: it shows defaults.
  ASSERT_EQ(0, Run({"account", "set", "0", "server_1_port=5070", "text_2=bob"}).exit_code);
  EXPECT_EQ(r.out, Run({"describe", "account"}).out);
  EXPECT_EQ("5070\n", Run({"get", "0", "18"}).out);
  // In a shell the store is the user's again after describe, unsaved changes and all.
  r = RunTool(home_.path(), {"shell"}, "set 0 2 unsaved\ndescribe account\nget 0 2\nget 0 18\n");
  EXPECT_EQ(0, r.exit_code) << r.err;
  EXPECT_NE(r.out.find("\nunsaved\n5070\n"), std::string::npos) << r.out;

  // A list verb: its words with the store columns they fill; its help carries them too.
  r = Run({"describe", "cardschedule"});
  ASSERT_EQ(0, r.exit_code) << r.err;
  EXPECT_EQ(ReferenceText("tests/cli/usage/expected/describe_cardschedule.txt", r.out), r.out);
  EXPECT_NE(Run({"help", "cardschedule"}).out.find(r.out.substr(r.out.find("\nwords"))),
            std::string::npos);

  // A credentials record is a record verb too, one that takes no reset: its example list
  // offers none, and a reset is refused.
  r = Run({"describe", "pppoe"});
  ASSERT_EQ(0, r.exit_code) << r.err;
  EXPECT_EQ(ReferenceText("tests/cli/usage/expected/describe_pppoe.txt", r.out), r.out);
  EXPECT_EQ(2, Run({"pppoe", "reset", "text_16"}).exit_code);

  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"describe"}, {"describe", "relay"}, {"describe", "nosuch"},
           {"describe", "account", "0"}, {"--json", "describe", "account"}}) {
    r = Run(args);
    EXPECT_EQ(2, r.exit_code) << args.back();
    EXPECT_NE("", r.err) << args.back();
  }
}

// The completion script offers verbs, sub-verbs, relays and a record's field names.
TEST_F(HelpTest, CompletionOffersWhatTheLineCanTakeNext) {
  TempDir scratch;
  const std::string script = scratch.path() + "/completion.bash";
  ToolResult r = Run({"completion", "bash"});
  ASSERT_EQ(0, r.exit_code);
  FILE* file = std::fopen(script.c_str(), "w");
  ASSERT_NE(nullptr, file);
  std::fputs(r.out.c_str(), file);
  std::fclose(file);
  const struct {
    const char* words;
    int current;
    const char* offered;
  } cases[] = {
      {"phonesetting --home x rel", 3, "relay"},
      {"phonesetting relay ne", 2, "next"},
      {"phonesetting relay next c", 3, "cloud0 cloud1"},
      {"phonesetting account set 0 server_1_p", 4, "server_1_port="},
      {"phonesetting account show 0 server_1_p", 4, ""},
      {"phonesetting help desc", 2, "describe"},
      {"phonesetting schedule add 3 ty", 4, "type="},
      {"phonesetting cardschedule set 4 m", 4, "mode= mask="},
  };
  for (const auto& c : cases) {
    const std::string command = "bash -c 'source " + script + "; COMP_WORDS=(" + c.words +
                                "); COMP_CWORD=" + std::to_string(c.current) +
                                "; _phonesetting; echo \"${COMPREPLY[*]}\"'";
    FILE* shell = popen(command.c_str(), "r");
    ASSERT_NE(nullptr, shell);
    char line[4096] = "";
    if (std::fgets(line, sizeof(line), shell) == nullptr) line[0] = '\0';
    pclose(shell);
    EXPECT_EQ(std::string(c.offered) + "\n", line) << c.words;
  }
}

}  // namespace
