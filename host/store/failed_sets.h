// The items whose last set failed, per store: a save of their section would make a record
// half old and half new durable, so it is refused until each is set again or reverted.
#ifndef HOST_STORE_FAILED_SETS_H
#define HOST_STORE_FAILED_SETS_H

#include <atomic>
#include <mutex>
#include <set>
#include <utility>

namespace phonehost {
namespace store {

// Thread-safe. Kept by the process that met the failure: a failed write may not reach the
// files at all, so the mark lives in memory.
class FailedSets {
 public:
  // After a set or removal of (section, item): marks it when it failed, else clears it.
  void Changed(int section, int item, bool failed);
  // Clears the marks of `section` (every section when < 0), or of one item when item >= 0.
  void Forget(int section, int item = -1);
  // True when `section` holds a mark, with the lowest such item in `*item`.
  bool Find(int section, int* item);
  // True when a mark in one of `sections` is not among the `covered` (section, item) pairs,
  // that one in `*mark`.
  bool FindBeyond(const std::set<int>& sections, const std::set<std::pair<int, int>>& covered,
                  std::pair<int, int>* mark);

 private:
  std::atomic<long> count_{0};  // marks held: sets skip the lock while there are none
  std::mutex mutex_;
  std::set<std::pair<int, int>> marks_;
};

}  // namespace store
}  // namespace phonehost

#endif
