// The key number space: every range's ends and the numbers just outside, per group.
#include <gtest/gtest.h>

#include <climits>

#include "settings/tables/KeyMap.h"

namespace {

using ps::keys::KeyGroup;
using ps::keys::KeyPlace;

// Pins down the arithmetic that turns a key number into a place in the store. LocateKey takes a
// number and the group the caller asks for, and yields a section, the first item of the key and
// the order and sides of its fields; LocateDefault yields the item of the key's default type. Both
// report through their result whether the number belongs there, and the tables hold the expected
// answers. The same number can lie in two groups: 124 is a softkey at item 916 and a module key at
// item 2000.
struct MapCase {
  int32_t n;
  KeyGroup group;
  bool found;
  int32_t section;
  int32_t base;
};

// Names for the found column, so that a row reads as a key or as a gap; the section and base of a
// kNone row are not compared.
constexpr bool kNone = false;
constexpr bool kKey = true;

// Softkeys, line keys and DSS keys step by 16 items, so DSS key 57 starts at 768 + 9 * 16 = 912. A
// module key takes its section from the bits above the low byte and its base from (low byte + 1) *
// 16: 0x141 gives section 40 + 1 and item 66 * 16 = 1056. Function keys follow no such step and
// need a row each.
const MapCase kMapCases[] = {
    {7, KeyGroup::kDialMenu, kNone, 0, 0},
    {8, KeyGroup::kDialMenu, kKey, 30, 0},
    {9, KeyGroup::kDialMenu, kNone, 0, 0},
    // Function keys: one key each, their own items.
    {16, KeyGroup::kFunction, kNone, 0, 0},
    {17, KeyGroup::kFunction, kKey, 30, 592},
    {18, KeyGroup::kFunction, kKey, 30, 608},
    {19, KeyGroup::kFunction, kKey, 30, 672},
    {20, KeyGroup::kFunction, kNone, 0, 0},
    {21, KeyGroup::kFunction, kNone, 0, 0},
    {22, KeyGroup::kFunction, kKey, 30, 688},
    {23, KeyGroup::kFunction, kNone, 0, 0},
    {24, KeyGroup::kFunction, kKey, 30, 656},
    {25, KeyGroup::kFunction, kNone, 0, 0},
    {26, KeyGroup::kFunction, kNone, 0, 0},
    {27, KeyGroup::kFunction, kKey, 30, 624},
    {28, KeyGroup::kFunction, kNone, 0, 0},
    {29, KeyGroup::kFunction, kNone, 0, 0},
    {30, KeyGroup::kFunction, kKey, 30, 512},
    {31, KeyGroup::kFunction, kKey, 30, 640},
    {32, KeyGroup::kFunction, kNone, 0, 0},
    {38, KeyGroup::kFunction, kNone, 0, 0},
    {39, KeyGroup::kFunction, kKey, 30, 704},
    {40, KeyGroup::kFunction, kNone, 0, 0},
    // Softkeys 32..35 and key 124.
    {31, KeyGroup::kSoftkey, kNone, 0, 0},
    {32, KeyGroup::kSoftkey, kKey, 30, 256},
    {35, KeyGroup::kSoftkey, kKey, 30, 304},
    {36, KeyGroup::kSoftkey, kNone, 0, 0},
    {123, KeyGroup::kSoftkeyExtra, kNone, 0, 0},
    {124, KeyGroup::kSoftkeyExtra, kKey, 30, 916},
    {125, KeyGroup::kSoftkeyExtra, kNone, 0, 0},
    // Line keys 40..47: items 0..4 up to 112..116.
    {39, KeyGroup::kLine, kNone, 0, 0},
    {40, KeyGroup::kLine, kKey, 30, 0},
    {47, KeyGroup::kLine, kKey, 30, 112},
    {48, KeyGroup::kLine, kNone, 0, 0},
    // DSS keys 48..57.
    {47, KeyGroup::kDss, kNone, 0, 0},
    {48, KeyGroup::kDss, kKey, 30, 768},
    {57, KeyGroup::kDss, kKey, 30, 912},
    {58, KeyGroup::kDss, kNone, 0, 0},
    {63, KeyGroup::kDss, kNone, 0, 0},
    // Expansion modules: m * 256 + 64 + k in section 40 + m.
    {63, KeyGroup::kModule, kNone, 0, 0},
    {64, KeyGroup::kModule, kKey, 40, 1040},
    {124, KeyGroup::kModule, kKey, 40, 2000},
    {0xFF, KeyGroup::kModule, kKey, 40, 4096},
    {0x100, KeyGroup::kModule, kKey, 41, 16},  // low byte below 64: below the first key
    {0x13F, KeyGroup::kModule, kKey, 41, 1024},
    {0x140, KeyGroup::kModule, kKey, 41, 1040},
    {0x141, KeyGroup::kModule, kKey, 41, 1056},
    {0x200, KeyGroup::kModule, kKey, 42, 16},
    {INT32_MAX, KeyGroup::kModule, kKey, 40 + (INT32_MAX >> 8), 4096},
    {-1, KeyGroup::kModule, kNone, 0, 0},
    {INT32_MIN, KeyGroup::kModule, kNone, 0, 0},
    {INT32_MIN, KeyGroup::kDss, kNone, 0, 0},
};

TEST(KeyMapTest, EveryRangeEndAndItsNeighbours) {
  for (const MapCase& c : kMapCases) {
    KeyPlace place{};
    const bool found = ps::keys::LocateKey(c.n, c.group, &place);
    ASSERT_EQ(found, c.found) << "key " << c.n << " group " << static_cast<int>(c.group);
    // A refused number has no place to compare, so the row ends here.
    if (!found) continue;
    EXPECT_EQ(place.section, c.section) << "key " << c.n;
    EXPECT_EQ(place.base, c.base) << "key " << c.n;
    EXPECT_EQ(place.group, c.group) << "key " << c.n;
  }
}

// Keys 22 and 24 skip one item, 30 is written only, 124 and the modules read only.
TEST(KeyMapTest, OrdersAndSidesOfTheOddKeys) {
  KeyPlace place{};
  ASSERT_TRUE(ps::keys::LocateKey(22, KeyGroup::kFunction, &place));
  // Key 22 leaves out the item right after its type (688, then 690); key 24 leaves out the one
  // after that (657, then 659). A plain run of items would shift the later fields by one.
  EXPECT_EQ(place.order, ps::keys::ItemOrder::kFunctionSkip1);
  ASSERT_TRUE(ps::keys::LocateKey(24, KeyGroup::kFunction, &place));
  EXPECT_EQ(place.order, ps::keys::ItemOrder::kFunctionSkip2);
  ASSERT_TRUE(ps::keys::LocateKey(30, KeyGroup::kFunction, &place));
  EXPECT_EQ(place.sides, ps::keys::Sides::kSetOnly);
  ASSERT_TRUE(ps::keys::LocateKey(124, KeyGroup::kSoftkeyExtra, &place));
  EXPECT_EQ(place.sides, ps::keys::Sides::kGetOnly);
  ASSERT_TRUE(ps::keys::LocateKey(64, KeyGroup::kModule, &place));
  EXPECT_EQ(place.sides, ps::keys::Sides::kGetOnly);
}

struct DefaultCase {
  int32_t n;
  bool found;
  int32_t item;
};

// For the line, softkey and DSS rows the item is the key's own base plus 4096: key 57 gives 912 +
// 4096 = 5008. The function keys listed with a default are 4016 away instead: key 17 gives 592 +
// 4016 = 4608. Keys 22, 30 and 39 have a place of their own but no default.
const DefaultCase kDefaultCases[] = {
    {16, false, 0},    {17, true, 4608}, {18, true, 4624}, {19, true, 4688}, {20, false, 0},
    {22, false, 0},    {24, true, 4672}, {27, true, 4640}, {30, false, 0},   {31, true, 4656},
    {32, true, 4352},  {35, true, 4400}, {36, false, 0},   {39, false, 0},   {40, true, 4096},
    {47, true, 4208},  {48, true, 4864}, {57, true, 5008}, {58, false, 0},   {64, false, 0},
    {124, false, 0},   {-1, false, 0},   {INT32_MAX, false, 0},
};

TEST(KeyMapTest, DefaultTableEndsAndGaps) {
  for (const DefaultCase& c : kDefaultCases) {
    // Starts at a value no row expects, so a lookup that reports success without writing the item
    // fails.
    int32_t item = -1;
    ASSERT_EQ(ps::keys::LocateDefault(c.n, &item), c.found) << "key " << c.n;
    if (c.found) {
      EXPECT_EQ(item, c.item) << "key " << c.n;
    }
  }
}

}  // namespace
