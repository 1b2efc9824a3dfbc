// Bounded strings at their limits, trimming, and the null-safe helpers.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/runtime.h"
#include "tests/support/HostFixture.h"

namespace {

// Pins down the rl_ string and memory helpers at their edges: the last size that fits, one beyond
// it, null arguments and overlapping memory. The bounded copy and append run inside a Guarded
// buffer, which reveals any write past the stated size. They return 0 when everything fitted and
// -1 when text was cut or an argument refused. The small helpers accept null and leave no trace in
// the journal.
class StringsTest : public HostTest {};

// A buffer of `size` usable bytes followed by guard bytes that must stay untouched.
struct Guarded {
  static constexpr size_t kGuard = 8;
  // Room for 64 usable bytes plus the guard; a larger size would put the guard outside the array.
  char bytes[64 + kGuard];
  size_t size;
  explicit Guarded(size_t usable) : size(usable) { memset(bytes, '#', sizeof bytes); }
  // The guard starts directly behind the usable bytes, so for size 4 it covers bytes 4 to 11.
  bool GuardIntact() const {
    for (size_t i = size; i < size + kGuard; ++i)
      if (bytes[i] != '#') return false;
    return true;
  }
};

struct CopyCase {
  size_t size;
  const char* source;
  const char* expected;
  // 0 if the whole source fitted, -1 if it was cut. The expected text is checked either way, since
  // a cut copy still has to be terminated.
  int rc;
};

TEST_F(StringsTest, BoundedCopyAtLimitAndOneBeyond) {
  const CopyCase cases[] = {
      {4, "abc", "abc", 0},   // exactly size - 1: fits
      {4, "abcd", "abc", -1}, // size: cut, terminated
      {4, "abcdefgh", "abc", -1},
      {1, "", "", 0},
      {1, "a", "", -1},
      {12, "0123456789a", "0123456789a", 0},
      {12, "0123456789ab", "0123456789a", -1},
  };
  for (const auto& c : cases) {
    Guarded buffer(c.size);
    EXPECT_EQ(c.rc, rl_strcpy_s(buffer.bytes, c.size, c.source)) << c.source;
    EXPECT_STREQ(c.expected, buffer.bytes) << c.source;
    EXPECT_TRUE(buffer.GuardIntact()) << c.source;
  }
}

struct AppendCase {
  size_t size;
  const char* start;
  const char* source;
  const char* expected;
  int rc;
};

TEST_F(StringsTest, BoundedAppendAtLimitAndOneBeyond) {
  // Size 5 holds 4 characters: after "ab" two more fit, so "cde" gives "abcd" and -1. Appending
  // nothing to a full buffer is no cut and returns 0.
  const AppendCase cases[] = {
      {5, "ab", "cd", "abcd", 0},
      {5, "ab", "cde", "abcd", -1},
      {5, "abcd", "", "abcd", 0},
      {5, "abcd", "e", "abcd", -1},
      {5, "", "abcd", "abcd", 0},
  };
  for (const auto& c : cases) {
    Guarded buffer(c.size);
    // Plain strcpy has no bound here, so each start text must fit the size of its case.
    strcpy(buffer.bytes, c.start);
    EXPECT_EQ(c.rc, rl_strcat_s(buffer.bytes, c.size, c.source)) << c.start << "+" << c.source;
    EXPECT_STREQ(c.expected, buffer.bytes) << c.start << "+" << c.source;
    EXPECT_TRUE(buffer.GuardIntact()) << c.start << "+" << c.source;
  }
}

TEST_F(StringsTest, BoundedCopiesRejectNullAndUnterminated) {
  Guarded buffer(4);
  EXPECT_EQ(-1, rl_strcpy_s(nullptr, 4, "a"));
  EXPECT_EQ(-1, rl_strcpy_s(buffer.bytes, 0, "a"));
  EXPECT_EQ('#', buffer.bytes[0]);  // size 0: nothing written
  EXPECT_EQ(-1, rl_strcpy_s(buffer.bytes, 4, nullptr));
  // A null source still empties the destination, unlike size 0, where there is no byte to write
  // the terminator to.
  EXPECT_STREQ("", buffer.bytes);
  EXPECT_EQ(-1, rl_strcat_s(buffer.bytes, 4, nullptr));

  // A destination with no terminator inside its size is terminated, and nothing appended.
  memset(buffer.bytes, 'x', 4);
  EXPECT_EQ(-1, rl_strcat_s(buffer.bytes, 4, "y"));
  // All four bytes were x; the last one is given up for the terminator.
  EXPECT_STREQ("xxx", buffer.bytes);
  EXPECT_TRUE(buffer.GuardIntact());
}

TEST_F(StringsTest, TrimRemovesBlanksAtBothEndsOnly) {
  const std::pair<const char*, const char*> cases[] = {
      {"  a b \t\n", "a b"}, {"\t\r\nx", "x"}, {"x \n", "x"}, {"x", "x"},
      {"", ""},              {" \t\n ", ""},   {"a  b", "a  b"},
  };
  for (const auto& c : cases) {
    char text[32];
    strcpy(text, c.first);
    // The same address is returned even when leading blanks go, so the text must be shifted to the
    // front of the buffer.
    EXPECT_EQ(text, rl_strtrim(text));
    EXPECT_STREQ(c.second, text) << "[" << c.first << "]";
  }
  EXPECT_EQ(nullptr, rl_strtrim(nullptr));
}

TEST_F(StringsTest, HelpersTreatNullAsEmptyAndRecordNothing) {
  EXPECT_EQ(0, rl_strcmp(nullptr, ""));
  EXPECT_LT(rl_strcmp(nullptr, "a"), 0);
  EXPECT_GT(rl_strcmp("b", "a"), 0);
  EXPECT_EQ(0u, rl_strlen(nullptr));
  EXPECT_EQ(3u, rl_strlen("abc"));
  EXPECT_EQ(1, rl_str_isempty(nullptr));
  EXPECT_EQ(1, rl_str_isempty(""));
  // A blank counts as content; nothing is trimmed before the test.
  EXPECT_EQ(0, rl_str_isempty(" "));
  const char* hay = "config.xml";
  EXPECT_EQ(hay + 6, rl_strstr(hay, ".xml"));
  EXPECT_EQ(nullptr, rl_strstr(hay, ".txt"));
  EXPECT_EQ(nullptr, rl_strstr(nullptr, "a"));

  char overlap[] = "abcdef";
  // Source and target overlap by two bytes. Copying byte by byte from the front would read bytes
  // already overwritten and give "aaaaef", so rl_memcpy has to behave like memmove.
  rl_memcpy(overlap + 1, overlap, 3);
  EXPECT_STREQ("aabcef", overlap);
  EXPECT_EQ(nullptr, rl_memset(nullptr, 0, 4));

  // Hot helpers: they must not cost a journal entry.
  EXPECT_TRUE(Calls().empty());
}

}  // namespace
