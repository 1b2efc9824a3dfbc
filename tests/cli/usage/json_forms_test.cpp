// --json on every verb: one JSON document on stdout (an array for a list), or a refusal with
// exit 2 that prints and changes nothing.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/ToolRunner.h"
#include "tools/phonesetting/command/Command.h"
#include "tools/phonesetting/verbs/Describe.h"

namespace {

// A strict reader of one JSON value; true when `text` is exactly one value and a newline.
class JsonCheck {
 public:
  // text_ is a reference, so the string must outlive the checker; the call below passes r.out,
  // which does.
  explicit JsonCheck(const std::string& text) : text_(text) {}
  // Whitespace is accepted on both sides of the value and anything else after it fails, so "[] []"
  // is false: at_ stops at the second bracket, short of the size. The closing newline is not
  // insisted on here; the caller looks at the last character itself. at_ is not rewound, so a
  // checker serves for one call.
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
  // Moves at_ only on a match, so after false the caller can try something else at the same place.
  bool Take(char c) {
    if (at_ < text_.size() && text_[at_] == c) {
      ++at_;
      return true;
    }
    return false;
  }
  // compare cuts its range at the end of the text, so a truncated "tru" is unequal and not an
  // overrun. It throws if at_ is past the size, which Value rules out before calling.
  bool Word(const std::string& word) {
    if (text_.compare(at_, word.size(), word) != 0) return false;
    at_ += word.size();
    return true;
  }
  bool String() {
    if (!Take('"')) return false;
    while (at_ < text_.size() && text_[at_] != '"') {
      // A raw control byte must be escaped in JSON, so a bare tab or newline inside a string
      // fails. The cast matters where char is signed: UTF-8 bytes would be negative and look
      // smaller than 0x20.
      if (static_cast<unsigned char>(text_[at_]) < 0x20) return false;
      // A backslash takes the character after it along, so an escaped quote does not end the
      // string. If the backslash is the last character, at_ ends one past the size; the loop and
      // Take both test with <, so the result is false.
      if (text_[at_] == '\\') ++at_;
      ++at_;
    }
    return Take('"');
  }
  // Takes an optional minus and then a run of digits, points and exponent letters, and asks that
  // the last one be a digit: "-1.5" passes, "-" and "1." do not.
  bool Number() {
    const size_t start = at_;
    Take('-');
    while (at_ < text_.size() && (isdigit(static_cast<unsigned char>(text_[at_])) ||
                                  text_[at_] == '.' || text_[at_] == 'e' || text_[at_] == 'E'))
      ++at_;
    // With nothing taken the first test fails, so the character before the start is not looked at.
    return at_ > start && isdigit(static_cast<unsigned char>(text_[at_ - 1]));
  }
  // The first character picks the reader. Number comes last and takes nothing from a character it
  // does not know, so a stray word or bracket ends as false.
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
  // Reads the inside of an object (named, each value behind a string and a colon) or of an array,
  // calling Value again for what is nested.
  bool Members(char close, bool named) {
    // Value only looked at the opening bracket, so it is stepped over here.
    ++at_;
    Space();
    // The empty form is accepted only before the loop. After a comma a value is required, so "[]"
    // passes and "[1,]" fails when Value meets the bracket.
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

// Lines of the verbs that declare none beside their row yet.
const std::vector<std::vector<std::string>> kUndeclared = {
    {"card", "check", "--status", "1", "--schedules", "4"},
    {"relay", "status"}, {"relay", "status", "C"}, {"relay", "next", "A"},
    {"relay", "timeline", "A"}, {"relay", "open", "A"},
};

std::vector<std::string> Words(const std::string& verb, const std::string& line) {
  std::vector<std::string> words = {verb};
  std::stringstream split(line);
  std::string word;
  while (split >> word) words.push_back(word);
  return words;
}

// A harmless line of each verb, as the command table gives them: a verb's declared samples,
// a record's show, a list's list.
std::vector<std::vector<std::string>> Lines() {
  std::vector<std::vector<std::string>> lines = kUndeclared;
  for (const cli::Command& command : cli::Commands()) {
    if (command.info != nullptr)
      for (const char* sample : command.info->samples) lines.push_back(Words(command.verb, sample));
    if (const cli::RecordDescription* record = cli::RecordOf(command))
      lines.push_back(Words(command.verb,
                            record->indices.indexed()
                                ? "show " + std::to_string(record->indices.ranges.front().first)
                                : "show"));
    if (cli::ListOf(command) != nullptr) lines.push_back(Words(command.verb, "list"));
  }
  return lines;
}

TEST(JsonForms, EveryVerbPrintsOneDocumentOrRefusesWithExitTwo) {
  TempDir home;
  // shell passes --json on to its lines (its own tests run it so); watch runs until stopped
  // and has its stream test.
  std::set<std::string> covered = {"shell", "watch"};
  for (const std::vector<std::string>& line : Lines()) {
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
  // Read back without --json: neither the refused set nor the refused remove left a trace, so
  // section 77 is empty and both dates are still listed.
  EXPECT_EQ("", RunTool(home.path(), {"show", "77"}).out);
  EXPECT_EQ("2025-12-25\n2025-12-26\n", RunTool(home.path(), {"holiday", "list"}).out);
}

}  // namespace
