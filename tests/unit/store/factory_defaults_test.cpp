// The factory defaults data file: its format, and the shipped table the library relies on.
#include <gtest/gtest.h>

#include <string>

#include "host/phonehost.h"
#include "host/store/factory_defaults.h"

namespace {

using phonehost::store::FactoryDefaults;

// Feeds the factory table's parser a text with odd spacing, comments and broken lines, then loads
// the shipped file and looks up the entries of section 51.
TEST(FactoryDefaults, ParsesLinesAndSkipsMalformedOnes) {
  // The text below holds malformed lines on purpose, so the log is kept quiet.
  phonehost::SetLogLevel(phonehost::LogLevel::None);
  FactoryDefaults table;
  // The three malformed lines are "x 1", "1 y" and the lone 7. "5 6" is valid and gives an empty
  // text. Blanks around a value are cut but those inside stay, and a # starts a comment only at
  // the beginning of a line.
  const int malformed = table.Parse(
      "# comment\n"
      "\n"
      "   # indented comment\n"
      "1 2 plain\n"
      "\t3\t4\t  two  words # not a comment  \r\n"
      "5 6\n"
      "-1 -2 negative\n"
      "1 2 later line wins\n"
      "x 1 bad section\n"
      "1 y bad item\n"
      "7\n"
      "8 9 last line without newline",
      "test");
  EXPECT_EQ(3, malformed);
  struct Case {
    int section, item;
    const char* value;  // null: no entry
  } cases[] = {{1, 2, "later line wins"}, {3, 4, "two  words # not a comment"}, {5, 6, ""},
               {-1, -2, "negative"}, {8, 9, "last line without newline"}, {7, 0, nullptr},
               {1, 3, nullptr}};
  // The entry 7/0 shows that the lone 7 was dropped and not stored with an item of zero.
  for (const Case& c : cases) {
    const std::string* value = table.Find(c.section, c.item);
    if (c.value == nullptr) {
      EXPECT_EQ(nullptr, value) << c.section << "/" << c.item;
    } else {
      ASSERT_NE(nullptr, value) << c.section << "/" << c.item;
      EXPECT_EQ(c.value, *value);
    }
  }
  EXPECT_EQ(-1, table.Load("/nonexistent/factory_defaults.txt"));
  phonehost::ResetForTest();
}

TEST(FactoryDefaults, ShippedTableIsWellFormedAndHoldsTheDoorPasswords) {
  FactoryDefaults table;
  ASSERT_EQ(0, table.Load(phonehost::DefaultFactoryFile()));
  const struct {
    int item;
    const char* value;
  } passwords[] = {{36, "7142"}, {37, "4613"}, {38, "7142"}, {39, "6071"}};
  for (const auto& p : passwords) {
    const std::string* value = table.Find(51, p.item);
    // Find returns null for an item without an entry, so the test has to stop here before the
    // pointer is read.
    ASSERT_NE(nullptr, value) << p.item;
    EXPECT_EQ(p.value, *value);
  }
}

}  // namespace
