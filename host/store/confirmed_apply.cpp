// Apply with confirm over the saved area: the state a save replaces is kept in a file of the
// data directory (written whole, then renamed into place) until a confirm drops it or a
// rollback puts it back. Every step is redone safely: a process killed anywhere leaves
// either no pending apply, or one that a later confirm, rollback or store open completes.
#include "host/confirmed_apply.h"

#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/file.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <sstream>

#include "host/bus.h"
#include "host/runtime/internal.h"
#include "host/store.h"
#include "platform/store.h"

namespace phonehost {

namespace {

using Snapshot = std::map<int, std::vector<StoreEntry>>;  // section -> its saved items

struct ApplyFile {
  long long deadline = 0;
  Snapshot sections;
};

void (*g_step_hook)(ApplyStep) = nullptr;
long long g_clock_offset = 0;

void Step(ApplyStep step) {
  if (g_step_hook != nullptr) g_step_hook(step);
}

std::string PendingPath(const std::string& dir) { return dir + "/apply.pending"; }

// An exclusive lock over the apply files for one operation, across processes.
class ApplyLock {
 public:
  explicit ApplyLock(const std::string& dir) {
    fd_ = open((dir + "/apply.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd_ >= 0 && flock(fd_, LOCK_EX) != 0) {
      close(fd_);
      fd_ = -1;
    }
  }
  ~ApplyLock() {
    if (fd_ >= 0) close(fd_);
  }
  bool held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

bool SyncDirectory(const std::string& dir) {
  int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = fsync(fd) == 0;
  close(fd);
  return ok;
}

// Items are written as "ITEM LENGTH" and the value's bytes on a line of their own, so that
// any value, line ends included, comes back as it was.
std::string Encode(const ApplyFile& file) {
  std::string text = "phonesetting apply 1\ndeadline " + std::to_string(file.deadline) + "\n";
  for (const auto& section : file.sections) {
    text += "section " + std::to_string(section.first) + " " +
            std::to_string(section.second.size()) + "\n";
    for (const StoreEntry& entry : section.second)
      text += std::to_string(entry.item) + " " + std::to_string(entry.value.size()) + "\n" +
              entry.value + "\n";
  }
  return text + "end\n";
}

bool Decode(const std::string& text, ApplyFile* file) {
  std::istringstream in(text);
  std::string word;
  int version = 0;
  if (!(in >> word) || word != "phonesetting" || !(in >> word) || word != "apply" ||
      !(in >> version) || version != 1)
    return false;
  if (!(in >> word) || word != "deadline" || !(in >> file->deadline)) return false;
  while (in >> word) {
    if (word == "end") return true;
    int section = 0;
    size_t count = 0;
    if (word != "section" || !(in >> section >> count)) return false;
    std::vector<StoreEntry>& entries = file->sections[section];
    for (size_t i = 0; i < count; ++i) {
      StoreEntry entry{section, 0, ""};
      size_t length = 0;
      if (!(in >> entry.item >> length) || in.get() != '\n') return false;
      entry.value.resize(length);
      if (!in.read(&entry.value[0], static_cast<std::streamsize>(length)) || in.get() != '\n')
        return false;
      entries.push_back(std::move(entry));
    }
  }
  return false;  // no end line: not a whole file
}

// 1 read, 0 no file, -1 unreadable or damaged.
int ReadFile(const std::string& dir, ApplyFile* file, std::string* error) {
  const std::string path = PendingPath(dir);
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) {
    if (errno == ENOENT) return 0;
    *error = "cannot read " + path + ": " + strerror(errno);
    return -1;
  }
  std::string text;
  char buffer[4096];
  ssize_t n;
  while ((n = read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<size_t>(n));
  const int read_errno = errno;
  close(fd);
  if (n < 0) {
    *error = "cannot read " + path + ": " + strerror(read_errno);
    return -1;
  }
  if (!Decode(text, file)) {
    *error = path + " is damaged";
    return -1;
  }
  return 1;
}

// Written beside, synced, renamed into place, directory synced: the old file or the new one.
bool WriteFile(const std::string& dir, const ApplyFile& file, std::string* error) {
  const std::string path = PendingPath(dir), temporary = path + ".new";
  const std::string text = Encode(file);
  int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
  bool ok = fd >= 0;
  for (size_t done = 0; ok && done < text.size();) {
    ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) done += static_cast<size_t>(n);
  }
  ok = ok && fsync(fd) == 0;
  if (fd >= 0) close(fd);
  ok = ok && rename(temporary.c_str(), path.c_str()) == 0 && SyncDirectory(dir);
  if (!ok) {
    *error = "cannot write " + path + ": " + strerror(errno);
    unlink(temporary.c_str());
  }
  return ok;
}

bool RemoveFile(const std::string& dir, std::string* error) {
  if (unlink(PendingPath(dir).c_str()) != 0 && errno != ENOENT) {
    *error = "cannot remove " + PendingPath(dir) + ": " + strerror(errno);
    return false;
  }
  if (!SyncDirectory(dir)) {
    *error = "cannot sync " + dir + ": " + strerror(errno);
    return false;
  }
  return true;
}

// Live of `section` made equal to `kept`, then saved: the section's saved state is `kept`.
bool RestoreSection(int section, const std::vector<StoreEntry>& kept, std::string* error) {
  std::vector<StoreEntry> live;
  if (ListLive(section, &live) != StoreStatus::kOk) {
    *error = "cannot read section " + std::to_string(section);
    return false;
  }
  std::map<int, const std::string*> wanted;
  for (const StoreEntry& entry : kept) wanted[entry.item] = &entry.value;
  for (const StoreEntry& entry : live) {
    if (wanted.count(entry.item) == 0 && RemoveLive(section, entry.item) != 0) {
      *error = "cannot reset section " + std::to_string(section);
      return false;
    }
  }
  for (const StoreEntry& entry : kept) cfg_set_string(section, entry.item, entry.value.c_str());
  if (cfg_save(section) != 0) {
    *error = "cannot save section " + std::to_string(section);
    return false;
  }
  return true;
}

bool DiskStore(std::string* dir, std::string* error) {
  *dir = DataDir();
  if (!dir->empty()) return true;
  *error = "apply with confirm needs a store on disk (not PHONESETTING_STORE=memory)";
  return false;
}

// Holding the lock: the rollback itself.
int RollbackLocked(const std::string& dir, std::string* error) {
  ApplyFile file;
  const int found = ReadFile(dir, &file, error);
  if (found <= 0) return found;
  for (const auto& section : file.sections) {
    if (!RestoreSection(section.first, section.second, error)) return -1;
    Step(ApplyStep::kSectionRestored);
  }
  if (!RemoveFile(dir, error)) return -1;
  Step(ApplyStep::kRolledBack);
  return 1;
}

}  // namespace

long long ApplyClockNow() {
  struct timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  return static_cast<long long>(now.tv_sec) + g_clock_offset;
}

void SetApplyStepHookForTest(void (*hook)(ApplyStep step)) { g_step_hook = hook; }
void SetApplyClockOffsetForTest(long long seconds) { g_clock_offset = seconds; }

namespace {

// Holding the lock: the section's saved state kept (once), the deadline moved.
int KeepLocked(const std::string& dir, int section, int seconds, std::string* error) {
  if (seconds < 0) {
    *error = "the time to confirm cannot be negative";
    return -1;
  }
  ApplyFile file;
  if (ReadFile(dir, &file, error) < 0) return -1;
  if (file.sections.count(section) == 0) {
    std::vector<StoreEntry> saved;
    if (ListSaved(section, &saved) != StoreStatus::kOk) {
      *error = "cannot read the saved state of section " + std::to_string(section);
      return -1;
    }
    file.sections[section] = std::move(saved);
  }
  // Whole seconds from the next one on: never less time than asked.
  file.deadline = ApplyClockNow() + 1 + seconds;
  if (!WriteFile(dir, file, error)) return -1;
  Step(ApplyStep::kKept);
  return 0;
}

// Runs `locked(dir)` on the disk store's directory under the apply lock; -1 with *error set
// when there is no disk store or the lock cannot be taken.
template <typename Locked>
int UnderApplyLock(std::string* error, Locked locked) {
  std::string dir;
  if (!DiskStore(&dir, error)) return -1;
  ApplyLock lock(dir);
  if (!lock.held()) {
    *error = "cannot lock " + dir + "/apply.lock: " + strerror(errno);
    return -1;
  }
  return locked(dir);
}

}  // namespace

int KeepForConfirm(int section, int seconds, std::string* error) {
  return UnderApplyLock(error, [&](const std::string& dir) {
    return KeepLocked(dir, section, seconds, error);
  });
}

int ApplyWithConfirm(int section, int seconds, std::string* error) {
  return UnderApplyLock(error, [&](const std::string& dir) {
    if (KeepLocked(dir, section, seconds, error) != 0) return -1;
    if (cfg_save(section) != 0) {
      *error = "saving section " + std::to_string(section) + " failed";
      return -1;
    }
    Step(ApplyStep::kApplied);
    return 0;
  });
}

int ConfirmApply(std::string* error) {
  return UnderApplyLock(error, [&](const std::string& dir) {
    ApplyFile file;
    const int found = ReadFile(dir, &file, error);
    if (found <= 0) return found;
    if (!RemoveFile(dir, error)) return -1;
    Step(ApplyStep::kConfirmed);
    return 1;
  });
}

int RollbackApply(std::string* error) {
  return UnderApplyLock(error,
                        [&](const std::string& dir) { return RollbackLocked(dir, error); });
}

int ReadPendingApply(PendingApply* pending, std::string* error) {
  std::string dir;
  if (!DiskStore(&dir, error)) return 0;
  ApplyFile file;
  const int found = ReadFile(dir, &file, error);
  if (found <= 0) return found;
  pending->deadline = file.deadline;
  pending->sections.clear();
  for (const auto& section : file.sections) pending->sections.push_back(section.first);
  return 1;
}

int RollbackIfDue() {
  const std::string dir = DataDir();
  if (dir.empty() || access(PendingPath(dir).c_str(), F_OK) != 0) return 0;
  ApplyLock lock(dir);
  std::string error;
  ApplyFile file;
  int found = lock.held() ? ReadFile(dir, &file, &error) : -1;
  if (found == 0) return 0;
  if (found > 0 && file.deadline > ApplyClockNow()) return 0;
  if (found > 0) found = RollbackLocked(dir, &error);
  if (found < 0) {
    HostLogError("store: cannot roll back the unconfirmed apply: %s",
                 error.empty() ? strerror(errno) : error.c_str());
    return -1;
  }
  HostLogError("store: an apply was not confirmed in time; the saved state before it is back.");
  return 1;
}

}  // namespace phonehost
