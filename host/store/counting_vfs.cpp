// The counting VFS: forwards every call to the default VFS, counts the file syncs and the
// I/O errors, refuses symbolic links, allocates the WAL index before it is mapped and, for
// tests, fails or kills at a chosen read, write, sync or index growth.
#include "host/store/counting_vfs.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sqlite3.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

namespace phonehost {
namespace store {
namespace {

std::atomic<long> g_syncs{0};
std::atomic<long> g_io_errors{0};

// Calls of each kind still to go before the armed one (0: none armed), and what it does.
constexpr int kKinds = 4;
std::atomic<long> g_countdown[kKinds] = {};
std::atomic<bool> g_kill[kKinds] = {};
// Counts the strikes that returned an error; ClearFaults does not reset it.
std::atomic<long> g_injected{0};

// True when this call of `kind` is the armed one: counted down once per call.
bool Strikes(FaultKind kind) {
  std::atomic<long>& countdown = g_countdown[static_cast<int>(kind)];
  long left = countdown.load(std::memory_order_relaxed);
  // A failed exchange reloads `left`, so threads calling at once each take a different number and
  // just one of them gets the 1.
  while (left > 0 && !countdown.compare_exchange_weak(left, left - 1)) {
  }
  // `left` is the count before this call's decrement. Armed with 3, calls see 3, 2, 1 and the
  // third strikes; later ones see 0, so a fault fires once until armed again.
  if (left != 1) return false;
  if (g_kill[static_cast<int>(kind)].load()) kill(getpid(), SIGKILL);
  g_injected.fetch_add(1);
  return true;
}

// Passes `rc` on, counting it when it is an I/O error or a full disk.
int Counted(int rc) {
  if (rc != SQLITE_OK && rc != SQLITE_IOERR_SHORT_READ &&
      ((rc & 0xff) == SQLITE_IOERR || (rc & 0xff) == SQLITE_FULL))
    g_io_errors.fetch_add(1, std::memory_order_relaxed);
  return rc;
}

// Our file object, with the real VFS's file right behind it in the same allocation.
struct CountingFile {
  sqlite3_file base;
  sqlite3_file* real;
  const char* name;  // a database file's name, valid until it is closed; else null
  bool holds_index;  // holds a reference on its WAL index's entry in IndexFiles()
  dev_t index_device;
  ino_t index_inode;
};

sqlite3_vfs g_vfs;
// Slot 0 stays unused, as versions start at 1.
sqlite3_io_methods g_methods[4];  // by the real file's iVersion

sqlite3_vfs* Real() { return static_cast<sqlite3_vfs*>(g_vfs.pAppData); }
sqlite3_file* RealFile(sqlite3_file* file) { return reinterpret_cast<CountingFile*>(file)->real; }

void ReleaseIndex(CountingFile* file);

int Close(sqlite3_file* file) {
  sqlite3_file* real = RealFile(file);
  int rc = real->pMethods->xClose(real);
  ReleaseIndex(reinterpret_cast<CountingFile*>(file));
  file->pMethods = nullptr;
  return rc;
}
int ReadFile(sqlite3_file* f, void* data, int amount, sqlite3_int64 offset) {
  if (Strikes(FaultKind::kRead)) return Counted(SQLITE_IOERR_READ);
  return Counted(RealFile(f)->pMethods->xRead(RealFile(f), data, amount, offset));
}
int WriteFile(sqlite3_file* f, const void* data, int amount, sqlite3_int64 offset) {
  if (Strikes(FaultKind::kWrite)) return Counted(SQLITE_IOERR_WRITE);
  return Counted(RealFile(f)->pMethods->xWrite(RealFile(f), data, amount, offset));
}
int Truncate(sqlite3_file* f, sqlite3_int64 size) {
  return Counted(RealFile(f)->pMethods->xTruncate(RealFile(f), size));
}
int Sync(sqlite3_file* f, int flags) {
  g_syncs.fetch_add(1, std::memory_order_relaxed);
  if (Strikes(FaultKind::kSync)) return Counted(SQLITE_IOERR_FSYNC);
  return Counted(RealFile(f)->pMethods->xSync(RealFile(f), flags));
}
int FileSize(sqlite3_file* f, sqlite3_int64* size) {
  return Counted(RealFile(f)->pMethods->xFileSize(RealFile(f), size));
}
int Lock(sqlite3_file* f, int level) { return RealFile(f)->pMethods->xLock(RealFile(f), level); }
int Unlock(sqlite3_file* f, int level) {
  return RealFile(f)->pMethods->xUnlock(RealFile(f), level);
}
int CheckReservedLock(sqlite3_file* f, int* out) {
  return RealFile(f)->pMethods->xCheckReservedLock(RealFile(f), out);
}
int FileControl(sqlite3_file* f, int op, void* arg) {
  return RealFile(f)->pMethods->xFileControl(RealFile(f), op, arg);
}
int SectorSize(sqlite3_file* f) { return RealFile(f)->pMethods->xSectorSize(RealFile(f)); }
int DeviceCharacteristics(sqlite3_file* f) {
  return RealFile(f)->pMethods->xDeviceCharacteristics(RealFile(f));
}
// A descriptor of our own on each WAL index (<db>-shm) that SQLite has mapped in this process.
// It stays open while any connection of the process maps that index: closing a descriptor of
// a file drops every POSIX lock the process holds on it, and SQLite locks the index.
struct IndexFile {
  dev_t device;
  ino_t inode;
  int fd;
  int references;
};
std::mutex g_index_mutex;
std::vector<IndexFile>& IndexFiles() {
  static auto* files = new std::vector<IndexFile>();
  return *files;
}

void ReleaseIndex(CountingFile* file) {
  if (!file->holds_index) return;
  file->holds_index = false;
  std::lock_guard<std::mutex> lock(g_index_mutex);
  std::vector<IndexFile>& files = IndexFiles();
  for (size_t i = 0; i < files.size(); ++i) {
    if (files[i].device != file->index_device || files[i].inode != file->index_inode) continue;
    if (--files[i].references == 0) {
      close(files[i].fd);  // SQLite has let go of the index: no lock of ours left on it
      files.erase(files.begin() + static_cast<long>(i));
    }
    return;
  }
}

// SQLite grows the WAL index by writing one byte per memory page and then stores into the
// mapping; on a file system whose blocks are smaller than a page that leaves holes, and a
// store into a hole on a full disk is a SIGBUS. So the region's blocks are allocated before
// SQLite maps it: a disk without room answers SQLITE_FULL instead.
int ReserveIndex(CountingFile* file, int region, int size) {
  if (file->name == nullptr) return SQLITE_OK;
  if (Strikes(FaultKind::kSpace)) return Counted(SQLITE_FULL);
  const std::string path = std::string(file->name) + "-shm";
  struct stat info;
  if (stat(path.c_str(), &info) != 0) return SQLITE_OK;  // SQLite reports what it meets
  int fd = -1;
  {
    std::lock_guard<std::mutex> lock(g_index_mutex);
    for (IndexFile& entry : IndexFiles()) {
      if (entry.device != info.st_dev || entry.inode != info.st_ino) continue;
      fd = entry.fd;
      if (!file->holds_index) ++entry.references;
      break;
    }
    if (fd < 0) {
      fd = open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
      struct stat opened;
      if (fd >= 0 && (fstat(fd, &opened) != 0 || opened.st_dev != info.st_dev ||
                      opened.st_ino != info.st_ino)) {
        close(fd);  // replaced meanwhile: never a file SQLite may lock
        return SQLITE_OK;
      }
      if (fd < 0) return SQLITE_OK;
      IndexFiles().push_back({info.st_dev, info.st_ino, fd, 1});
    }
    file->holds_index = true;
    file->index_device = info.st_dev;
    file->index_inode = info.st_ino;
  }
  const off_t offset = static_cast<off_t>(region) * size;
  // fallocate, not posix_fallocate: the latter's fallback writes into a mapped file.
  int rc;
  while ((rc = fallocate(fd, 0, offset, size)) != 0 && errno == EINTR) {
  }
  if (rc != 0 && (errno == ENOSPC || errno == EDQUOT)) return Counted(SQLITE_FULL);
  return SQLITE_OK;  // done, or not supported here: SQLite grows it as before
}

int ShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
  if (extend) {
    const int rc = ReserveIndex(reinterpret_cast<CountingFile*>(f), region, size);
    if (rc != SQLITE_OK) return rc;
  }
  return Counted(RealFile(f)->pMethods->xShmMap(RealFile(f), region, size, extend, out));
}
int ShmLock(sqlite3_file* f, int offset, int n, int flags) {
  return RealFile(f)->pMethods->xShmLock(RealFile(f), offset, n, flags);
}
void ShmBarrier(sqlite3_file* f) { RealFile(f)->pMethods->xShmBarrier(RealFile(f)); }
int ShmUnmap(sqlite3_file* f, int remove) {
  const int rc = RealFile(f)->pMethods->xShmUnmap(RealFile(f), remove);
  ReleaseIndex(reinterpret_cast<CountingFile*>(f));
  return rc;
}
int Fetch(sqlite3_file* f, sqlite3_int64 offset, int amount, void** out) {
  return RealFile(f)->pMethods->xFetch(RealFile(f), offset, amount, out);
}
int Unfetch(sqlite3_file* f, sqlite3_int64 offset, void* page) {
  return RealFile(f)->pMethods->xUnfetch(RealFile(f), offset, page);
}

int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* out_flags) {
  auto* counting = reinterpret_cast<CountingFile*>(file);
  counting->real = reinterpret_cast<sqlite3_file*>(counting + 1);
  counting->base.pMethods = nullptr;
  counting->name = (flags & SQLITE_OPEN_MAIN_DB) != 0 ? name : nullptr;
  counting->holds_index = false;
  // The store holds secrets: none of its files is reached through a symbolic link, which
  // could lead a write anywhere the user may write.
  struct stat info;
  if (name != nullptr && lstat(name, &info) == 0 && S_ISLNK(info.st_mode))
    return SQLITE_CANTOPEN;
  int rc = Real()->xOpen(Real(), name, counting->real, flags, out_flags);
  const sqlite3_io_methods* real_methods = counting->real->pMethods;
  // A failed open may still leave methods set; SQLite then calls xClose, which must forward.
  if (real_methods != nullptr) {
    int version = real_methods->iVersion;
    if (version < 1) version = 1;
    if (version > 3) version = 3;
    counting->base.pMethods = &g_methods[version];
  }
  return rc;
}
int Delete(sqlite3_vfs*, const char* name, int sync_dir) {
  return Real()->xDelete(Real(), name, sync_dir);
}
int Access(sqlite3_vfs*, const char* name, int flags, int* out) {
  return Real()->xAccess(Real(), name, flags, out);
}
int FullPathname(sqlite3_vfs*, const char* name, int size, char* out) {
  return Real()->xFullPathname(Real(), name, size, out);
}
void* DlOpen(sqlite3_vfs*, const char* name) { return Real()->xDlOpen(Real(), name); }
void DlError(sqlite3_vfs*, int size, char* out) { Real()->xDlError(Real(), size, out); }
void (*DlSym(sqlite3_vfs*, void* handle, const char* symbol))(void) {
  return Real()->xDlSym(Real(), handle, symbol);
}
void DlClose(sqlite3_vfs*, void* handle) { Real()->xDlClose(Real(), handle); }
int Randomness(sqlite3_vfs*, int size, char* out) {
  return Real()->xRandomness(Real(), size, out);
}
int SleepFor(sqlite3_vfs*, int microseconds) { return Real()->xSleep(Real(), microseconds); }
int CurrentTime(sqlite3_vfs*, double* out) { return Real()->xCurrentTime(Real(), out); }
int GetLastError(sqlite3_vfs*, int size, char* out) {
  return Real()->xGetLastError ? Real()->xGetLastError(Real(), size, out) : 0;
}
int CurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* out) {
  return Real()->xCurrentTimeInt64(Real(), out);
}
int SetSystemCall(sqlite3_vfs*, const char* name, sqlite3_syscall_ptr call) {
  return Real()->xSetSystemCall(Real(), name, call);
}
sqlite3_syscall_ptr GetSystemCall(sqlite3_vfs*, const char* name) {
  return Real()->xGetSystemCall(Real(), name);
}
const char* NextSystemCall(sqlite3_vfs*, const char* name) {
  return Real()->xNextSystemCall(Real(), name);
}

void FillMethods() {
  for (int version = 1; version <= 3; ++version) {
    sqlite3_io_methods& m = g_methods[version];
    // Zeroing leaves the methods a version lacks as null.
    memset(&m, 0, sizeof m);
    m.iVersion = version;
    m.xClose = Close;
    m.xRead = ReadFile;
    m.xWrite = WriteFile;
    m.xTruncate = Truncate;
    m.xSync = Sync;
    m.xFileSize = FileSize;
    m.xLock = Lock;
    m.xUnlock = Unlock;
    m.xCheckReservedLock = CheckReservedLock;
    m.xFileControl = FileControl;
    m.xSectorSize = SectorSize;
    m.xDeviceCharacteristics = DeviceCharacteristics;
    if (version >= 2) {
      m.xShmMap = ShmMap;
      m.xShmLock = ShmLock;
      m.xShmBarrier = ShmBarrier;
      m.xShmUnmap = ShmUnmap;
    }
    if (version >= 3) {
      m.xFetch = Fetch;
      m.xUnfetch = Unfetch;
    }
  }
}

const char* Register() {
  sqlite3_vfs* real = sqlite3_vfs_find(nullptr);
  if (real == nullptr) return nullptr;
  FillMethods();
  memset(&g_vfs, 0, sizeof g_vfs);
  // Capped at 3, the newest layout filled in here, and never above the real VFS's own, whose later
  // fields would not exist.
  g_vfs.iVersion = real->iVersion < 3 ? real->iVersion : 3;
  // SQLite allocates this many bytes per file, so it must cover both parts: a 16-byte header and a
  // real file of 120 bytes need 136.
  g_vfs.szOsFile = static_cast<int>(sizeof(CountingFile)) + real->szOsFile;
  g_vfs.mxPathname = real->mxPathname;
  g_vfs.zName = "phonehost-counting";
  g_vfs.pAppData = real;
  g_vfs.xOpen = Open;
  g_vfs.xDelete = Delete;
  g_vfs.xAccess = Access;
  g_vfs.xFullPathname = FullPathname;
  g_vfs.xDlOpen = DlOpen;
  g_vfs.xDlError = DlError;
  g_vfs.xDlSym = DlSym;
  g_vfs.xDlClose = DlClose;
  g_vfs.xRandomness = Randomness;
  g_vfs.xSleep = SleepFor;
  g_vfs.xCurrentTime = CurrentTime;
  g_vfs.xGetLastError = GetLastError;
  if (g_vfs.iVersion >= 2) g_vfs.xCurrentTimeInt64 = CurrentTimeInt64;
  if (g_vfs.iVersion >= 3) {
    g_vfs.xSetSystemCall = SetSystemCall;
    g_vfs.xGetSystemCall = GetSystemCall;
    g_vfs.xNextSystemCall = NextSystemCall;
  }
  // The 0 keeps the default VFS as it is, so only connections that ask for this name come through
  // here. SQLite keeps the pointer, which is why g_vfs is static.
  if (sqlite3_vfs_register(&g_vfs, 0) != SQLITE_OK) return nullptr;
  return g_vfs.zName;
}

}  // namespace

const char* CountingVfsName() {
  // Initialised once, even with several threads calling. A failed registration is remembered too:
  // later calls return null again without another try.
  static const char* name = Register();
  return name;
}

long CountedSyncs() { return g_syncs.load(std::memory_order_relaxed); }

long IoErrors() { return g_io_errors.load(std::memory_order_relaxed); }

void InjectFault(FaultKind kind, long nth, bool kill_process) {
  // The kill flag is set before the countdown arms the fault, so a call that strikes finds the new
  // flag. An `nth` of 1 means the next call; 0 or less disarms.
  g_kill[static_cast<int>(kind)].store(kill_process);
  g_countdown[static_cast<int>(kind)].store(nth > 0 ? nth : 0);
}

void ClearFaults() {
  for (int kind = 0; kind < kKinds; ++kind) InjectFault(static_cast<FaultKind>(kind), 0, false);
}

long InjectedFaults() { return g_injected.load(); }

}  // namespace store
}  // namespace phonehost
