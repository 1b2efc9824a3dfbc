// The items whose last set failed, per store: a save of their section would make a record
// half old and half new durable, so it is refused until each is set again or reverted.
#ifndef HOST_STORE_FAILED_SETS_H
#define HOST_STORE_FAILED_SETS_H

#include <stdint.h>

#include <atomic>
#include <mutex>
#include <set>
#include <string>
#include <utility>

namespace phonehost {
namespace store {

// Thread-safe. A store kept in files shares its marks with every process of the store
// through a small mapped file beside it (Share), so that a save in another process is refused
// too; without that file (the in-memory store, or a file that cannot be mapped) the marks live
// in the memory of the process that met the failure.
class FailedSets {
 public:
  FailedSets() = default;
  ~FailedSets();
  FailedSets(const FailedSets&) = delete;
  FailedSets& operator=(const FailedSets&) = delete;

  // Keeps the marks in `file` (created private when missing), shared by every process that
  // shares it. Call before the store is in use. 0 when mapped; -1 (logged) when it cannot be,
  // and the marks stay in this process.
  int Share(const std::string& file);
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

  struct SharedTable;  // the layout of the shared file (failed_sets.cpp)

 private:
  // Nonzero while a mark may exist: sets and saves skip the locks while it is 0. Points at
  // local_count_, or at the shared file's count once shared.
  uint32_t* count_ = &local_count_;
  uint32_t local_count_ = 0;
  std::mutex mutex_;
  std::set<std::pair<int, int>> marks_;  // when not shared
  SharedTable* table_ = nullptr;         // when shared
  int fd_ = -1;                          // the shared file, which its flock guards
};

}  // namespace store
}  // namespace phonehost

#endif
