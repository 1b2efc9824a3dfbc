// StrReplace (exported and CAutopSetting's): one routine, bounded both in its working buffers
// and in the caller's.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "remote/AutopSetting.h"
#include "remote/StrReplace.h"
#include "tests/support/HostFixture.h"

namespace {

// Runs the free StrReplace and the CAutopSetting member over the same cases and expects identical
// results. Both edit the caller's buffer in place, return 1 when the arguments are usable and 0
// when one is null. The later tests probe the limits one at a time: the caller's size, the length
// a result may grow to, and input without a terminator.
class StrReplaceTest : public HostTest {};

struct Case {
  const char* text;
  const char* search;
  const char* replacement;
  const char* result;
};
// The search runs left to right and resumes behind each match, so ":::" with "::" leaves one colon
// over.
const Case kCases[] = {
    {"a:b:c", ":", "-", "a-b-c"},
    {"a:::b", "::", "-", "a-:b"},           // occurrences never overlap
    {"1,2,3", ",", "", "123"},
    {"1,234", ",", "", "1234"},
    {"aaa", "a", "aa", "aaaaaa"},           // replaced text is not searched again
    {"01:23:45:67:89:ab", ":", "-", "01-23-45-67-89-ab"},
    {"nothing here", "x", "y", "nothing here"},
    {"", ":", "-", ""},
    {"abc", "", "-", "abc"},                // an empty search text replaces nothing
    {"abcabc", "abc", "", ""},
};

TEST_F(StrReplaceTest, ReplacesEveryOccurrenceFromTheLeft) {
  for (const Case& c : kCases) {
    char exported[64];
    char member[64];
    strcpy(exported, c.text);
    strcpy(member, c.text);
    // The return value does not tell whether anything matched: "nothing here" and the empty text
    // give 1 as well.
    EXPECT_EQ(1, StrReplace(exported, sizeof(exported), c.search, c.replacement)) << c.text;
    EXPECT_EQ(1, CAutopSetting::GetInstance()->StrReplace(member, sizeof(member), c.search,
                                                          c.replacement));
    EXPECT_STREQ(c.result, exported) << c.text << " / " << c.search;
    EXPECT_STREQ(c.result, member) << c.text << " / " << c.search;
  }
  EXPECT_TRUE(Calls().empty());
}

TEST_F(StrReplaceTest, ResultIsCutToTheCallersSize) {
  char text[8] = "a-b-c";
  // The full result "a+++b+++c" has 9 characters, but 8 bytes hold 7 and a terminator, so the cut
  // falls inside the second replacement.
  ASSERT_EQ(1, StrReplace(text, sizeof(text), "-", "+++"));
  EXPECT_STREQ("a+++b++", text);
}

TEST_F(StrReplaceTest, GrowingResultStopsAt511Characters) {
  std::vector<char> text(2048, '\0');
  // 300 colons would become 600 dashes. The buffer has room for 2048 bytes, so the stop at 511 is
  // the routine's own limit; being odd, it splits the last "--".
  memset(text.data(), ':', 300);
  ASSERT_EQ(1, StrReplace(text.data(), static_cast<int>(text.size()), ":", "--"));
  EXPECT_EQ(std::string(511, '-'), std::string(text.data()));
}

TEST_F(StrReplaceTest, ReadsNoFurtherThanTheCallersBuffer) {
  // Not terminated within its size: only `size` bytes are looked at, the result is terminated.
  char text[6] = {'a', ':', 'b', ':', 'c', ':'};
  // The replaced text "a-b-c-" would fill all 6 bytes, so its last character gives way to the
  // terminator.
  ASSERT_EQ(1, StrReplace(text, sizeof(text), ":", "-"));
  EXPECT_STREQ("a-b-c", text);
}

TEST_F(StrReplaceTest, NullArgumentsAreLoggedAndChangeNothing) {
  char text[8] = "a:b";
  EXPECT_EQ(0, StrReplace(nullptr, 8, ":", "-"));
  EXPECT_EQ(0, StrReplace(text, sizeof(text), nullptr, "-"));
  EXPECT_EQ(0, CAutopSetting::GetInstance()->StrReplace(text, sizeof(text), ":", nullptr));
  EXPECT_STREQ("a:b", text);
  EXPECT_EQ(Calls(), (std::vector<std::string>(3, "rl_log_err(StrReplace failed, input is NULL!)")));
}

}  // namespace
