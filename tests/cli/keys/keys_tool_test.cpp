// The key and dial rule verbs as a person uses them: keys shown and changed by key number,
// wrong numbers refused with the valid ones named, types repaired, rules renumbered.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/ToolRunner.h"

namespace {

std::string Reference(const std::string& name) {
  std::ifstream in(std::string(PS_SOURCE_DIR) + "/tests/cli/keys/" + name);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class KeysToolTest : public ::testing::Test {
 protected:
  ToolResult Run(const std::vector<std::string>& args) { return RunTool(home_.path(), args); }
  std::string Out(const std::vector<std::string>& args) {
    ToolResult r = Run(args);
    EXPECT_EQ(r.exit_code, 0) << args.at(0) << ": " << r.err;
    return r.out;
  }
  // Everything a verb could change: the items and both rule lists.
  std::string State() {
    return Out({"export"}) + Out({"dialrule", "now", "list"}) + Out({"dialrule", "replace", "list"}) +
           Out({"dsskeytype", "list"});
  }
  TempDir home_;
};

TEST_F(KeysToolTest, ShownAsTheReferenceOutput) {
  EXPECT_EQ(Out({"dialmenu", "show"}), Reference("dialmenu_show.txt"));
  EXPECT_EQ(Out({"softkey", "list"}), Reference("softkey_list.txt"));
  // Module 1's key 1 is number 321 (0x141): section 41, items 1056..1060.
  Out({"set", "41", "1056", "15"});
  Out({"set", "41", "1057", "Lobby"});
  Out({"set", "41", "1058", "sip:lobby@door"});
  EXPECT_EQ(Out({"dsskey", "show", "321"}), Reference("dsskey_321.txt"));
}

TEST_F(KeysToolTest, ReadOnlyVerbsChangeNothing) {
  Out({"dialrule", "now", "add", "rule=1xx"});
  Out({"linekey", "set", "41", "label=Bob"});
  const std::string before = State();
  const std::vector<std::vector<std::string>> verbs = {
      {"dsskey", "show", "48"},       {"dsskey", "show", "64"},  {"linekey", "show", "41"},
      {"funckey", "show", "24"},      {"dialmenu", "show"},      {"softkey", "list"},
      {"dialrule", "now", "list"},    {"dialrule", "replace", "list"},
  };
  for (const auto& verb : verbs) {
    ToolResult r = Run(verb);
    EXPECT_EQ(r.exit_code, 0) << verb[0] << ": " << r.err;
  }
  EXPECT_EQ(State(), before);
}

TEST_F(KeysToolTest, WrongKeyNumbersAreRefusedWithTheValidOnesNamed) {
  const std::string before = State();
  struct Refusal {
    std::vector<std::string> args;
    int exit_code;
    const char* says;
  };
  const Refusal refusals[] = {
      {{"dsskey", "show", "58"}, 2, "dsskey index 58 is outside 48..57, 64..255, 320..511"},
      {{"dsskey", "show", "256"}, 2, "outside 48..57, 64..255, 320..511"},  // module 1, low byte 0
      {{"dsskey", "set", "47", "type=1"}, 2, "outside 48..57"},
      {{"linekey", "show", "48"}, 2, "linekey index 48 is outside 40..47"},
      {{"funckey", "show", "30"}, 2, "funckey index 30 is outside 17..19, 22, 24, 27, 31, 39"},
      {{"funckey", "set", "17", "type=1"}, 2, "funckey is read-only"},
      {{"dialmenu", "set", "entry.0.index=3"}, 2, "dialmenu is read-only"},
      {{"dsskey", "set", "64", "type=1"}, 1, "expansion-module keys are read-only"},
      {{"dsskey", "set", "48", "label=x"}, 2, "label is not stored"},
      {{"dialrule", "now", "delete", "7"}, 1, "no dial-now rule 7; there are none"},
      {{"dialrule", "replace", "set", "1", "prefix=0"}, 1, "no dial-replace rule 1"},
      {{"dialrule", "now", "add", "colour=red"}, 2, "has no field \"colour\""},
      {{"dialrule", "later", "list"}, 2, "usage: dialrule"},
  };
  for (const Refusal& refusal : refusals) {
    ToolResult r = Run(refusal.args);
    EXPECT_EQ(r.exit_code, refusal.exit_code) << refusal.args[0] << " " << refusal.args[1];
    EXPECT_TRUE(Has(r.err, refusal.says)) << r.err;
  }
  EXPECT_EQ(State(), before);
}

// A DSS type off the allowed list is refused by the tool before any store call; one stored
// by other means reads as the key's default (section 39), as the library repairs it.
TEST_F(KeysToolTest, DssTypeOffTheListIsRefusedAndReadsAsTheDefault) {
  Out({"set", "39", "4864", "13"});  // key 48's default type: speed dial
  const std::string before = State();
  const ToolResult refused = Run({"dsskey", "set", "48", "type=99", "param1=200"});
  EXPECT_EQ(refused.exit_code, 2);
  EXPECT_TRUE(Has(refused.err, "type may be one of 0, 1, 2, 3, 4, 5, 13, 15, 16, 27, not \"99\""))
      << refused.err;
  EXPECT_EQ(State(), before);
  Out({"set", "30", "768", "99"});
  std::string shown = Out({"dsskey", "show", "48"});
  EXPECT_TRUE(Has(shown, "type=13\n")) << shown;
  // Allowed once the store's own list names it; the shipped list then no longer answers.
  Out({"dsskeytype", "add", "99", "name=Custom"});
  Out({"dsskey", "set", "48", "type=99", "param1=200"});
  shown = Out({"dsskey", "show", "48"});
  EXPECT_TRUE(Has(shown, "type=99\n")) << shown;
  // The setter saved section 30.
  Out({"powercycle"});
  EXPECT_EQ(Out({"get", "30", "768"}), "99\n");
  EXPECT_EQ(Out({"get", "30", "769"}), "200\n");
}

TEST_F(KeysToolTest, LineKeySetIsSavedAndShown) {
  Out({"linekey", "set", "47", "type=15", "label=Reception", "param1=1"});
  Out({"powercycle"});
  const std::string shown = Out({"linekey", "show", "47"});
  EXPECT_TRUE(Has(shown, "type=15\nlabel=Reception\nparam1=1\n")) << shown;
  EXPECT_EQ(Out({"get", "30", "116"}), "Reception\n");
}

TEST_F(KeysToolTest, DeletingARuleMovesTheLaterOnesDown) {
  for (const char* rule : {"rule=1xx", "rule=2xx", "rule=3xx", "rule=4xx"})
    Out({"dialrule", "now", "add", rule, "line=1"});
  Out({"dialrule", "now", "delete", "2"});
  Out({"dialrule", "now", "set", "3", "rule=44x"});
  EXPECT_EQ(Out({"dialrule", "now", "list"}), Reference("dialrule_now_list.txt"));

  Out({"dialrule", "replace", "add", "prefix=00", "replace=+"});
  Out({"dialrule", "replace", "add", "prefix=011", "replace=+1"});
  Out({"dialrule", "replace", "delete", "1"});
  EXPECT_EQ(Out({"--json", "dialrule", "replace", "list"}),
            "[{\"index\":1,\"slot_number\":0,\"prefix\":\"011\",\"replace\":\"+1\",\"line\":\"\"}]\n");
}

}  // namespace
