// Where each programmable key lives in the store: the key number space as a table of ranges,
// each with the formula that gives a key's section and first item, and the table of the
// keys' factory defaults in section 39. Header-only and free of store calls, so that the
// bindings, the tool and the fuzz targets share one reading.
#ifndef SETTINGS_TABLES_KEYMAP_H
#define SETTINGS_TABLES_KEYMAP_H

#include <stddef.h>
#include <stdint.h>

namespace ps {
namespace keys {

constexpr int32_t kKeySection = 30;
constexpr int32_t kModuleSection = 40;  // CFG_ID_EM_01, the first expansion module
constexpr int32_t kDefaultSection = 39;
constexpr int32_t kDialMenuKey = 8;
constexpr int32_t kFirstModuleKey = 64;  // module m's key k: m * 256 + 64 + k

enum class KeyGroup : uint8_t { kDialMenu, kFunction, kSoftkey, kSoftkeyExtra, kLine, kDss, kModule };

// The order of a key's fields from its first item (the item tables of the bindings).
enum class ItemOrder : uint8_t {
  kNone,             // the dial menu: no items of its own
  kDss,              // type, param1, param2, param3
  kModule,           // type, label, param1, param2, param3
  kLine,             // type, param1, param2, param3, label
  kSoftkey,          // type, param1, param2, label, param3
  kSoftkeyExtra,     // type, param1, param2
  kFunction,         // type, param1, param2, param3
  kFunctionSkip1,    // type, -, param1, param2, param3 (key 22)
  kFunctionSkip2,    // type, param1, -, param2, param3 (key 24)
};

// Which side of a binding knows a key.
enum class Sides : uint8_t { kBoth, kGetOnly, kSetOnly };

enum class Formula : uint8_t {
  kLinear,  // section; item first_item + step * (n - first)
  kModule,  // section + (n >> 8); item first_item + step * ((n & 255) - first)
};

struct KeyRange {
  int32_t first;
  int32_t last;
  KeyGroup group;
  ItemOrder order;
  Sides sides;
  Formula formula;
  int32_t section;
  int32_t first_item;
  int32_t step;
};

// Function keys sit in section 30 in this order; their items follow no single rule.
constexpr KeyRange kKeyRanges[] = {
    {8, 8, KeyGroup::kDialMenu, ItemOrder::kNone, Sides::kGetOnly, Formula::kLinear, kKeySection, 0, 0},
    {17, 17, KeyGroup::kFunction, ItemOrder::kFunction, Sides::kBoth, Formula::kLinear, kKeySection, 592, 0},
    {18, 18, KeyGroup::kFunction, ItemOrder::kFunction, Sides::kBoth, Formula::kLinear, kKeySection, 608, 0},
    {27, 27, KeyGroup::kFunction, ItemOrder::kFunction, Sides::kBoth, Formula::kLinear, kKeySection, 624, 0},
    {31, 31, KeyGroup::kFunction, ItemOrder::kFunction, Sides::kBoth, Formula::kLinear, kKeySection, 640, 0},
    {24, 24, KeyGroup::kFunction, ItemOrder::kFunctionSkip2, Sides::kBoth, Formula::kLinear, kKeySection, 656, 0},
    {19, 19, KeyGroup::kFunction, ItemOrder::kFunction, Sides::kBoth, Formula::kLinear, kKeySection, 672, 0},
    {22, 22, KeyGroup::kFunction, ItemOrder::kFunctionSkip1, Sides::kBoth, Formula::kLinear, kKeySection, 688, 0},
    {39, 39, KeyGroup::kFunction, ItemOrder::kFunction, Sides::kBoth, Formula::kLinear, kKeySection, 704, 0},
    {30, 30, KeyGroup::kFunction, ItemOrder::kFunction, Sides::kSetOnly, Formula::kLinear, kKeySection, 512, 0},
    {32, 35, KeyGroup::kSoftkey, ItemOrder::kSoftkey, Sides::kBoth, Formula::kLinear, kKeySection, 256, 16},
    {124, 124, KeyGroup::kSoftkeyExtra, ItemOrder::kSoftkeyExtra, Sides::kGetOnly, Formula::kLinear, kKeySection, 916, 0},
    {40, 47, KeyGroup::kLine, ItemOrder::kLine, Sides::kBoth, Formula::kLinear, kKeySection, 0, 16},
    {48, 57, KeyGroup::kDss, ItemOrder::kDss, Sides::kBoth, Formula::kLinear, kKeySection, 768, 16},
    {kFirstModuleKey, INT32_MAX, KeyGroup::kModule, ItemOrder::kModule, Sides::kGetOnly, Formula::kModule, kModuleSection, 1040, 16},
};

// A key's place: its range's group and field order, its section and first item.
struct KeyPlace {
  KeyGroup group;
  ItemOrder order;
  Sides sides;
  int32_t section;
  int32_t base;
};

inline bool InRange(const KeyRange& range, int32_t n) { return n >= range.first && n <= range.last; }

// The place of key `n` of `range` (n inside the range).
inline KeyPlace PlaceIn(const KeyRange& range, int32_t n) {
  KeyPlace place{range.group, range.order, range.sides, range.section, 0};
  if (range.formula == Formula::kModule) {
    // The module is the number's upper bits, the key its low byte counted from 64; a low
    // byte below 64 lands below the module's first key (0x100: item 16 of section 41).
    place.section = range.section + (n >> 8);
    place.base = range.first_item + range.step * ((n & 255) - range.first);
  } else {
    place.base = range.first_item + range.step * (n - range.first);
  }
  return place;
}

// The ranges may overlap across groups (124 is a softkey-group key, yet as a DSS number it
// falls among the expansion modules' keys), so a key is looked up within one group.
// False when no key of `group` has the number `n`.
inline bool LocateKey(int32_t n, KeyGroup group, KeyPlace* place) {
  for (const KeyRange& range : kKeyRanges) {
    if (range.group != group || !InRange(range, n)) continue;
    *place = PlaceIn(range, n);
    return true;
  }
  return false;
}

// The defaults of section 39: a key's type at item t, its account at item t + 2.
struct DefaultRange {
  int32_t first;
  int32_t last;
  int32_t first_item;
  int32_t step;
};

constexpr DefaultRange kDefaultRanges[] = {
    {40, 47, 0x1000, 16},  // line keys
    {32, 35, 0x1100, 16},  // softkeys
    {17, 17, 0x1200, 0},   // function keys, in their section 30 order
    {18, 18, 0x1210, 0},
    {27, 27, 0x1220, 0},
    {31, 31, 0x1230, 0},
    {24, 24, 0x1240, 0},
    {19, 19, 0x1250, 0},
    {48, 57, 0x1300, 16},  // DSS keys
};
constexpr int32_t kDefaultTypeItem = 0;
constexpr int32_t kDefaultAccountItem = 2;

// False when key `n` has no default; else its type item t.
inline bool LocateDefault(int32_t n, int32_t* item) {
  for (const DefaultRange& range : kDefaultRanges) {
    if (n >= range.first && n <= range.last) {
      *item = range.first_item + range.step * (n - range.first);
      return true;
    }
  }
  return false;
}

}  // namespace keys
}  // namespace ps

#endif
