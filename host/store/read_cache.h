// Each thread's copy of the live values it has read, shared by the backends: a getter's
// repeated reads take no lock and no statement. A slot answers only for the version it was
// filled under; versions come from one process-wide counter and are never reused, so a
// backend that moves to a new version (any change it learns of) makes all its older slots miss.
#ifndef HOST_STORE_READ_CACHE_H
#define HOST_STORE_READ_CACHE_H

#include <stddef.h>
#include <stdint.h>

#include <string>
#include <string_view>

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

constexpr size_t kCacheSlots = 128;
struct ReadCache {
  CachedValue slots[kCacheSlots];
};

// A plain pointer in static TLS (the host is loaded with the process): the hot path reads it
// without a call.
extern thread_local ReadCache* t_read_cache __attribute__((tls_model("initial-exec")));
ReadCache& MakeThreadCache();

// This thread's slot for `key` (direct-mapped).
inline CachedValue& SlotFor(uint64_t key) {
  ReadCache* cache = t_read_cache != nullptr ? t_read_cache : &MakeThreadCache();
  return cache->slots[static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> 57) % kCacheSlots];
}

// A version no slot was ever filled under.
uint64_t NextVersion();

}  // namespace store
}  // namespace phonehost

#endif
