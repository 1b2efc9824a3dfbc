// The in-memory store: live and saved areas as flat maps under one mutex, for tests.
#include <map>
#include <mutex>

#include "host/store/backend.h"
#include "host/store/flat_items.h"

namespace phonehost {
namespace {

using store::FlatItems;
using store::ItemKey;

class MemoryBackend : public StoreBackend {
 public:
  bool Get(int section, int item, std::string* value) override {
    std::lock_guard<std::mutex> lock(mutex_);
    const std::string* found = live_.Find(ItemKey(section, item));
    if (found == nullptr) return false;
    if (value != nullptr) *value = *found;
    return true;
  }

  long Read(int section, int item, char* buffer, size_t size) override {
    std::lock_guard<std::mutex> lock(mutex_);
    const std::string* found = live_.Find(ItemKey(section, item));
    if (found == nullptr) return -1;
    store::CopyBounded(*found, buffer, size);
    return static_cast<long>(found->size());
  }

  int Set(int section, int item, std::string_view value) override {
    std::lock_guard<std::mutex> lock(mutex_);
    if (closed_) return -1;
    live_.Put(ItemKey(section, item), value);
    return 0;
  }

  int Save(int section) override {
    std::lock_guard<std::mutex> lock(mutex_);
    if (closed_) return -1;
    saved_.ReplaceSection(section, live_);
    return 0;
  }

  int Clear() override {
    std::lock_guard<std::mutex> lock(mutex_);
    if (closed_) return -1;
    live_.Clear();
    saved_.Clear();
    return 0;
  }

  int PowerCycle() override {
    std::lock_guard<std::mutex> lock(mutex_);
    if (closed_) return -1;
    live_ = saved_;
    return 0;
  }

  std::vector<std::pair<std::pair<int, int>, std::string>> List(int section) override {
    std::lock_guard<std::mutex> lock(mutex_);
    size_t first = 0, last = live_.size();
    if (section >= 0) live_.Range(section, &first, &last);
    std::vector<std::pair<std::pair<int, int>, std::string>> entries;
    entries.reserve(last - first);
    for (size_t i = first; i < last; ++i) {
      uint64_t key = live_.KeyAt(i);
      entries.push_back({{store::SectionOf(key), store::ItemOf(key)}, live_.ValueAt(i)});
    }
    return entries;
  }

  std::vector<std::pair<int, std::string>> Records(const std::string& kind) override {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<std::pair<int, std::string>> rows;
    auto found = records_.find(kind);
    if (found == records_.end()) return rows;
    rows.assign(found->second.begin(), found->second.end());
    return rows;
  }

  int PutRecord(const std::string& kind, int key, const std::string& text) override {
    std::lock_guard<std::mutex> lock(mutex_);
    if (closed_) return -1;
    records_[kind][key] = text;
    return 0;
  }

  int DeleteRecord(const std::string& kind, int key) override {
    std::lock_guard<std::mutex> lock(mutex_);
    auto found = records_.find(kind);
    if (found == records_.end() || found->second.erase(key) == 0) return -1;
    if (found->second.empty()) records_.erase(found);
    return 0;
  }

  void Close() override {
    std::lock_guard<std::mutex> lock(mutex_);
    closed_ = true;
    live_.Clear();
    saved_.Clear();
    records_.clear();
  }

 private:
  std::mutex mutex_;
  bool closed_ = false;
  FlatItems live_;
  FlatItems saved_;
  std::map<std::string, std::map<int, std::string>> records_;
};

}  // namespace

std::unique_ptr<StoreBackend> MakeMemoryBackend() { return std::make_unique<MemoryBackend>(); }

}  // namespace phonehost
