// --json on every verb: one JSON document on stdout (an array for a list), or a refusal with
// exit 2 that prints and changes nothing.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/ToolRunner.h"

namespace {

// A strict reader of one JSON value; true when `text` is exactly one value and a newline.
class JsonCheck {
 public:
  explicit JsonCheck(const std::string& text) : text_(text) {}
  bool OneDocument() {
    Space();
    if (!Value()) return false;
    Space();
    return at_ == text_.size();
  }

 private:
  void Space() {
    while (at_ < text_.size() && std::string(" \t\r\n").find(text_[at_]) != std::string::npos) ++at_;
  }
  bool Take(char c) {
    if (at_ < text_.size() && text_[at_] == c) {
      ++at_;
      return true;
    }
    return false;
  }
  bool Word(const std::string& word) {
    if (text_.compare(at_, word.size(), word) != 0) return false;
    at_ += word.size();
    return true;
  }
  bool String() {
    if (!Take('"')) return false;
    while (at_ < text_.size() && text_[at_] != '"') {
      if (static_cast<unsigned char>(text_[at_]) < 0x20) return false;
      if (text_[at_] == '\\') ++at_;
      ++at_;
    }
    return Take('"');
  }
  bool Number() {
    const size_t start = at_;
    Take('-');
    while (at_ < text_.size() && (isdigit(static_cast<unsigned char>(text_[at_])) ||
                                  text_[at_] == '.' || text_[at_] == 'e' || text_[at_] == 'E'))
      ++at_;
    return at_ > start && isdigit(static_cast<unsigned char>(text_[at_ - 1]));
  }
  bool Value() {
    Space();
    if (at_ >= text_.size()) return false;
    const char c = text_[at_];
    if (c == '{') return Members('}', true);
    if (c == '[') return Members(']', false);
    if (c == '"') return String();
    if (Word("true") || Word("false") || Word("null")) return true;
    return Number();
  }
  bool Members(char close, bool named) {
    ++at_;
    Space();
    if (Take(close)) return true;
    do {
      Space();
      if (named && (!String() || (Space(), !Take(':')))) return false;
      if (!Value()) return false;
      Space();
    } while (Take(','));
    return Take(close);
  }
  const std::string& text_;
  size_t at_ = 0;
};

// A harmless form of each verb the help lists; a verb missing here fails the test.
const std::vector<std::vector<std::string>> kLines = {
    {"8021x", "show"}, {"account", "show", "0"}, {"area-code", "show"}, {"autop", "show"},
    {"backlight", "show"}, {"balance", "0"}, {"blf", "show", "0"},
    {"card", "check", "--status", "1", "--schedules", "4"}, {"cardschedule", "list"},
    {"completion", "bash"}, {"conference", "show", "0"}, {"date-display", "show"},
    {"datetime", "show"}, {"describe", "account"}, {"dialmenu", "show"},
    {"dialrule", "now", "list"}, {"door-action", "show"}, {"door-card", "show"},
    {"door-cloud", "show"}, {"door-heat", "show"}, {"door-input", "show"},
    {"door-input-action", "show"}, {"door-network-event", "show"}, {"door-password", "show"},
    {"door-rtsp", "show"}, {"door-sip-event", "show"}, {"door-tavo", "show"},
    {"door-tavo-full", "show"}, {"door-texts", "show"}, {"door-values", "show"},
    {"door-webrelay", "show"}, {"doorkey", "pin", "list"}, {"download", "status"},
    {"download", "limits"}, {"download", "clean"}, {"dsskey", "show", "48"},
    {"dsskey-info", "list"}, {"dsskeytype", "list"}, {"export"}, {"funckey", "show", "0"},
    {"funckeytype", "list"}, {"general-flags", "show"}, {"get", "77", "1"}, {"greeting", "show"},
    {"help"}, {"help", "relay"}, {"holiday", "list"}, {"hot-desking", "show"},
    {"hoteling", "show", "0"}, {"hoteling-status", "show", "0"}, {"import", "/dev/null"},
    {"input-idle", "show"}, {"key-volume", "show"}, {"lan", "show"}, {"lan-live", "show"},
    {"lan-status", "show"}, {"language", "list"}, {"language", "show"}, {"ldap", "show"},
    {"linekey", "show", "40"}, {"linekey-info", "list"}, {"linekeytype", "list"},
    {"log-level", "show"}, {"login", "show"}, {"model", "show"}, {"network-status", "show"},
    {"phone-status", "show"}, {"pin", "show"}, {"powercycle"}, {"pppoe", "show"},
    {"reboot-schedule", "show"}, {"relay", "status"}, {"relay", "status", "C"},
    {"relay", "next", "A"}, {"relay", "timeline", "A"}, {"relay", "open", "A"},
    {"reset-options", "show"}, {"reset-to-factory", "--yes"}, {"ringtone", "show"},
    {"distinctive-ring", "Alert-Info"}, {"router", "show"}, {"save", "77"}, {"schedule", "list"},
    {"set", "77", "1", "x"}, {"show"}, {"show", "77"}, {"sntp", "show"},
    {"softkey", "list"}, {"softkeytype", "list"}, {"status-notice", "obtaining-ip"},
    {"timezone", "list"}, {"version"}, {"vlan", "show"}, {"volume", "show"}, {"vpn", "show"},
    {"webserver", "show"}, {"xml", "show"}, {"xml-addresses", "show"},
    {"changes"}, {"revert", "77"}, {"reset", "77", "1"},
    {"confirm"}, {"rollback"}, {"serve"},
};

TEST(JsonForms, EveryVerbPrintsOneDocumentOrRefusesWithExitTwo) {
  TempDir home;
  // shell passes --json on to its lines (its own tests run it so); watch runs until stopped
  // and has its stream test.
  std::set<std::string> covered = {"shell", "watch"};
  for (const std::vector<std::string>& line : kLines) {
    std::vector<std::string> args = {"--json"};
    args.insert(args.end(), line.begin(), line.end());
    ToolResult r = RunTool(home.path(), args);
    std::string shown;
    for (const std::string& word : line) shown += word + " ";
    SCOPED_TRACE(shown);
    covered.insert(line[0]);
    if (r.exit_code == 2) {
      EXPECT_EQ("", r.out);
      EXPECT_EQ(1, std::count(r.err.begin(), r.err.end(), '\n')) << r.err;
      continue;
    }
    EXPECT_TRUE(r.exit_code == 0 || r.exit_code == 1) << r.exit_code << r.err;
    // A failure may have nothing to show; its reason is on stderr.
    if (r.exit_code == 1 && r.out.empty()) continue;
    EXPECT_TRUE(JsonCheck(r.out).OneDocument()) << r.out;
    EXPECT_EQ('\n', r.out.empty() ? 0 : r.out.back());
  }
  // Every verb the help lists has a line above.
  std::stringstream help(RunTool(home.path(), {"help"}).out);
  std::string text;
  bool in_verbs = false;
  while (std::getline(help, text)) {
    if (text == "verbs:") in_verbs = true;
    else if (text.empty()) in_verbs = false;
    else if (in_verbs && text.compare(0, 3, "   ") != 0) {
      EXPECT_EQ(1u, covered.count(text.substr(2, text.find(' ', 2) - 2))) << text;
    }
  }
}

// Lists are arrays whatever their length, and a refused line runs nothing.
TEST(JsonForms, ListsAreArraysAndARefusalChangesNothing) {
  TempDir home;
  EXPECT_EQ("[]\n", RunTool(home.path(), {"--json", "schedule", "list"}).out);
  EXPECT_EQ("[]\n", RunTool(home.path(), {"--json", "holiday", "list"}).out);
  ASSERT_EQ(0, RunTool(home.path(), {"holiday", "add", "2025-12-25"}).exit_code);
  EXPECT_EQ("[{\"date\":\"2025-12-25\"}]\n",
            RunTool(home.path(), {"--json", "holiday", "list"}).out);
  ASSERT_EQ(0, RunTool(home.path(), {"holiday", "add", "2025-12-26"}).exit_code);
  EXPECT_EQ("[{\"date\":\"2025-12-25\"},{\"date\":\"2025-12-26\"}]\n",
            RunTool(home.path(), {"--json", "holiday", "list"}).out);
  ToolResult r = RunTool(home.path(), {"--json", "set", "77", "1", "probe"});
  EXPECT_EQ(2, r.exit_code);
  r = RunTool(home.path(), {"--json", "holiday", "remove", "2025-12-25"});
  EXPECT_EQ(2, r.exit_code);
  // A word that names a JSON form elsewhere makes no other line one.
  const std::string language = RunTool(home.path(), {"language", "show"}).out;
  r = RunTool(home.path(), {"--json", "language", "set", "list"});
  EXPECT_EQ(2, r.exit_code);
  EXPECT_EQ(language, RunTool(home.path(), {"language", "show"}).out);
  EXPECT_EQ("", RunTool(home.path(), {"show", "77"}).out);
  EXPECT_EQ("2025-12-25\n2025-12-26\n", RunTool(home.path(), {"holiday", "list"}).out);
}

}  // namespace
