// Each thread's copy of the live values it has read, shared by the backends: a getter's
// repeated reads take no lock and no statement. A slot answers only for the version it was
// filled under; versions come from one process-wide counter and are never reused, so a
// backend that moves to a new version (any change it learns of) makes all its older slots miss.
#ifndef HOST_STORE_READ_CACHE_H
#define HOST_STORE_READ_CACHE_H

#include <stddef.h>
#include <limits.h>
#include <stdint.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/store/item_key.h"

namespace phonehost {
namespace store {

struct CachedValue {
  uint64_t version = 0;  // 0: never answers
  uint64_t key = 0;
  bool present = false;  // false: the item held no live value
  bool is_int = false;   // the value parsed once, when the slot was filled
  int as_int = 0;
  std::string value;

  bool Answers(uint64_t for_key, uint64_t for_version) const {
    return version == for_version && key == for_key && for_version != 0;
  }
  void Fill(uint64_t for_key, uint64_t for_version, bool found, std::string_view text) {
    key = for_key;
    version = for_version;
    present = found;
    value.assign(found ? text : std::string_view());
    is_int = found && ParseWholeInt(value, &as_int);
  }
};

// One section's live items as a backend read them in one statement, sorted by item, kept
// for the version it was read under: the reads that follow a change to the section answer
// from it instead of one statement each.
struct SectionCopy {
  uint64_t version = 0;  // 0: holds nothing
  int section = 0;
  std::vector<std::pair<int, std::string>> items;

  // The copy's answer for `item`: 1 with `*text` set, 0 when the section holds no such item.
  int Find(int item, std::string_view* text) const;
};

constexpr size_t kCacheSlots = 128;
struct ReadCache {
  CachedValue slots[kCacheSlots];
  SectionCopy section;
  // The latest miss, so that a backend loads a whole section only once a second item of it
  // misses under the same version (a single read, as the tool's `get`, pays one statement).
  uint64_t missed_key = 0;
  uint64_t missed_version = 0;
  // The latest section found too long to copy, and the version it was found under: its items
  // are read one by one until it changes.
  int long_section = 0;
  uint64_t long_version = 0;
  // The section last copied whole, under any version, when it was short: its next miss reads
  // all of it at once.
  int copied_section = INT_MIN;
};

// A plain pointer in static TLS (the host is loaded with the process): the hot path reads it
// without a call.
extern thread_local ReadCache* t_read_cache __attribute__((tls_model("initial-exec")));
ReadCache& MakeThreadCache();

inline ReadCache& ThreadCache() {
  return t_read_cache != nullptr ? *t_read_cache : MakeThreadCache();
}

// This thread's slot for `key` (direct-mapped).
inline CachedValue& SlotFor(uint64_t key) {
  return ThreadCache().slots[static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> 57) %
                             kCacheSlots];
}

// Moves this thread's slots (and section copy) filed under `from` to `to`: a writer that knows
// its change was the only one between the two versions keeps what it read.
void CarryVersion(uint64_t from, uint64_t to);

// A version no slot was ever filled under.
uint64_t NextVersion();

}  // namespace store
}  // namespace phonehost

#endif
