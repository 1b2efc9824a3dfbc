// The general settings as a person uses them through phonesetting: records, key-info lists,
// distinctive ringing; reference output beside the test.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/ToolRunner.h"

namespace {

std::string Reference(const std::string& name) {
  std::ifstream file(std::string(PS_SOURCE_DIR) + "/tests/cli/general/" + name);
  std::stringstream text;
  text << file.rdbuf();
  EXPECT_TRUE(file.good() || file.eof()) << name;
  return text.str();
}

class GeneralToolTest : public ::testing::Test {
 protected:
  ToolResult Run(const std::vector<std::string>& args, const std::string& input = "") {
    return RunTool(home_.path(), args, input);
  }
  // Runs and expects success.
  std::string Out(const std::vector<std::string>& args) {
    ToolResult r = Run(args);
    EXPECT_EQ(r.exit_code, 0) << args[0] << ": " << r.err;
    return r.out;
  }
  TempDir home_;
};

TEST_F(GeneralToolTest, EmptyStoreShowsTheDefaultsAndShowingWritesNothing) {
  const std::string before = Out({"export"});
  EXPECT_EQ(Out({"general-flags", "show"}), Reference("general_flags_default.out"));
  EXPECT_EQ(Out({"key-volume", "show"}), "volume=8\nlevel=19\n");
  EXPECT_EQ(Out({"hot-desking", "show"}), Reference("hot_desking_default.out"));
  EXPECT_EQ(Out({"blf", "show", "1"}), "account=1\ntext_320=\ntext_322=\ntext_323=\ntext_324=\n");
  EXPECT_EQ(Out({"area-code", "show"}),
            "code_text=\ncode_value_2=0\ncode_value_1=0\ncode_value_3=0\n");
  EXPECT_EQ(Out({"reboot-schedule", "show"}), "value_22=0\nvalue_25=0\nvalue_23=0\nvalue_24=0\n");
  EXPECT_EQ(Out({"input-idle", "show"}), "value_2576=0\ntext_2577=\ntext_2578=\n");
  EXPECT_EQ(Out({"date-display", "show"}), "mode=0\n");
  EXPECT_EQ(Out({"xml-addresses", "show"}),
            "history=\nphone_book=\nhistory_missed=\next_firmware_ver=\n");
  EXPECT_EQ(Out({"dsskey-info", "list"}), "");
  EXPECT_EQ(Out({"linekey-info", "list"}), "");
  EXPECT_EQ(Out({"export"}), before);
}

TEST_F(GeneralToolTest, BlfListIsSavedInItsAccountsSection) {
  Out({"blf", "set", "1", "text_320=101", "text_322=sip:101@pbx.example.test",
       "text_324=Reception"});
  Out({"powercycle"});
  EXPECT_EQ(Out({"blf", "show", "1"}), Reference("blf_show_1.out"));
  EXPECT_EQ(Out({"--json", "blf", "show", "1"}), Reference("blf_show_1.json"));
  EXPECT_EQ(Out({"get", "1", "322"}), "sip:101@pbx.example.test\n");
  EXPECT_EQ(Out({"show", "0"}), "");  // the other account is untouched
}

TEST_F(GeneralToolTest, RebootScheduleStaysLiveUntilSection16IsSaved) {
  Out({"reboot-schedule", "set", "value_22=1", "value_23=3", "value_24=4", "value_25=25"});
  EXPECT_EQ(Out({"reboot-schedule", "show"}), "value_22=1\nvalue_25=25\nvalue_23=3\nvalue_24=4\n");
  Out({"powercycle"});
  EXPECT_EQ(Out({"reboot-schedule", "show"}), "value_22=0\nvalue_25=0\nvalue_23=0\nvalue_24=0\n");
  Out({"reboot-schedule", "set", "value_22=1"});
  Out({"save", "16"});
  Out({"powercycle"});
  EXPECT_EQ(Out({"get", "16", "22"}), "1\n");
}

TEST_F(GeneralToolTest, KeyVolumeSetGivesTheLevelAndRefusesAnOutOfRangeVolume) {
  Out({"key-volume", "set", "volume=3"});
  EXPECT_EQ(Out({"key-volume", "show"}), "volume=3\nlevel=14\n");
  const std::string before = Out({"export"});
  // The library would put the current volume in its place; the tool refuses it first.
  const ToolResult refused = Run({"key-volume", "set", "volume=20"});
  EXPECT_EQ(refused.exit_code, 2);
  EXPECT_EQ(refused.err, "phonesetting: key-volume: volume may be 0..15, not \"20\"\n");
  EXPECT_EQ(Out({"export"}), before);
  Out({"set", "26", "268", "35"});
  Out({"key-volume", "set", "volume=15"});
  EXPECT_EQ(Out({"key-volume", "show"}), "volume=15\nlevel=35\n");
}

TEST_F(GeneralToolTest, KeyInfoListsAddSetListRemove) {
  Out({"dsskey-info", "add", "49", "type=13", "label=Door", "value=1001"});
  Out({"dsskey-info", "add", "48", "type=16", "label=Lobby desk", "value=sip:7@pbx"});
  Out({"linekey-info", "add", "40", "type=15", "label=Line 1"});
  Out({"dsskey-info", "set", "49", "label=Back door"});
  const std::string before = Out({"export"});
  EXPECT_EQ(Out({"dsskey-info", "list"}), Reference("dsskey_info_list.out"));
  EXPECT_EQ(Out({"--json", "linekey-info", "list"}),
            "[{\"id\":40,\"type\":15,\"label\":\"Line 1\",\"value\":\"\"}]\n");
  EXPECT_EQ(Out({"export"}), before);
  Out({"dsskey-info", "remove", "48"});
  EXPECT_EQ(Out({"dsskey-info", "list"}), "49 type=13 label=\"Back door\" value=1001\n");
  Out({"powercycle"});  // the rows are durable once written
  EXPECT_EQ(Out({"dsskey-info", "list"}), "49 type=13 label=\"Back door\" value=1001\n");
  EXPECT_EQ(Out({"linekey-info", "list"}), "40 type=15 label=\"Line 1\" value=\"\"\n");
}

TEST_F(GeneralToolTest, RingtoneLooksUpTheDistinctiveRingingRows) {
  Out({"set", "26", "353", "Family"});
  Out({"set", "26", "1298", "Family"});
  Out({"set", "26", "1299", "Ring5.wav"});
  EXPECT_EQ(Out({"distinctive-ring", "Family"}), "Ring5.wav\n");
  ToolResult r = Run({"distinctive-ring", "Friends"});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.err, "phonesetting: no distinctive ring tone for \"Friends\"\n");
  EXPECT_EQ(r.out, "");
}

TEST_F(GeneralToolTest, BadInputExitsTwoAndChangesNothing) {
  Out({"dsskey-info", "add", "48", "type=16"});
  const std::string before = Out({"export"});
  const std::vector<std::vector<std::string>> cases = {
      {"blf", "show", "2"},
      {"blf", "set", "26", "text_322=x"},
      {"blf", "set", "0", "account=1"},
      {"blf", "set", "0", "text_320=" + std::string(12, 'a')},
      {"input-idle", "set", "value_2576=1"},
      {"hot-desking", "set", "flag_512=1"},
      {"general-flags", "set", "direct_ip_mode=0"},
      {"xml-addresses", "set", "history=x"},
      {"key-volume", "set", "level=3"},
      {"date-display", "set", "mode=x"},
      {"distinctive-ring"},
      {"distinctive-ring", ""},
      {"dsskey-info"},
      {"dsskey-info", "show"},
      {"dsskey-info", "add", "50"},
      {"dsskey-info", "add", "50", "label=no type"},
      {"dsskey-info", "add", "50", "type=x"},
      {"dsskey-info", "add", "50", "type=1", "colour=red"},
      {"dsskey-info", "add", "50", "type=1", "label=" + std::string(64, 'l')},
      {"dsskey-info", "add", "50", "type=1", "label=a\tb"},
      {"dsskey-info", "add", "0", "type=1"},
      {"dsskey-info", "list", "extra"},
  };
  for (const auto& args : cases) {
    ToolResult r = Run(args);
    std::string line;
    for (const auto& a : args) line += a + " ";
    EXPECT_EQ(r.exit_code, 2) << line;
    EXPECT_FALSE(r.err.empty()) << line;
  }
  // Failures of a well-formed request exit 1.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"dsskey-info", "add", "48", "type=2"},
        std::vector<std::string>{"dsskey-info", "set", "51", "type=2"},
        std::vector<std::string>{"linekey-info", "remove", "48"}}) {
    EXPECT_EQ(Run(args).exit_code, 1) << args[0] << " " << args[1];
  }
  EXPECT_EQ(Out({"export"}), before);
  EXPECT_EQ(Out({"dsskey-info", "list"}), "48 type=16 label=\"\" value=\"\"\n");
}

}  // namespace
