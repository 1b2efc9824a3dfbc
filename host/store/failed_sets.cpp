// The failed sets' marks of one store, in this process or in a file its processes share.
//
// The shared file is sized and allocated when it is mapped, so that marking never needs a
// block from a disk that may be failing or full. Changes are made under the file's flock (the
// kernel drops it when its holder is killed), each in one word: a slot's fields are written
// before its state, and the count moves after the slot it takes in, so that a process killed
// mid-change leaves at worst a mark too many, never one that names garbage.
#include "host/store/failed_sets.h"

#include <errno.h>
#include <fcntl.h>
#include <stddef.h>
#include <string.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "host/runtime/internal.h"

namespace phonehost {
namespace store {
namespace {

enum SlotState : uint32_t {
  kFree = 0,
  kItem = 1,     // (section, item) failed
  kSection = 2,  // the table was full: the whole section holds, until it is reverted
};

struct Slot {
  int32_t section;
  int32_t item;
  uint32_t state;
  uint32_t spare;
};

constexpr uint32_t kLayout = 1;
constexpr size_t kFileSize = 16384;
constexpr size_t kHeaderSize = 32;
constexpr size_t kSlots = (kFileSize - kHeaderSize) / sizeof(Slot);

template <typename T>
T Load(const T& word) {
  return __atomic_load_n(&word, __ATOMIC_ACQUIRE);
}
template <typename T>
void Store(T& word, T value) {
  __atomic_store_n(&word, value, __ATOMIC_RELEASE);
}

// Holds the flock of the shared file (none when fd < 0) for its lifetime.
class FileLock {
 public:
  explicit FileLock(int fd) : fd_(fd) {
    while (fd_ >= 0 && flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
    }
  }
  ~FileLock() {
    if (fd_ >= 0) flock(fd_, LOCK_UN);
  }
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

 private:
  int fd_;
};

}  // namespace

struct FailedSets::SharedTable {
  uint32_t layout;    // kLayout; 0 in a new file
  uint32_t count;     // slots in use are below it: a set skips the lock while it is 0
  uint32_t overflow;  // 1: a mark found no slot at all, and every section holds it
  int32_t overflow_section;
  int32_t overflow_item;
  uint32_t spare[3];
  Slot slots[kSlots];
};

static_assert(sizeof(FailedSets::SharedTable) <= kFileSize, "the table fits its file");
static_assert(offsetof(FailedSets::SharedTable, slots) == kHeaderSize, "the header's size");
static_assert(__atomic_always_lock_free(sizeof(uint32_t), 0),
              "the marks are shared between processes: their atomics must not lock");

namespace {

using Table = FailedSets::SharedTable;

bool Used(const Slot& slot) { return Load(slot.state) != kFree; }

// Frees trailing free slots, so that the count falls to 0 with the last mark; it stays above
// 0 while the overflow holds.
void Trim(Table* table) {
  uint32_t count = Load(table->count);
  while (count > 0 && !Used(table->slots[count - 1])) --count;
  if (count == 0 && Load(table->overflow) != 0) count = 1;
  Store(table->count, count);
}

// A free slot below `count`, else the next one past it, else -1.
long FreeSlot(const Table* table, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i)
    if (!Used(table->slots[i])) return i;
  return count < kSlots ? static_cast<long>(count) : -1;
}

// Frees slots when the table is full: a section with several marks keeps one, for the whole
// section. True when a slot was freed.
bool Fold(Table* table) {
  const uint32_t count = Load(table->count);
  bool freed = false;
  for (uint32_t i = 0; i < count; ++i) {
    Slot& kept = table->slots[i];
    if (!Used(kept)) continue;
    for (uint32_t j = i + 1; j < count; ++j) {
      Slot& other = table->slots[j];
      if (!Used(other) || other.section != kept.section) continue;
      Store(kept.state, static_cast<uint32_t>(kSection));  // before its item's slot goes
      Store(other.state, static_cast<uint32_t>(kFree));
      freed = true;
    }
  }
  return freed;
}

void Mark(Table* table, int section, int item) {
  for (int round = 0; round < 2; ++round) {
    const uint32_t count = Load(table->count);
    for (uint32_t i = 0; i < count; ++i) {
      const Slot& slot = table->slots[i];
      const uint32_t state = Load(slot.state);
      if (state != kFree && slot.section == section && (state == kSection || slot.item == item))
        return;
    }
    const long free = FreeSlot(table, count);
    if (free >= 0) {
      Slot& slot = table->slots[free];
      slot.section = section;
      slot.item = item;
      Store(slot.state, static_cast<uint32_t>(kItem));
      if (static_cast<uint32_t>(free) == count) Store(table->count, count + 1);
      return;
    }
    if (round == 0 && !Fold(table)) break;
  }
  // Every slot holds a section of its own: every section holds this mark.
  phonehost::HostLogError("store: the failed sets fill their table; every section is held"
                          " until a power cycle");
  table->overflow_section = section;
  table->overflow_item = item;
  Store(table->overflow, 1u);
}

// Frees the slots that match; kSection slots only when `whole`.
void Unmark(Table* table, int section, int item, bool whole) {
  const uint32_t count = Load(table->count);
  for (uint32_t i = 0; i < count; ++i) {
    Slot& slot = table->slots[i];
    const uint32_t state = Load(slot.state);
    if (state == kFree || slot.section != section) continue;
    if (state == kSection ? whole : (item < 0 || slot.item == item))
      Store(slot.state, static_cast<uint32_t>(kFree));
  }
  Trim(table);
}

}  // namespace

FailedSets::~FailedSets() {
  if (table_ != nullptr) munmap(table_, kFileSize);
  if (fd_ >= 0) close(fd_);
}

int FailedSets::Share(const std::string& file) {
  const int fd = open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  std::string problem;
  struct stat info;
  if (fd < 0) {
    problem = errno == ELOOP ? "is a symbolic link" : strerror(errno);
  } else if (fstat(fd, &info) != 0) {
    problem = strerror(errno);
  } else if (!S_ISREG(info.st_mode)) {
    problem = "is not a regular file";
  } else if (info.st_uid != geteuid()) {
    problem = "belongs to another user";
  } else if ((info.st_mode & 077) != 0 && fchmod(fd, 0600) != 0) {
    problem = std::string("cannot be made private: ") + strerror(errno);
  } else if (info.st_size < static_cast<off_t>(kFileSize) &&
             ftruncate(fd, static_cast<off_t>(kFileSize)) != 0) {
    problem = strerror(errno);
  } else if (fallocate(fd, 0, 0, static_cast<off_t>(kFileSize)) != 0 &&
             (errno == ENOSPC || errno == EDQUOT)) {
    // Its blocks allocated now: a store into a hole of the mapping on a full disk is a SIGBUS.
    problem = strerror(errno);
  }
  void* map = MAP_FAILED;
  if (problem.empty()) {
    map = mmap(nullptr, kFileSize, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (map == MAP_FAILED) problem = strerror(errno);
  }
  if (problem.empty()) {
    Table* table = static_cast<Table*>(map);
    FileLock lock(fd);
    if (Load(table->layout) == 0 && Load(table->count) == 0) Store(table->layout, kLayout);
    if (Load(table->layout) != kLayout) problem = "has a layout this build does not know";
  }
  if (!problem.empty()) {
    if (map != MAP_FAILED) munmap(map, kFileSize);
    if (fd >= 0) close(fd);
    phonehost::HostLogError("store: %s %s; failed sets are held in this process only",
                            file.c_str(), problem.c_str());
    return -1;
  }
  table_ = static_cast<Table*>(map);
  fd_ = fd;
  count_ = &table_->count;
  return 0;
}

void FailedSets::Changed(int section, int item, bool failed) {
  if (!failed && Load(*count_) == 0) return;
  std::lock_guard<std::mutex> lock(mutex_);
  if (table_ != nullptr) {
    FileLock shared(fd_);
    if (failed) {
      Mark(table_, section, item);
    } else {
      Unmark(table_, section, item, false);
    }
    return;
  }
  if (failed) {
    marks_.insert({section, item});
  } else {
    marks_.erase({section, item});
  }
  Store(local_count_, static_cast<uint32_t>(marks_.size()));
}

void FailedSets::Forget(int section, int item) {
  if (Load(*count_) == 0) return;
  std::lock_guard<std::mutex> lock(mutex_);
  if (table_ != nullptr) {
    FileLock shared(fd_);
    if (section >= 0) {
      Unmark(table_, section, item, item < 0);
      return;
    }
    const uint32_t count = Load(table_->count);
    for (uint32_t i = 0; i < count; ++i)
      Store(table_->slots[i].state, static_cast<uint32_t>(kFree));
    Store(table_->overflow, 0u);
    Store(table_->count, 0u);
    return;
  }
  for (auto mark = marks_.begin(); mark != marks_.end();) {
    const bool match =
        section < 0 || (mark->first == section && (item < 0 || mark->second == item));
    mark = match ? marks_.erase(mark) : std::next(mark);
  }
  Store(local_count_, static_cast<uint32_t>(marks_.size()));
}

bool FailedSets::Find(int section, int* item) {
  if (Load(*count_) == 0) return false;
  std::lock_guard<std::mutex> lock(mutex_);
  if (table_ != nullptr) {
    FileLock shared(fd_);
    bool found = false;
    const uint32_t count = Load(table_->count);
    for (uint32_t i = 0; i < count; ++i) {
      const Slot& slot = table_->slots[i];
      if (!Used(slot) || slot.section != section || (found && slot.item >= *item)) continue;
      *item = slot.item;
      found = true;
    }
    if (!found && Load(table_->overflow) != 0) {
      *item = table_->overflow_item;
      found = true;
    }
    return found;
  }
  auto mark = marks_.lower_bound({section, -2147483647 - 1});
  if (mark == marks_.end() || mark->first != section) return false;
  *item = mark->second;
  return true;
}

bool FailedSets::FindBeyond(const std::set<int>& sections,
                            const std::set<std::pair<int, int>>& covered,
                            std::pair<int, int>* mark) {
  if (Load(*count_) == 0) return false;
  std::lock_guard<std::mutex> lock(mutex_);
  if (table_ != nullptr) {
    FileLock shared(fd_);
    const uint32_t count = Load(table_->count);
    for (uint32_t i = 0; i < count; ++i) {
      const Slot& slot = table_->slots[i];
      const uint32_t state = Load(slot.state);
      if (state == kFree || sections.count(slot.section) == 0) continue;
      // A whole section's mark is not covered by any one item.
      if (state == kItem && covered.count({slot.section, slot.item}) != 0) continue;
      *mark = {slot.section, slot.item};
      return true;
    }
    if (Load(table_->overflow) != 0 && !sections.empty()) {
      *mark = {table_->overflow_section, table_->overflow_item};
      return true;
    }
    return false;
  }
  for (const auto& held : marks_) {
    if (sections.count(held.first) == 0 || covered.count(held) != 0) continue;
    *mark = held;
    return true;
  }
  return false;
}

}  // namespace store
}  // namespace phonehost
