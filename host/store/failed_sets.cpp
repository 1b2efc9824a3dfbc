// The failed sets' marks of one store.
#include "host/store/failed_sets.h"

namespace phonehost {
namespace store {

void FailedSets::Changed(int section, int item, bool failed) {
  if (!failed && count_.load(std::memory_order_acquire) == 0) return;
  std::lock_guard<std::mutex> lock(mutex_);
  if (failed) {
    marks_.insert({section, item});
  } else {
    marks_.erase({section, item});
  }
  count_.store(static_cast<long>(marks_.size()), std::memory_order_release);
}

void FailedSets::Forget(int section, int item) {
  if (count_.load(std::memory_order_acquire) == 0) return;
  std::lock_guard<std::mutex> lock(mutex_);
  for (auto mark = marks_.begin(); mark != marks_.end();) {
    const bool match =
        section < 0 || (mark->first == section && (item < 0 || mark->second == item));
    mark = match ? marks_.erase(mark) : std::next(mark);
  }
  count_.store(static_cast<long>(marks_.size()), std::memory_order_release);
}

bool FailedSets::Find(int section, int* item) {
  if (count_.load(std::memory_order_acquire) == 0) return false;
  std::lock_guard<std::mutex> lock(mutex_);
  auto mark = marks_.lower_bound({section, -2147483647 - 1});
  if (mark == marks_.end() || mark->first != section) return false;
  *item = mark->second;
  return true;
}

bool FailedSets::FindBeyond(const std::set<int>& sections,
                            const std::set<std::pair<int, int>>& covered,
                            std::pair<int, int>* mark) {
  if (count_.load(std::memory_order_acquire) == 0) return false;
  std::lock_guard<std::mutex> lock(mutex_);
  for (const auto& held : marks_) {
    if (sections.count(held.first) == 0 || covered.count(held) != 0) continue;
    *mark = held;
    return true;
  }
  return false;
}

}  // namespace store
}  // namespace phonehost
