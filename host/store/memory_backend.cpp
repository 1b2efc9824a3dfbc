// The in-memory store: live and saved areas as flat maps under one mutex, for tests. Reads
// between two changes are served from the thread's read cache, so that a getter takes no lock.
#include <stddef.h>
#include <stdint.h>

#include <atomic>
#include <map>
#include <mutex>
#include <set>

#include "host/store/backend.h"
#include "host/store/flat_items.h"
#include "host/store/read_cache.h"

namespace phonehost {
namespace {

using store::FlatItems;
using store::CachedValue;
using store::ItemKey;
using store::NextVersion;

// Int, text and lookup reads go through Cached and take mutex_ only on a miss; listings and
// writers hold it throughout. A change of live_ calls Changed under that lock, so slots filled
// earlier miss, while a change of records_ moves records_changes_ instead and leaves cached items
// valid.
class MemoryBackend : public StoreBackend {
 public:
  int Lookup(int section, int item, std::string* value) override {
    // The reference points into this thread's cache slot and holds only until another read on the
    // thread refills that slot, so the text is copied out before returning.
    const CachedValue& found = Cached(section, item);
    if (!found.present) return 0;
    if (value != nullptr) *value = found.value;
    return 1;
  }

  long Read(int section, int item, char* buffer, size_t size) override {
    const CachedValue& found = Cached(section, item);
    if (!found.present) return kReadNone;
    store::CopyBounded(found.value, buffer, size);
    // The full length, not the copied one: a 10-byte value read into a 4-byte buffer leaves 3
    // bytes and a terminator there and returns 10, which tells the caller it was cut.
    return static_cast<long>(found.value.size());
  }

  int ReadInt(int section, int item, int* value) override {
    const CachedValue& found = Cached(section, item);
    if (!found.present) return static_cast<int>(kReadNone);
    // Present but not a whole int: *value stays untouched, and 0 keeps this case apart from a
    // missing item.
    if (!found.is_int) return 0;
    *value = found.as_int;
    return 1;
  }

  int Set(int section, int item, std::string_view value) override {
    std::lock_guard<std::mutex> lock(mutex_);
    if (closed_) return -1;
    const uint64_t key = ItemKey(section, item);
    const std::string* current = live_.Find(key);
    if (current != nullptr && *current == value) return 0;  // keeps every reader's copy valid
    live_.Put(key, value);
    Changed();
    return 0;
  }

  int Save(int section) override {
    std::lock_guard<std::mutex> lock(mutex_);
    if (closed_) return -1;
    // Cached reads come from live_ alone, so a save needs no new version.
    saved_.ReplaceSection(section, live_);
    return 0;
  }

  int Clear() override {
    std::lock_guard<std::mutex> lock(mutex_);
    if (closed_) return -1;
    live_.Clear();
    saved_.Clear();
    Changed();
    return 0;
  }

  int PowerCycle() override {
    std::lock_guard<std::mutex> lock(mutex_);
    if (closed_) return -1;
    // Sets not yet saved are lost here, and items removed but not saved since come back. Records
    // have no saved area and stay as they are.
    live_ = saved_;
    Changed();
    return 0;
  }

  int ListInto(int section, StoreEntries* entries) override {
    std::lock_guard<std::mutex> lock(mutex_);
    ListArea(live_, section, entries);
    return 0;
  }

  int ListSavedInto(int section, StoreEntries* entries) override {
    std::lock_guard<std::mutex> lock(mutex_);
    ListArea(saved_, section, entries);
    return 0;
  }

  int Remove(int section, int item) override {
    std::lock_guard<std::mutex> lock(mutex_);
    if (closed_) return -1;
    // Removing an absent item succeeds without a new version, so cached reads survive;
    // DeleteRecord answers -1 in the same case.
    if (live_.Find(ItemKey(section, item)) == nullptr) return 0;
    live_.Erase(ItemKey(section, item));
    Changed();
    return 0;
  }

  int RecordsInto(const std::string& kind, RecordRows* rows) override {
    std::lock_guard<std::mutex> lock(mutex_);
    rows->clear();
    auto found = records_.find(kind);
    if (found != records_.end()) rows->assign(found->second.begin(), found->second.end());
    return 0;
  }

  int RecordKindsInto(std::vector<std::string>* kinds) override {
    std::lock_guard<std::mutex> lock(mutex_);
    kinds->clear();
    for (const auto& kind : records_)
      if (!kind.second.empty()) kinds->push_back(kind.first);
    return 0;
  }

  int PutRecord(const std::string& kind, int key, const std::string& text) override {
    std::lock_guard<std::mutex> lock(mutex_);
    if (closed_) return -1;
    records_[kind][key] = text;
    records_changes_.fetch_add(1, std::memory_order_release);
    return 0;
  }

  int DeleteRecord(const std::string& kind, int key) override {
    std::lock_guard<std::mutex> lock(mutex_);
    auto found = records_.find(kind);
    if (found == records_.end() || found->second.erase(key) == 0) return -1;
    // A kind goes with its last row, so records_ keeps no empty kinds.
    if (found->second.empty()) records_.erase(found);
    records_changes_.fetch_add(1, std::memory_order_release);
    return 0;
  }

  int Import(const StoreEntries& items, const std::vector<RecordWrite>& records,
             const ImportDrops& drops) override {
    std::lock_guard<std::mutex> lock(mutex_);
    if (closed_) return -1;
    // Drops run before the writes, so an item or record both dropped and imported ends with the
    // imported text.
    for (const auto& item : drops.items) live_.Erase(ItemKey(item.first, item.second));
    for (const auto& row : drops.records) {
      auto found = records_.find(row.first);
      if (found == records_.end()) continue;
      found->second.erase(row.second);
      if (found->second.empty()) records_.erase(found);
    }
    // Gathered so that each section is saved once, after all its items are in live_: items (3,1),
    // (3,2) and (5,1) give two saves, of 3 and of 5.
    std::set<int> sections;
    for (const auto& entry : items) {
      live_.Put(ItemKey(entry.first.first, entry.first.second), entry.second);
      sections.insert(entry.first.first);
    }
    for (int section : sections) saved_.ReplaceSection(section, live_);
    for (const RecordWrite& record : records) records_[record.kind][record.key] = record.text;
    if (!items.empty() || !drops.items.empty()) Changed();
    if (!records.empty() || !drops.records.empty())
      records_changes_.fetch_add(1, std::memory_order_release);
    return 0;
  }

  void Close() override {
    std::lock_guard<std::mutex> lock(mutex_);
    closed_ = true;
    // A reader that already sees this version cannot refill its slot until the lock is released,
    // and by then live_ is empty.
    Changed();
    live_.Clear();
    saved_.Clear();
    records_.clear();
    records_changes_.fetch_add(1, std::memory_order_release);
  }

  bool RecordsStamp(uint64_t* stamp) override {
    *stamp = records_changes_.load(std::memory_order_acquire);
    return true;
  }

 private:
  std::atomic<uint64_t> records_changes_{0};
  // The live value, from this thread's copy when the store has not changed since it was
  // made. A value copied under the lock may be newer than the version it is filed under; the
  // version has then moved on too, so the slot misses next time.
  const CachedValue& Cached(int section, int item) {
    const uint64_t key = ItemKey(section, item);
    const uint64_t version = version_.load(std::memory_order_acquire);
    CachedValue& slot = store::SlotFor(key);
    if (slot.Answers(key, version)) return slot;
    std::lock_guard<std::mutex> lock(mutex_);
    const std::string* found = live_.Find(key);
    // A missing item is cached too, so asking for it again takes no lock. Fill copies the text
    // while the lock is held, because a later writer may change the string behind `found`.
    slot.Fill(key, version, found != nullptr, found != nullptr ? *found : std::string_view());
    return slot;
  }

  // Holding the lock, after every change of live.
  static void ListArea(const FlatItems& area, int section, StoreEntries* entries) {
    // Half-open range, the whole area when section is negative: a section at positions 2 and 3
    // gives first 2 and last 4, so two entries are reserved and copied.
    size_t first = 0, last = area.size();
    if (section >= 0) area.Range(section, &first, &last);
    entries->clear();
    entries->reserve(last - first);
    for (size_t i = first; i < last; ++i) {
      uint64_t key = area.KeyAt(i);
      entries->push_back({{store::SectionOf(key), store::ItemOf(key)}, area.ValueAt(i)});
    }
  }

  // Called with mutex_ held. The release store pairs with the acquire load in Cached.
  void Changed() { version_.store(NextVersion(), std::memory_order_release); }

  // Starts at a fresh version because the thread caches outlive a backend: slots filled from an
  // earlier one must not answer for this one.
  std::atomic<uint64_t> version_{NextVersion()};
  std::mutex mutex_;
  bool closed_ = false;
  FlatItems live_;
  FlatItems saved_;
  std::map<std::string, std::map<int, std::string>> records_;
};

}  // namespace

std::unique_ptr<StoreBackend> MakeMemoryBackend() { return std::make_unique<MemoryBackend>(); }

}  // namespace phonehost
