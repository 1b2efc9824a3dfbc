// Log lines: level filter, destination, format, bounds and their journal entries.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <utility>
#include <vector>

#include "host/phonehost.h"
#include "platform/runtime.h"
#include "tests/support/HostFixture.h"

namespace {

using phonehost::LogLevel;

// Follows a log call to its two outputs: the journal, which takes each line, and the sink or
// stderr, which gets only what the level lets through. SetUp installs a sink that collects level
// and text in lines_, and EmitOneOfEach sends one line per level for the tests to count. A test
// that calls ResetForTest must install the sink again, because the reset drops it.
class LogTest : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    phonehost::SetLogSink([this](LogLevel level, const std::string& text) {
      lines_.emplace_back(level, text);
    });
  }
  void EmitOneOfEach() {
    rl_log_err("e%d", 1);
    rl_log_info("i%s", "2");
    rl_log_debug("d%c", '3');
  }
  std::vector<std::pair<LogLevel, std::string>> lines_;
};

TEST_F(LogTest, LevelLetsThroughItselfAndMoreSevere) {
  // Error is the narrowest level that still prints and Debug the widest; None silences everything,
  // errors included.
  const std::pair<LogLevel, std::vector<std::string>> cases[] = {
      {LogLevel::Error, {"e1"}},
      {LogLevel::Info, {"e1", "i2"}},
      {LogLevel::Debug, {"e1", "i2", "d3"}},
      {LogLevel::None, {}},
  };
  for (const auto& c : cases) {
    lines_.clear();
    phonehost::SetLogLevel(c.first);
    EmitOneOfEach();
    std::vector<std::string> texts;
    for (const auto& line : lines_) texts.push_back(line.second);
    EXPECT_EQ(c.second, texts) << static_cast<int>(c.first);
  }
}

TEST_F(LogTest, EveryLineIsJournaledWhateverTheLevel) {
  phonehost::SetLogLevel(LogLevel::None);
  EmitOneOfEach();
  // The entries hold the formatted text, so formatting has to happen even for a line that the
  // level suppresses.
  EXPECT_EQ((std::vector<std::string>{"rl_log_err(e1)", "rl_log_info(i2)", "rl_log_debug(d3)"}),
            Calls());
  EXPECT_TRUE(lines_.empty());
}

TEST_F(LogTest, LevelComesFromTheEnvironment) {
  const std::pair<const char*, LogLevel> cases[] = {
      {"err", LogLevel::Error}, {"info", LogLevel::Info}, {"debug", LogLevel::Debug},
      {"none", LogLevel::None}, {"loud", LogLevel::Error},
  };
  const char* saved = getenv("PHONESETTING_LOG");
  const std::string restore = saved != nullptr ? saved : "";
  for (const auto& c : cases) {
    setenv("PHONESETTING_LOG", c.first, 1);
    // The reset makes the runtime read the variable again, so it has to follow setenv. An unknown
    // word such as "loud" ends up as the error level.
    phonehost::ResetForTest();
    phonehost::SetLogSink([this](LogLevel level, const std::string& text) {
      lines_.emplace_back(level, text);
    });
    lines_.clear();
    EmitOneOfEach();
    // Relies on Error, Info and Debug having the values 0, 1 and 2: Debug gives 2 + 1 = 3 lines.
    // None prints nothing and needs its own branch.
    const size_t expected = c.second == LogLevel::None ? 0 : static_cast<size_t>(c.second) + 1;
    EXPECT_EQ(expected, lines_.size()) << c.first;
  }
  if (saved != nullptr) setenv("PHONESETTING_LOG", restore.c_str(), 1);
  else unsetenv("PHONESETTING_LOG");
  // Comes after the variable is restored, so the level in force is again the one the process
  // started with.
  phonehost::ResetForTest();
}

TEST_F(LogTest, LongLinesAreCutNotOverflowed) {
  phonehost::SetLogLevel(LogLevel::Error);
  const std::string huge(10000, 'x');
  rl_log_err("%s%s", huge.c_str(), "tail");
  ASSERT_EQ(1u, lines_.size());
  EXPECT_LT(lines_[0].second.size(), huge.size());
  EXPECT_GT(lines_[0].second.size(), 1000u);
  // Finding only x proves that the cut took the end of the text, with "tail" gone entirely.
  EXPECT_EQ(std::string::npos, lines_[0].second.find_first_not_of('x'));
}

TEST_F(LogTest, StderrGetsOneLinePerCallWithItsLevel) {
  // Without a sink the lines go to stderr.
  phonehost::SetLogSink(nullptr);
  phonehost::SetLogLevel(LogLevel::Debug);
  testing::internal::CaptureStderr();
  rl_log_err("disk %s", "full");
  // The text brings its own newline, and the output must still have just one.
  rl_log_info("ready\n");
  rl_log_debug("%d items", 3);
  EXPECT_EQ("err: disk full\ninfo: ready\ndebug: 3 items\n",
            testing::internal::GetCapturedStderr());
}

}  // namespace
