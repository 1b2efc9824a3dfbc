// The shared text helpers: the one integer reader, the one bounded copy, the date number.
#include <gtest/gtest.h>
#include <string.h>

#include <string>

#include "common/Text.h"
#include "platform/runtime.h"

namespace {

using ps::text::CopyBounded;
using ps::text::ParseDecimal;

// Fixes the edges of the shared text helpers: which texts count as a whole decimal number, where a
// bounded copy cuts, and how a date becomes one comparable number. Tests call the helpers directly
// with plain arrays, and fill outputs beforehand where an untouched one matters.
TEST(ParseDecimalTest, TakesWholeDecimalTextsOnly) {
  const struct {
    const char* text;
    int32_t value;
  } accepted[] = {
      {"0", 0},         {"7", 7},           {"010", 10},          {"-0", 0},
      {"+5", 5},        {"-42", -42},       {"2147483647", 2147483647},
      {"-2147483648", INT32_MIN},           {"0000000000000012", 12},
  };
  for (const auto& c : accepted) {
    int32_t value = -99;
    EXPECT_TRUE(ParseDecimal(c.text, &value)) << c.text;
    EXPECT_EQ(c.value, value) << c.text;
  }
  const char* near_misses[] = {"",     "-",     "+",    "+-1",  "--1",  " 5",          "5 ",
                               "\n5",  "5\n",   "\t5",  "0x10", "1e3",  "1.5",         "5-",
                               "2147483648",    "-2147483649",  "99999999999999999999", "\xd9\xa1"};
  for (const char* text : near_misses) {
    int32_t value = -99;
    EXPECT_FALSE(ParseDecimal(text, &value)) << text;
    // A refused text must leave the output alone, so callers can put their default there before
    // the call.
    EXPECT_EQ(-99, value) << text;
  }
  int32_t value = -99;
  // The NUL is part of the text and makes it no number. Read as a C string it would end after the
  // 1 and be accepted.
  EXPECT_FALSE(ParseDecimal(std::string("1\0" "2", 3), &value));
  EXPECT_TRUE(ParseDecimal("123", 2, &value));  // only the given length is read
  EXPECT_EQ(12, value);
}

TEST(CopyBoundedTest, CutsToTheDestinationAndAlwaysTerminates) {
  char small[4];
  memset(small, '#', sizeof small);
  EXPECT_TRUE(CopyBounded(small, std::string("abc")));  // exactly fits
  EXPECT_STREQ("abc", small);
  EXPECT_FALSE(CopyBounded(small, std::string("abcd")));  // one more is cut
  EXPECT_STREQ("abc", small);
  EXPECT_TRUE(CopyBounded(small, std::string()));
  EXPECT_STREQ("", small);

  // A fixed source field without its terminator is read no further than its size.
  char field[5] = {'h', 'e', 'l', 'l', 'o'};
  char wide[16];
  // The copy learns the field's size from the array type, so it stops after the fifth letter
  // although no NUL follows.
  EXPECT_TRUE(CopyBounded(wide, field));
  EXPECT_STREQ("hello", wide);
  char narrow[3];
  // Three bytes hold two letters and the terminator; the false result reports the cut.
  EXPECT_FALSE(CopyBounded(narrow, field));
  EXPECT_STREQ("he", narrow);

  char untouched = '#';
  // With a size of 0 there is no room even for the terminator, so nothing may be written.
  EXPECT_FALSE(CopyBounded(&untouched, 0, "x", 1));
  EXPECT_EQ('#', untouched);
}

TEST(YearMonthDayTest, ADateIsItsNumberAndTodaysMonthCountsFromZero) {
  // The number is year * 10000 + month * 100 + day: 20250000 + 1200 + 25.
  EXPECT_EQ(20251225, ps::text::YearMonthDay(2025, 12, 25));
  PARSED_TIME_T now;
  memset(&now, 0, sizeof now);
  now.year = 2026;
  now.month = 0;  // January
  now.day = 5;
  // January is stored as 0, so one is added to the month: 20260000 + 100 + 5.
  EXPECT_EQ(20260105, ps::text::YearMonthDayOf(now));
  // Such numbers sort like the dates themselves, also across a new year: 20251231 is less than
  // 20260105.
  EXPECT_LT(ps::text::YearMonthDay(2025, 12, 31), ps::text::YearMonthDayOf(now));
}

}  // namespace
