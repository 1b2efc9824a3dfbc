// The SQLite store. Saved area and records in <path>, under a rollback journal
// (journal_mode=TRUNCATE, synchronous=FULL); live area in a second file beside it (WAL,
// synchronous=OFF: sets never sync), tagged with the boot it belongs to and rebuilt from saved
// when opened under another boot or found damaged.
//
// The live file is checked whole (quick_check) only when its own state says that its last
// holder did not close it (a WAL left behind), or when a statement meets damage; a new boot
// rebuilds it instead. Only a check that read the whole file and found damage rebuilds it,
// and a rebuild writes the new content over the file in place, so that every process holding
// it sees the new content; the file is replaced only when no other process holds the store.
//
// Why a rollback journal for the saved area: a save killed inside a WAL commit leaves frames
// that no running process sees but that the next WAL recovery (once the last holder of the
// store exits) brings back, so its fate would hang on unrelated processes. With a journal, the
// first process that reads after the kill finds the journal hot and rolls the save back: a save
// whose caller never saw it complete is kept or dropped once, and the saved file holds every
// completed save by itself. It costs four syncs per save (journal twice, file, journal reset)
// where the WAL took one.
//
// Reads are answered from each thread's read cache (read_cache.h) while the change serial in
// <path>.serial, a small file every process of the store maps, stands still; every change of
// live moves it. Checking it is one load from shared memory, no system call.
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <string.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <mutex>

#include "host/runtime/internal.h"
#include "host/store/backend.h"
#include "host/store/boot_id.h"
#include "host/store/counting_vfs.h"
#include "host/store/failures.h"
#include "host/store/item_key.h"
#include "host/store/read_cache.h"
#include "platform/runtime.h"

namespace phonehost {
namespace {

using store::CachedValue;
using store::ItemKey;

// Another process may hold the write lock through a save; give it time before failing.
constexpr int kBusyTimeoutMs = 10000;

// Waits a millisecond per try: SQLite's own timeout sleeps up to 100 ms at a time, far longer
// than another process's save holds the lock.
int WaitWhileBusy(void*, int tries) {
  if (tries >= kBusyTimeoutMs) return 0;
  usleep(1000);
  return 1;
}

const char* const kMainSchema =
    "PRAGMA synchronous=FULL;"
    "CREATE TABLE IF NOT EXISTS saved(section INTEGER NOT NULL, item INTEGER NOT NULL,"
    " value TEXT NOT NULL, PRIMARY KEY(section, item)) WITHOUT ROWID;"
    "CREATE TABLE IF NOT EXISTS records(kind TEXT NOT NULL, key INTEGER NOT NULL,"
    " text TEXT NOT NULL, PRIMARY KEY(kind, key)) WITHOUT ROWID;";
// The live area can be thrown away at any boot, so it never pays for a sync. Its WAL is
// checkpointed every 200 pages and cut back to 1 MB when reset, so a busy store's side file
// stays small.
const char* const kLiveSchema =
    "PRAGMA live.journal_mode=WAL;"
    "PRAGMA live.synchronous=OFF;"
    "PRAGMA live.journal_size_limit=1048576;"
    "PRAGMA wal_autocheckpoint=200;"
    "CREATE TABLE IF NOT EXISTS live.items(section INTEGER NOT NULL, item INTEGER NOT NULL,"
    " value TEXT NOT NULL, PRIMARY KEY(section, item)) WITHOUT ROWID;"
    "CREATE TABLE IF NOT EXISTS live.boot(id TEXT NOT NULL);";
// The items changed in live since they were last saved (or live reloaded), marked by the
// writes themselves, in every process: a save visits only those, not its whole section. A
// live file made before the marks existed has every item marked once.
const char* const kUnsavedSchema =
    "CREATE TABLE live.unsaved(section INTEGER NOT NULL, item INTEGER NOT NULL,"
    " PRIMARY KEY(section, item)) WITHOUT ROWID;"
    "CREATE TRIGGER live.items_set AFTER INSERT ON items"
    " BEGIN INSERT OR IGNORE INTO unsaved(section, item) VALUES(NEW.section, NEW.item); END;"
    "CREATE TRIGGER live.items_removed AFTER DELETE ON items"
    " BEGIN INSERT OR IGNORE INTO unsaved(section, item) VALUES(OLD.section, OLD.item); END;"
    "INSERT OR IGNORE INTO live.unsaved(section, item) SELECT section, item FROM live.items;"
    "INSERT OR IGNORE INTO live.unsaved(section, item) SELECT section, item FROM main.saved;";

enum Statement {
  kGet,
  kSet,
  kBegin,
  kBeginImmediate,
  kCommit,
  kRollback,
  kSaveDelete,
  kSaveCopy,
  kSaveForget,
  kClearLive,
  kClearUnsaved,
  kClearSaved,
  kReloadLive,
  kListAll,
  kListSection,
  kListSavedAll,
  kListSavedSection,
  kRemove,
  kSectionItems,
  kRecords,
  kRecordKinds,
  kPutRecord,
  kDeleteRecord,
  kStatementCount
};

const char* const kStatementText[kStatementCount] = {
    "SELECT value FROM live.items WHERE section = ?1 AND item = ?2",
    "INSERT OR REPLACE INTO live.items(section, item, value) VALUES(?1, ?2, ?3)",
    "BEGIN",
    "BEGIN IMMEDIATE",
    "COMMIT",
    "ROLLBACK",
    // A save visits the marked items only and writes only what differs, so that saving an
    // unchanged section writes nothing.
    "DELETE FROM main.saved WHERE section = ?1 AND item IN (SELECT u.item FROM live.unsaved AS u"
    " WHERE u.section = ?1 AND NOT EXISTS (SELECT 1 FROM live.items AS l"
    " WHERE l.section = ?1 AND l.item = u.item))",
    "INSERT OR REPLACE INTO main.saved(section, item, value)"
    " SELECT l.section, l.item, l.value FROM live.unsaved AS u JOIN live.items AS l"
    " ON l.section = u.section AND l.item = u.item LEFT JOIN main.saved AS s"
    " ON s.section = l.section AND s.item = l.item"
    " WHERE u.section = ?1 AND s.value IS NOT l.value",
    // After the save: a mark goes only where live and saved now agree, so that an item another
    // process set meanwhile stays marked.
    "DELETE FROM live.unsaved WHERE section = ?1"
    " AND (SELECT value FROM live.items AS l WHERE l.section = ?1 AND l.item = unsaved.item)"
    " IS (SELECT value FROM main.saved AS s WHERE s.section = ?1 AND s.item = unsaved.item)",
    "DELETE FROM live.items",
    "DELETE FROM live.unsaved",
    "DELETE FROM main.saved",
    "INSERT INTO live.items(section, item, value) SELECT section, item, value FROM main.saved",
    "SELECT section, item, value FROM live.items ORDER BY section, item",
    "SELECT section, item, value FROM live.items WHERE section = ?1 ORDER BY item",
    "SELECT section, item, value FROM main.saved ORDER BY section, item",
    "SELECT section, item, value FROM main.saved WHERE section = ?1 ORDER BY item",
    "DELETE FROM live.items WHERE section = ?1 AND item = ?2",
    "SELECT item, value FROM live.items WHERE section = ?1 ORDER BY item",
    "SELECT key, text FROM main.records WHERE kind = ?1 ORDER BY key",
    "SELECT DISTINCT kind FROM main.records ORDER BY kind",
    "INSERT OR REPLACE INTO main.records(kind, key, text) VALUES(?1, ?2, ?3)",
    "DELETE FROM main.records WHERE kind = ?1 AND key = ?2",
};

// The live file beside the store file: store.db -> store.live.db.
std::string LivePath(const std::string& path) {
  const std::string suffix = ".db";
  if (path.size() > suffix.size() &&
      path.compare(path.size() - suffix.size(), suffix.size(), suffix) == 0)
    return path.substr(0, path.size() - suffix.size()) + ".live.db";
  return path + ".live";
}

// Holds an exclusive flock on <path>.lock while one process opens (and maybe rebuilds) the
// store, so that two processes starting after a reboot rebuild live once, not twice.
class OpenLock {
 public:
  explicit OpenLock(const std::string& path) {
    fd_ = open((path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd_ < 0) {
      error_ = errno;
      return;
    }
    while (flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
    }
  }
  ~OpenLock() {
    if (fd_ >= 0) close(fd_);  // closing releases the lock
  }
  OpenLock(const OpenLock&) = delete;
  OpenLock& operator=(const OpenLock&) = delete;
  // 0 when held, else the errno of the failed open.
  int error() const { return error_; }

 private:
  int fd_ = -1;
  int error_ = 0;
};

// Sets a private umask for its lifetime: SQLite creates the journal, -wal and -shm files.
class PrivateUmask {
 public:
  PrivateUmask() : old_(umask(077)) {}
  ~PrivateUmask() { umask(old_); }
  PrivateUmask(const PrivateUmask&) = delete;
  PrivateUmask& operator=(const PrivateUmask&) = delete;

 private:
  mode_t old_;
};

// Size of the regular file at `path`; -1 when there is none.
long long SizeOf(const std::string& path) {
  struct stat info;
  if (lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return -1;
  return static_cast<long long>(info.st_size);
}

// Checks (and when missing creates, private) one store file: a regular file of this user,
// reached without a symbolic link. "" when fit, else why not.
std::string PrepareStoreFile(const std::string& file) {
  int fd = open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
  if (fd < 0) {
    if (errno == ELOOP) return file + " is a symbolic link";
    return file + ": " + strerror(errno);
  }
  struct stat info;
  std::string problem;
  if (fstat(fd, &info) != 0) {
    problem = file + ": " + strerror(errno);
  } else if (!S_ISREG(info.st_mode)) {
    problem = file + " is not a regular file";
  } else if (info.st_uid != geteuid()) {
    problem = file + " belongs to another user";
  } else if ((info.st_mode & 077) != 0 && fchmod(fd, 0600) != 0) {
    problem = file + " cannot be made private: " + strerror(errno);
  }
  close(fd);
  return problem;
}

class SqliteBackend : public StoreBackend {
 public:
  SqliteBackend(std::string path, std::string boot_id)
      : path_(std::move(path)), boot_id_(std::move(boot_id)) {}
  ~SqliteBackend() override {
    CloseLocked();
    if (header_ != nullptr) munmap(const_cast<unsigned char*>(header_), kHeaderMap);
    if (serial_ != nullptr) munmap(serial_, kSerialMap);
  }

  // Opens both files and brings live up to this boot. -1 on failure, with the reason in
  // error() (the caller logs it).
  int Open() {
    const char* vfs = store::CountingVfsName();
    if (vfs == nullptr) return Refuse("SQLite has no default VFS");
    OpenLock lock(path_);
    if (lock.error() == ELOOP) return Refuse(path_ + ".lock is a symbolic link");
    if (lock.error() != 0) return Refuse(path_ + ".lock: " + strerror(lock.error()));
    // A zero-length store file beside the files of a store that held data is a damaged store,
    // not a new one: starting afresh would drop every saved value without a word.
    if (SizeOf(path_) == 0 &&
        (SizeOf(LivePath(path_)) > 0 || SizeOf(path_ + "-journal") > 0 ||
         SizeOf(path_ + "-wal") > 0))
      return Refuse(path_ + " is empty beside the live file of an existing store: damaged");
    // The store holds account and door passwords: its files are the user's alone. SQLite
    // gives its side files the mode of their database file, and the umask.
    PrivateUmask private_files;
    // A WAL left behind by a store that nobody holds: its last holder did not close it.
    const bool alone = HoldStore(path_ + ".lock");
    const bool unclean = alone && SizeOf(LivePath(path_) + "-wal") >= 0;
    for (const std::string& file : {path_, LivePath(path_), SerialPath()}) {
      std::string problem = PrepareStoreFile(file);
      if (!problem.empty()) return Refuse(problem);
    }
    int rc = sqlite3_open_v2(path_.c_str(), &db_,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX |
                                 SQLITE_OPEN_NOFOLLOW,
                             vfs);
    if (rc != SQLITE_OK) return Fail("open");
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_handler(db_, WaitWhileBusy, nullptr);
    if (Exec(kMainSchema) != SQLITE_OK) return -1;
    if (SetSavedJournal() != 0) return -1;
    if (MapSerial() != 0) return -1;
    const long io_errors = store::IoErrors();
    rc = AttachLive();
    // A live file that is not a database any more (torn by a power loss) is only a cache of
    // saved plus this boot's changes: rebuild it rather than refuse to start. A read that
    // failed on the way says nothing about the file.
    if (IsDamage(rc) && store::IoErrors() == io_errors) {
      if (RebuildLive(true) != 0) return -1;
    } else if (rc != SQLITE_OK) {
      return -1;
    } else if (StartBoot(unclean) != 0) {
      return -1;
    }
    MapHeader();
    opened_ = true;
    return 0;
  }

  const std::string& error() const { return error_; }

  int Lookup(int section, int item, std::string* value) override {
    const CachedValue* found = CachedOrRepaired(section, item);
    if (found == nullptr) return -1;
    if (!found->present) return 0;
    if (value != nullptr) *value = found->value;
    return 1;
  }

  long Read(int section, int item, char* buffer, size_t size) override {
    const CachedValue* found = CachedOrRepaired(section, item);
    if (found == nullptr) return kReadFailed;
    if (!found->present) return kReadNone;
    store::CopyBounded(found->value, buffer, size);
    return static_cast<long>(found->value.size());
  }

  int ReadInt(int section, int item, int* value) override {
    const CachedValue* found = CachedOrRepaired(section, item);
    if (found == nullptr) return static_cast<int>(kReadFailed);
    if (!found->present) return static_cast<int>(kReadNone);
    if (!found->is_int) return 0;
    *value = found->as_int;
    return 1;
  }

  int Set(int section, int item, std::string_view value) override {
    // Setters write whole records, mostly unchanged: a (cached) read costs far less than a
    // commit.
    const CachedValue* current = Cached(section, item);
    if (current != nullptr && current->present && current->value == value) return 0;
    std::lock_guard<std::mutex> lock(mutex_);
    if (db_ == nullptr) return -1;
    sqlite3_stmt* set = Prepared(kSet);
    if (set == nullptr) return -1;
    sqlite3_bind_int(set, 1, section);
    sqlite3_bind_int(set, 2, item);
    sqlite3_bind_text(set, 3, value.data(), static_cast<int>(value.size()), SQLITE_STATIC);
    const uint64_t before = BumpSection(section);
    const int result = Run(set, "set");
    const uint64_t during = BumpSection(section);
    if (result == 0) KeepReadsAcross(section, item, before, during, true, value);
    return result;
  }

  int Save(int section) override {
    std::lock_guard<std::mutex> lock(mutex_);
    if (db_ == nullptr) return -1;
    // Deferred: the first statement takes the write lock on the saved file only, so live
    // writers of other processes are not held up; the copy reads one snapshot of live.
    if (Run(Prepared(kBegin), "save") != 0) return -1;
    if (Run(ForSection(kSaveDelete, section), "save") != 0 ||
        Run(ForSection(kSaveCopy, section), "save") != 0)
      return Abandon();
    if (Run(Prepared(kCommit), "save") != 0) return Abandon();
    // Saved. Marks left behind when this fails only make the next save look at a few more
    // items, but the call still hit an I/O error, and says so.
    return Run(ForSection(kSaveForget, section), "save");
  }

  int Clear() override {
    std::lock_guard<std::mutex> lock(mutex_);
    if (db_ == nullptr) return -1;
    if (Run(Prepared(kBeginImmediate), "reset") != 0) return -1;
    BumpSerial();
    if (Run(Prepared(kClearSaved), "reset") != 0 || Run(Prepared(kClearLive), "reset") != 0 ||
        Run(Prepared(kClearUnsaved), "reset") != 0 || Run(Prepared(kCommit), "reset") != 0)
      return Abandon();
    BumpSerial();
    return 0;
  }

  // A live file found damaged is only a cache of saved plus this boot's changes: it is
  // rebuilt from saved, as a reboot would.
  int PowerCycle() override {
    std::lock_guard<std::mutex> lock(mutex_);
    if (db_ == nullptr) return -1;
    if (ReloadLive(false) == 0) return 0;
    return RepairLive();
  }

  int ListInto(int section, StoreEntries* entries) override {
    return ListArea(section < 0 ? kListAll : kListSection, section, entries);
  }

  int ListSavedInto(int section, StoreEntries* entries) override {
    return ListArea(section < 0 ? kListSavedAll : kListSavedSection, section, entries);
  }

  int Remove(int section, int item) override {
    std::lock_guard<std::mutex> lock(mutex_);
    if (db_ == nullptr) return -1;
    sqlite3_stmt* remove = Prepared(kRemove);
    if (remove == nullptr) return -1;
    sqlite3_bind_int(remove, 1, section);
    sqlite3_bind_int(remove, 2, item);
    const uint64_t before = BumpSection(section);
    const int result = Run(remove, "remove");
    const uint64_t during = BumpSection(section);
    if (result == 0) KeepReadsAcross(section, item, before, during, false, std::string_view());
    return result;
  }

  int ListArea(Statement statement, int section, StoreEntries* entries) {
    std::lock_guard<std::mutex> lock(mutex_);
    const int result = ListAreaLocked(statement, section, entries);
    if (result == 0 || RepairLive() != 0) return result;
    return ListAreaLocked(statement, section, entries);
  }

  int ListAreaLocked(Statement statement, int section, StoreEntries* entries) {
    entries->clear();
    if (db_ == nullptr) return 0;
    sqlite3_stmt* list = Prepared(statement);
    if (list == nullptr) return -1;
    if (section >= 0) sqlite3_bind_int(list, 1, section);
    int rc;
    while ((rc = sqlite3_step(list)) == SQLITE_ROW)
      entries->push_back({{sqlite3_column_int(list, 0), sqlite3_column_int(list, 1)},
                          ColumnText(list, 2)});
    sqlite3_reset(list);
    if (rc == SQLITE_DONE) return 0;
    entries->clear();
    return Fail("list");
  }

  int RecordsInto(const std::string& kind, RecordRows* rows) override {
    std::lock_guard<std::mutex> lock(mutex_);
    rows->clear();
    if (db_ == nullptr) return 0;
    sqlite3_stmt* records = Prepared(kRecords);
    if (records == nullptr) return -1;
    sqlite3_bind_text(records, 1, kind.data(), static_cast<int>(kind.size()), SQLITE_STATIC);
    int rc;
    while ((rc = sqlite3_step(records)) == SQLITE_ROW)
      rows->push_back({sqlite3_column_int(records, 0), ColumnText(records, 1)});
    sqlite3_reset(records);
    if (rc == SQLITE_DONE) return 0;
    rows->clear();
    return Fail("list records");
  }

  int RecordKindsInto(std::vector<std::string>* kinds) override {
    std::lock_guard<std::mutex> lock(mutex_);
    kinds->clear();
    if (db_ == nullptr) return 0;
    sqlite3_stmt* list = Prepared(kRecordKinds);
    if (list == nullptr) return -1;
    int rc;
    while ((rc = sqlite3_step(list)) == SQLITE_ROW) kinds->push_back(ColumnText(list, 0));
    sqlite3_reset(list);
    if (rc == SQLITE_DONE) return 0;
    kinds->clear();
    return Fail("list record kinds");
  }

  int PutRecord(const std::string& kind, int key, const std::string& text) override {
    std::lock_guard<std::mutex> lock(mutex_);
    if (db_ == nullptr) return -1;
    sqlite3_stmt* put = Prepared(kPutRecord);
    if (put == nullptr) return -1;
    sqlite3_bind_text(put, 1, kind.data(), static_cast<int>(kind.size()), SQLITE_STATIC);
    sqlite3_bind_int(put, 2, key);
    sqlite3_bind_text(put, 3, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
    const int result = Run(put, "put record");
    records_changes_.fetch_add(1, std::memory_order_release);
    return result;
  }

  int DeleteRecord(const std::string& kind, int key) override {
    std::lock_guard<std::mutex> lock(mutex_);
    if (db_ == nullptr) return -1;
    sqlite3_stmt* erase = Prepared(kDeleteRecord);
    if (erase == nullptr) return -1;
    sqlite3_bind_text(erase, 1, kind.data(), static_cast<int>(kind.size()), SQLITE_STATIC);
    sqlite3_bind_int(erase, 2, key);
    const int result = Run(erase, "delete record");
    records_changes_.fetch_add(1, std::memory_order_release);
    if (result != 0) return -1;
    return sqlite3_changes(db_) > 0 ? 0 : -1;
  }

  // One transaction over both files: the items into live (their marks with them), the
  // records and the save of every section named, committed together. Marks are dropped only
  // once the save is durable, as Save does, so that a crash between the two files' commits
  // leaves the items marked unsaved, never unsaved and unmarked.
  int Import(const StoreEntries& items, const std::vector<RecordWrite>& records,
             const ImportDrops& drops) override {
    std::lock_guard<std::mutex> lock(mutex_);
    if (db_ == nullptr) return -1;
    std::vector<int> sections;
    for (const auto& entry : items)
      if (sections.empty() || sections.back() != entry.first.first)
        sections.push_back(entry.first.first);
    std::sort(sections.begin(), sections.end());
    sections.erase(std::unique(sections.begin(), sections.end()), sections.end());
    if (Run(Prepared(kBeginImmediate), "import") != 0) return -1;
    BumpSerial();
    bool failed = false;
    for (size_t i = 0; !failed && i < drops.items.size(); ++i) {
      sqlite3_stmt* remove = Prepared(kRemove);
      if (remove == nullptr) {
        failed = true;
        break;
      }
      sqlite3_bind_int(remove, 1, drops.items[i].first);
      sqlite3_bind_int(remove, 2, drops.items[i].second);
      failed = Run(remove, "import") != 0;
    }
    for (size_t i = 0; !failed && i < drops.records.size(); ++i) {
      sqlite3_stmt* erase = Prepared(kDeleteRecord);
      if (erase == nullptr) {
        failed = true;
        break;
      }
      const std::string& kind = drops.records[i].first;
      sqlite3_bind_text(erase, 1, kind.data(), static_cast<int>(kind.size()), SQLITE_STATIC);
      sqlite3_bind_int(erase, 2, drops.records[i].second);
      failed = Run(erase, "import") != 0;
    }
    for (const auto& entry : items) {
      if (failed) break;
      sqlite3_stmt* set = Prepared(kSet);
      if (set == nullptr) {
        failed = true;
        break;
      }
      sqlite3_bind_int(set, 1, entry.first.first);
      sqlite3_bind_int(set, 2, entry.first.second);
      sqlite3_bind_text(set, 3, entry.second.data(), static_cast<int>(entry.second.size()),
                        SQLITE_STATIC);
      if ((failed = Run(set, "import") != 0)) break;
    }
    for (size_t i = 0; !failed && i < records.size(); ++i) {
      sqlite3_stmt* put = Prepared(kPutRecord);
      if (put == nullptr) {
        failed = true;
        break;
      }
      const RecordWrite& record = records[i];
      sqlite3_bind_text(put, 1, record.kind.data(), static_cast<int>(record.kind.size()),
                        SQLITE_STATIC);
      sqlite3_bind_int(put, 2, record.key);
      sqlite3_bind_text(put, 3, record.text.data(), static_cast<int>(record.text.size()),
                        SQLITE_STATIC);
      failed = Run(put, "import") != 0;
    }
    for (size_t i = 0; !failed && i < sections.size(); ++i)
      failed = Run(ForSection(kSaveDelete, sections[i]), "import") != 0 ||
               Run(ForSection(kSaveCopy, sections[i]), "import") != 0;
    if (!failed) failed = Run(Prepared(kCommit), "import") != 0;
    if (failed) Abandon();
    BumpSerial();
    if (!records.empty() || !drops.records.empty())
      records_changes_.fetch_add(1, std::memory_order_release);
    if (failed) return -1;
    // Imported. Marks left behind when this fails (logged) only make the next save look at a
    // few more items; the import is not reported as failed, which would say nothing landed.
    for (int section : sections) Run(ForSection(kSaveForget, section), "import");
    return 0;
  }

  long SyncCount() const override { return store::CountedSyncs(); }

  std::string MarksFile() const override { return path_ + ".marks"; }

  void WhenLiveRebuilt(std::function<void()> hook) override {
    std::lock_guard<std::mutex> lock(mutex_);
    on_rebuilt_ = std::move(hook);
    if (rebuilt_ && on_rebuilt_) on_rebuilt_();
  }

  // Every commit to the store file, of any process, bumps the file change counter in its
  // header (a rollback journal keeps it current); the page cache shows it to the mapping.
  bool RecordsStamp(uint64_t* stamp) override {
    if (header_ == nullptr) return false;
    const uint32_t counter = __atomic_load_n(
        reinterpret_cast<const uint32_t*>(header_ + kChangeCounterOffset), __ATOMIC_ACQUIRE);
    *stamp = static_cast<uint64_t>(counter) << 32 |
             (records_changes_.load(std::memory_order_acquire) & 0xffffffffu);
    return true;
  }

  void Close() override {
    std::lock_guard<std::mutex> lock(mutex_);
    CloseLocked();
  }

 private:
  // The live value of (section, item): from this thread's read cache while the change serial
  // of its section stands where it stood when the cache was filled, else from the file. Null
  // when the read failed.
  const CachedValue* Cached(int section, int item) {
    const uint64_t key = ItemKey(section, item);
    const uint64_t version = CurrentVersion(section);
    CachedValue& slot = store::SlotFor(key);
    if (slot.Answers(key, version)) return &slot;
    store::ReadCache& cache = store::ThreadCache();
    std::string_view text;
    if (version != 0 && cache.section.version == version && cache.section.section == section) {
      slot.Fill(key, version, cache.section.Find(item, &text) == 1, text);
      return &slot;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    if (db_ == nullptr) {
      slot.Fill(key, 0, false, std::string_view());
      return &slot;
    }
    // A second item of one section missing under one version, or a miss in the section this
    // thread last copied whole: the section changed (in another process, or a power cycle)
    // and its reader goes on reading it; one statement brings all of it.
    const bool whole_section =
        version != 0 &&
        ((cache.missed_version == version && store::SectionOf(cache.missed_key) == section) ||
         cache.copied_section == section) &&
        !(cache.long_version == version && cache.long_section == section);
    cache.missed_key = key;
    cache.missed_version = version;
    if (whole_section) {
      const int loaded = LoadSection(section, version, &cache);
      if (loaded < 0) {
        slot.version = 0;
        return nullptr;
      }
      if (loaded == 1) {
        slot.Fill(key, version, cache.section.Find(item, &text) == 1, text);
        return &slot;
      }
    }
    sqlite3_stmt* get = Prepared(kGet);
    if (get == nullptr) return nullptr;
    sqlite3_bind_int(get, 1, section);
    sqlite3_bind_int(get, 2, item);
    const CachedValue* result = &slot;
    const int rc = sqlite3_step(get);
    if (rc == SQLITE_ROW) {
      const char* text = reinterpret_cast<const char*>(sqlite3_column_text(get, 0));
      slot.Fill(key, version, true,
                std::string_view(text ? text : "",
                                 static_cast<size_t>(sqlite3_column_bytes(get, 0))));
    } else if (rc == SQLITE_DONE) {
      slot.Fill(key, version, false, std::string_view());
    } else {
      Fail("read");
      slot.version = 0;
      result = nullptr;
    }
    sqlite3_reset(get);
    return result;
  }

  // Reads the live items of `section` into the thread's section copy, filed under `version`:
  // 1 when read; 0 when the section is too long to copy (noted, so that it is not tried again
  // until it changes; the caller reads its one item); -1 (logged) when the read failed.
  // Holding mutex_.
  int LoadSection(int section, uint64_t version, store::ReadCache* cache) {
    std::vector<std::pair<int, std::string>> items;
    sqlite3_stmt* list = ForSection(kSectionItems, section);
    if (list == nullptr) return -1;
    int rc;
    while ((rc = sqlite3_step(list)) == SQLITE_ROW && items.size() < kSectionCopyLimit)
      items.emplace_back(sqlite3_column_int(list, 0), ColumnText(list, 1));
    sqlite3_reset(list);
    sqlite3_clear_bindings(list);
    if (rc == SQLITE_ROW) {
      cache->long_section = section;
      cache->long_version = version;
      return 0;
    }
    if (rc != SQLITE_DONE) return Fail("read");
    // Only a section of a record's size is read whole at its first miss next time: a reader
    // of one item of a longer section would pay for all of it.
    cache->copied_section = items.size() <= kSectionFirstMissLimit ? section : INT_MIN;
    cache->section.items.swap(items);
    cache->section.section = section;
    cache->section.version = version;
    return 1;
  }

  // The cache version for the change serial of `section` as it stands now; 0 (nothing cached
  // answers) without a serial or once closed. Loaded before the file is read, so a value read
  // after a change is filed under the version that change made, or a later one.
  uint64_t CurrentVersion(int section) {
    if (serial_ == nullptr || closed_.load(std::memory_order_acquire)) return 0;
    const size_t index = SlotIndex(section);
    const uint64_t serial = __atomic_load_n(&serial_[index], __ATOMIC_ACQUIRE);
    SerialSeen& seen = seen_[index - 1];
    if (serial == seen.serial.load(std::memory_order_acquire))
      return seen.version.load(std::memory_order_acquire);
    std::lock_guard<std::mutex> lock(version_mutex_);
    if (serial != seen.serial.load(std::memory_order_relaxed)) {
      // Version first: a reader that sees the new serial also sees its version.
      seen.version.store(store::NextVersion(), std::memory_order_release);
      seen.serial.store(serial, std::memory_order_release);
    }
    return seen.version.load(std::memory_order_acquire);
  }

  // A change of the whole live area (a power cycle, a reset) moves every section's serial,
  // and word 0, which stores of older layouts watched, before and after its commit: a process
  // killed inside the commit leaves other processes' caches dropped, not stale, unless one of
  // them read in that very moment.
  void BumpSerial() {
    if (serial_ == nullptr) return;
    for (size_t index = 0; index <= kSerialSlots; ++index)
      __atomic_fetch_add(&serial_[index], 1, __ATOMIC_SEQ_CST);
  }

  // A change of one section moves only that section's serial (before and after the commit, as
  // above), so that every other section's cached reads stay valid. The serial before the bump.
  uint64_t BumpSection(int section) {
    if (serial_ == nullptr) return 0;
    return __atomic_fetch_add(&serial_[SlotIndex(section)], 1, __ATOMIC_SEQ_CST);
  }

  // Sections share kSerialSlots serials (word 0 is the whole store's); a section's change
  // moves the serial of every section in its slot, which only costs those a read.
  static size_t SlotIndex(int section) {
    return 1 + static_cast<size_t>(static_cast<unsigned>(section) % kSerialSlots);
  }

  // After this thread's own change of (section, item), committed between the bumps that
  // answered `before` and `during`: when nobody else moved the section's serial meanwhile and
  // this thread's reads of it were filed under `before`, they stay true but for the one item,
  // so they are carried to the version of the serial now, the item with its new value.
  void KeepReadsAcross(int section, int item, uint64_t before, uint64_t during, bool present,
                       std::string_view value) {
    if (serial_ == nullptr || during != before + 1) return;
    const size_t index = SlotIndex(section);
    SerialSeen& seen = seen_[index - 1];
    uint64_t from = 0, to = 0;
    {
      std::lock_guard<std::mutex> lock(version_mutex_);
      if (seen.serial.load(std::memory_order_relaxed) != before) return;
      if (__atomic_load_n(&serial_[index], __ATOMIC_ACQUIRE) != before + 2) return;
      from = seen.version.load(std::memory_order_relaxed);
      to = store::NextVersion();
      seen.version.store(to, std::memory_order_release);
      seen.serial.store(before + 2, std::memory_order_release);
    }
    store::CarryVersion(from, to);
    const uint64_t key = ItemKey(section, item);
    store::SlotFor(key).Fill(key, to, present, value);
    // A whole-section copy of it would answer the old value once the slot is reused: dropped.
    store::SectionCopy& copy = store::ThreadCache().section;
    if (copy.section == section) copy.version = 0;
  }

  std::string SerialPath() const { return path_ + ".serial"; }

  // Maps the change serial shared by every process of this store, creating it when missing.
  int MapSerial() {
    const std::string file = SerialPath();
    const int fd = open(file.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return Refuse(file + ": " + strerror(errno));
    struct stat info;
    int problem = fstat(fd, &info) != 0 ? errno : 0;
    if (problem == 0 && info.st_size < static_cast<off_t>(kSerialMap) &&
        ftruncate(fd, static_cast<off_t>(kSerialMap)) != 0)
      problem = errno;
    // Its block allocated now: a store into a hole of the mapping on a full disk is a SIGBUS.
    if (problem == 0 && fallocate(fd, 0, 0, static_cast<off_t>(kSerialMap)) != 0 &&
        (errno == ENOSPC || errno == EDQUOT))
      problem = errno;
    void* map = MAP_FAILED;
    if (problem == 0) {
      map = mmap(nullptr, kSerialMap, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
      if (map == MAP_FAILED) problem = errno;
    }
    close(fd);
    if (problem != 0) return Refuse(file + " cannot be mapped: " + strerror(problem));
    serial_ = static_cast<uint64_t*>(map);
    return 0;
  }

  static std::string ColumnText(sqlite3_stmt* statement, int column) {
    const char* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    return std::string(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(statement, column)));
  }

  // Logs and notes the connection's last error for `what`; returns -1.
  int Fail(const char* what) {
    last_rc_ = db_ ? sqlite3_extended_errcode(db_) : SQLITE_NOMEM;
    return Refuse(std::string(what) + " failed in " + path_ + ": " +
                  (db_ ? sqlite3_errmsg(db_) : "out of memory"));
  }
  // Logs and notes `problem`, which becomes error(); returns -1. While opening, the opener
  // reports a failure once, with its context.
  int Refuse(const std::string& problem) {
    error_ = problem;
    if (opened_) {
      phonehost::HostLogError("store: %s", problem.c_str());
      store::NoteFailure(problem);
    }
    return -1;
  }

  // Runs setup statements; the SQLite result code (logged when not SQLITE_OK).
  int Exec(const char* sql) {
    char* message = nullptr;
    int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &message);
    if (rc != SQLITE_OK) last_rc_ = sqlite3_extended_errcode(db_);
    if (rc != SQLITE_OK)
      Refuse("setting up " + path_ + " failed: " + (message ? message : sqlite3_errstr(rc)));
    sqlite3_free(message);
    return rc;
  }

  // The saved area under a truncated rollback journal; a store written by an older build in
  // WAL mode is switched over, which needs it to be open nowhere else.
  int SetSavedJournal() {
    const std::string answer = FirstText("PRAGMA main.journal_mode=TRUNCATE");
    if (answer == "truncate") return 0;
    if (answer.empty()) return Fail("setting the journal mode");
    return Refuse(path_ + " is in " + answer +
                  " mode and in use by another process; close it there first");
  }

  // The statement `which`, prepared on its first use (a short process needs one or two);
  // null, logged, when it cannot be.
  sqlite3_stmt* Prepared(Statement which) {
    sqlite3_stmt*& statement = statements_[which];
    if (statement == nullptr &&
        sqlite3_prepare_v3(db_, kStatementText[which], -1, SQLITE_PREPARE_PERSISTENT,
                           &statement, nullptr) != SQLITE_OK) {
      Fail("prepare");
      statement = nullptr;
    }
    return statement;
  }
  // The statement `which` with its section bound; null as Prepared.
  sqlite3_stmt* ForSection(Statement which, int section) {
    sqlite3_stmt* statement = Prepared(which);
    if (statement != nullptr) sqlite3_bind_int(statement, 1, section);
    return statement;
  }

  void FinalizeAll() {
    for (sqlite3_stmt*& statement : statements_) {
      sqlite3_finalize(statement);
      statement = nullptr;
    }
  }

  static bool IsDamage(int rc) {
    return (rc & 0xff) == SQLITE_CORRUPT || (rc & 0xff) == SQLITE_NOTADB;
  }

  // Takes this backend's share of the holder lock (an open-file-description lock on the first
  // byte of `lock_file`, kept until Close); true when no other backend, of any process, holds
  // the store. Without such locks every other backend is taken to hold it.
  bool HoldStore(const std::string& lock_file) {
    if (holder_fd_ < 0)
      holder_fd_ = open(lock_file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (holder_fd_ < 0) return false;
    const bool alone = HolderLock(F_WRLCK, F_OFD_SETLK);
    // Shared again at once; it waits only while another opener is asking the same.
    if (!HolderLock(F_RDLCK, F_OFD_SETLKW)) {
      close(holder_fd_);
      holder_fd_ = -1;
      return false;
    }
    return alone;
  }
  bool HolderLock(short type, int command) {
    struct flock lock = {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = 0;
    lock.l_len = 1;
    int rc;
    while ((rc = fcntl(holder_fd_, command, &lock)) != 0 && errno == EINTR) {
    }
    return rc == 0;
  }
  // True when another backend holds the store now. Holding mutex_.
  bool OthersHoldStore() {
    if (holder_fd_ < 0) return true;
    if (!HolderLock(F_WRLCK, F_OFD_SETLK)) return true;
    HolderLock(F_RDLCK, F_OFD_SETLKW);
    return false;
  }

  // Cached, and once more when the read met a damaged live file that could be rebuilt.
  const CachedValue* CachedOrRepaired(int section, int item) {
    const CachedValue* found = Cached(section, item);
    if (found != nullptr) return found;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (RepairLive() != 0) return nullptr;
    }
    return Cached(section, item);
  }

  // After a statement that failed: when it met damage, checks the whole live file and, only
  // when the check read all of it and found damage, rebuilds it. 0 when rebuilt (the caller
  // may try again), else -1. Holding mutex_.
  int RepairLive() {
    if (db_ == nullptr || !IsDamage(last_rc_)) return -1;
    last_rc_ = SQLITE_OK;
    if (LiveCheck() != 0) return -1;
    OpenLock open_lock(path_);
    return RebuildLive(true);
  }

  // Live := saved, tagged with this boot, in a fresh file's worth of pages: built in memory
  // and written over the live file in place by SQLite's backup, which every holder's next
  // read sees (the schema cookie moves); nothing of the old pages is read. A live file too
  // damaged for that is replaced by a new one, but only when no other process holds the
  // store: a process holding an unlinked file would go on in a store of its own. Holding
  // the open lock, and mutex_ once opened.
  int RebuildLive(bool damaged) {
    if (damaged)
      phonehost::HostLogError("store: the live area of %s is damaged; rebuilding it from the"
                              " saved one.", path_.c_str());
    PrivateUmask private_files;
    StoreEntries saved;
    if (ListAreaLocked(kListSavedAll, -1, &saved) != 0) return -1;
    sqlite3* fresh = FreshLive(saved);
    if (fresh == nullptr)
      return Refuse("rebuilding the live area of " + path_ + " failed: out of memory");
    FinalizeAll();
    BumpSerial();
    int rc = CopyLive(fresh);
    if (rc != SQLITE_DONE && !OthersHoldStore()) {
      sqlite3_exec(db_, "DETACH DATABASE live", nullptr, nullptr, nullptr);
      const std::string live = LivePath(path_);
      for (const char* suffix : {"", "-wal", "-shm"}) unlink((live + suffix).c_str());
      rc = AttachLive() == SQLITE_OK ? CopyLive(fresh) : SQLITE_ERROR;
    } else if (rc != SQLITE_DONE) {
      sqlite3_close(fresh);
      return Refuse("the live area of " + path_ +
                    " is damaged and other processes hold the store; end them and try again");
    }
    sqlite3_close(fresh);
    BumpSerial();
    if (rc != SQLITE_DONE) return Refuse("rebuilding the live area of " + path_ + " failed: " +
                                         sqlite3_errstr(rc));
    rebuilt_ = true;
    if (on_rebuilt_) on_rebuilt_();
    return 0;
  }

  // A live area in memory, laid out as the file's (same schema, same page size), holding
  // `saved` and this boot's tag; null when it cannot be built.
  sqlite3* FreshLive(const StoreEntries& saved) {
    sqlite3* fresh = nullptr;
    if (sqlite3_open_v2(":memory:", &fresh, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
      sqlite3_close(fresh);
      return nullptr;
    }
    const std::string page_size = "PRAGMA live.page_size=" + std::to_string(LivePageSize()) + ";";
    sqlite3_stmt* insert = nullptr;
    auto run = [fresh](const char* sql) {
      return sqlite3_exec(fresh, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    };
    bool ok = run("ATTACH ':memory:' AS live") && run(page_size.c_str()) && run(kMainSchema) &&
              run(kLiveSchema) && run(kUnsavedSchema) && run("BEGIN") &&
              sqlite3_prepare_v2(fresh, kStatementText[kSet], -1, &insert, nullptr) == SQLITE_OK;
    for (size_t i = 0; ok && i < saved.size(); ++i) {
      sqlite3_bind_int(insert, 1, saved[i].first.first);
      sqlite3_bind_int(insert, 2, saved[i].first.second);
      sqlite3_bind_text(insert, 3, saved[i].second.data(),
                        static_cast<int>(saved[i].second.size()), SQLITE_STATIC);
      ok = sqlite3_step(insert) == SQLITE_DONE;
      sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_stmt* tag = nullptr;
    ok = ok && run("DELETE FROM live.unsaved") &&
         sqlite3_prepare_v2(fresh, "INSERT INTO live.boot(id) VALUES(?1)", -1, &tag, nullptr) ==
             SQLITE_OK;
    if (ok) {
      sqlite3_bind_text(tag, 1, boot_id_.c_str(), -1, SQLITE_TRANSIENT);
      ok = sqlite3_step(tag) == SQLITE_DONE;
    }
    sqlite3_finalize(tag);
    ok = ok && run("COMMIT");
    if (!ok) {
      sqlite3_close(fresh);
      return nullptr;
    }
    return fresh;
  }

  // The live file's page size, SQLite's default when it cannot be read.
  int LivePageSize() {
    const int size = atoi(FirstText("PRAGMA live.page_size").c_str());
    return size >= 512 ? size : 4096;
  }

  // Writes the live area of `fresh` over this connection's live file; SQLITE_DONE when done.
  int CopyLive(sqlite3* fresh) {
    sqlite3_backup* backup = sqlite3_backup_init(db_, "live", fresh, "live");
    if (backup == nullptr) return sqlite3_extended_errcode(db_);
    const int rc = sqlite3_backup_step(backup, -1);
    sqlite3_backup_finish(backup);
    return rc;
  }

  // Steps a statement to its end and resets it; bound texts are never kept past the call.
  int Run(sqlite3_stmt* statement, const char* what) {
    if (statement == nullptr) return -1;  // not prepared, logged
    int rc = sqlite3_step(statement);
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    if (rc == SQLITE_DONE || rc == SQLITE_ROW) return 0;
    return Fail(what);
  }

  // Rolls back the open transaction after a failed step; returns -1.
  int Abandon() {
    if (!sqlite3_get_autocommit(db_)) {
      sqlite3_stmt* rollback = Prepared(kRollback);
      if (rollback != nullptr) {
        sqlite3_step(rollback);
        sqlite3_reset(rollback);
      } else {
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
      }
    }
    return -1;
  }

  // Attaches the live file and sets it up; the SQLite result code (logged on failure).
  int AttachLive() {
    sqlite3_stmt* attach = nullptr;
    int rc = sqlite3_prepare_v2(db_, "ATTACH DATABASE ?1 AS live", -1, &attach, nullptr);
    if (rc != SQLITE_OK) {
      Fail("attach");
      return rc;
    }
    const std::string live = LivePath(path_);
    sqlite3_bind_text(attach, 1, live.c_str(), -1, SQLITE_TRANSIENT);
    rc = sqlite3_step(attach);
    sqlite3_finalize(attach);
    if (rc != SQLITE_DONE) {
      rc = sqlite3_extended_errcode(db_);
      Fail("attach");
      return rc;
    }
    rc = Exec(kLiveSchema);
    if (rc != SQLITE_OK) return rc;
    const bool marked = FirstText("SELECT 'yes' FROM live.sqlite_master"
                                  " WHERE type = 'table' AND name = 'unsaved'") == "yes";
    return marked ? SQLITE_OK : ExecInTransaction(kUnsavedSchema);
  }

  // The first column of the first row `sql` answers; "" when none (or it failed: the caller
  // asks sqlite3_extended_errcode when that matters).
  std::string FirstText(const char* sql) {
    sqlite3_stmt* statement = nullptr;
    std::string text;
    if (sqlite3_prepare_v2(db_, sql, -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW)
      text = ColumnText(statement, 0);
    sqlite3_finalize(statement);
    return text;
  }

  // Runs setup statements as one transaction; the SQLite result code (logged when not OK).
  int ExecInTransaction(const char* sql) {
    int rc = Exec("BEGIN IMMEDIATE");
    if (rc == SQLITE_OK) rc = Exec(sql);
    if (rc == SQLITE_OK) rc = Exec("COMMIT");
    if (rc != SQLITE_OK && !sqlite3_get_autocommit(db_))
      sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    return rc;
  }

  // 1 when the live file passes SQLite's quick check, 0 when the check read the whole file
  // and found damage, -1 (noted) when it could not read all of it: a page that failed to
  // read is reported like a damaged one, but it is no reason to throw the file away.
  int LiveCheck() {
    const long io_errors = store::IoErrors();
    sqlite3_stmt* check = nullptr;
    std::string finding;
    int rc = sqlite3_prepare_v2(db_, "PRAGMA live.quick_check", -1, &check, nullptr);
    if (rc == SQLITE_OK) {
      while ((rc = sqlite3_step(check)) == SQLITE_ROW)
        if (finding.empty()) finding = ColumnText(check, 0);
    }
    if (rc != SQLITE_OK && rc != SQLITE_DONE) rc = sqlite3_extended_errcode(db_);
    sqlite3_finalize(check);
    // A finding is "*** in database live ***\nPage 4: ..."; the log takes one line.
    const size_t header = finding.find("***\n");
    if (finding.compare(0, 4, "*** ") == 0 && header != std::string::npos)
      finding.erase(0, header + 4);
    for (char& c : finding)
      if (c == '\n') c = ' ';
    if (store::IoErrors() != io_errors)
      return Refuse("checking the live area of " + path_ + " failed: a read failed" +
                    (finding.empty() ? "" : " (" + finding + ")"));
    if (rc == SQLITE_DONE && finding == "ok") return 1;
    if ((rc == SQLITE_DONE && !finding.empty()) || IsDamage(rc)) return 0;
    return Refuse("checking the live area of " + path_ + " failed: " + sqlite3_errstr(rc));
  }

  // The boot that the live file belongs to into `id` ("" when it names none): 1 when read,
  // 0 when the file is damaged, -1 (noted) when the read failed.
  int ReadLiveBoot(std::string* id) {
    const long io_errors = store::IoErrors();
    sqlite3_stmt* read = nullptr;
    int rc = sqlite3_prepare_v2(db_, "SELECT id FROM live.boot", -1, &read, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_step(read);
    id->clear();
    if (rc == SQLITE_ROW) *id = ColumnText(read, 0);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) rc = sqlite3_extended_errcode(db_);
    sqlite3_finalize(read);
    if (rc == SQLITE_ROW || rc == SQLITE_DONE) return 1;
    if (IsDamage(rc) && store::IoErrors() == io_errors) return 0;
    return Fail("reading the boot of the live area");
  }

  // Live from a former boot was never synced and may be torn by a power loss: it is rebuilt
  // from saved without reading it, which also stands for its check. Live of this boot is
  // checked only when its last holder did not close it (`unclean`); damaged, it is rebuilt.
  int StartBoot(bool unclean) {
    std::string boot;
    const int read = ReadLiveBoot(&boot);
    if (read < 0) return -1;
    if (read == 1 && boot == boot_id_) {
      if (!unclean) return 0;
      const int sound = LiveCheck();
      if (sound < 0) return -1;
      if (sound == 1) return 0;
    }
    return RebuildLive(read == 0 || boot == boot_id_);
  }

  // Live := saved in one transaction, and (when `tag`) live marked as this boot's.
  int ReloadLive(bool tag) {
    if (Run(Prepared(kBeginImmediate), "power cycle") != 0) return -1;
    BumpSerial();
    if (Run(Prepared(kClearLive), "power cycle") != 0 ||
        Run(Prepared(kReloadLive), "power cycle") != 0 ||
        Run(Prepared(kClearUnsaved), "power cycle") != 0)
      return Abandon();
    if (tag) {
      sqlite3_stmt* mark = nullptr;
      int rc = sqlite3_exec(db_, "DELETE FROM live.boot", nullptr, nullptr, nullptr);
      if (rc == SQLITE_OK)
        rc = sqlite3_prepare_v2(db_, "INSERT INTO live.boot(id) VALUES(?1)", -1, &mark, nullptr);
      if (rc == SQLITE_OK) {
        sqlite3_bind_text(mark, 1, boot_id_.c_str(), -1, SQLITE_TRANSIENT);
        rc = sqlite3_step(mark) == SQLITE_DONE ? SQLITE_OK : SQLITE_ERROR;
      }
      sqlite3_finalize(mark);
      if (rc != SQLITE_OK) {
        Fail("power cycle");
        return Abandon();
      }
    }
    if (Run(Prepared(kCommit), "power cycle") != 0) return Abandon();
    BumpSerial();
    return 0;
  }

  void CloseLocked() {
    FinalizeAll();
    if (db_ != nullptr) sqlite3_close_v2(db_);
    db_ = nullptr;
    if (holder_fd_ >= 0) close(holder_fd_);  // after SQLite: it never locks this file
    holder_fd_ = -1;
    closed_.store(true, std::memory_order_release);
    records_changes_.fetch_add(1, std::memory_order_release);
  }

  // Maps the first page of the store file read-only for RecordsStamp; without it (a file
  // too short, a failed map) the stamp is unknown and readers ask the store.
  void MapHeader() {
    const int fd = open(path_.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return;
    struct stat info;
    if (fstat(fd, &info) == 0 && info.st_size >= static_cast<off_t>(kHeaderMap)) {
      void* map = mmap(nullptr, kHeaderMap, PROT_READ, MAP_SHARED, fd, 0);
      if (map != MAP_FAILED) header_ = static_cast<const unsigned char*>(map);
    }
    close(fd);
  }

  static constexpr size_t kHeaderMap = 512;
  static constexpr size_t kChangeCounterOffset = 24;
  // Word 0 and one serial per slot of sections, in one page.
  static constexpr size_t kSerialSlots = 256;
  static constexpr size_t kSerialMap = 4096;
  static_assert((kSerialSlots + 1) * sizeof(uint64_t) <= kSerialMap, "serials fit the map");
  // A section longer than this is read item by item: its copy would cost more than it saves.
  static constexpr size_t kSectionCopyLimit = 1024;
  static constexpr size_t kSectionFirstMissLimit = 64;
  static_assert(__atomic_always_lock_free(sizeof(uint64_t), 0),
                "the change serial is shared between processes: its atomics must not lock");

  const std::string path_;
  const std::string boot_id_;
  std::string error_;
  bool opened_ = false;
  std::mutex mutex_;
  sqlite3* db_ = nullptr;
  int last_rc_ = SQLITE_OK;  // extended code of the latest failure, for RepairLive
  int holder_fd_ = -1;       // holds a share of the holder lock on <path>.lock
  sqlite3_stmt* statements_[kStatementCount] = {};
  const unsigned char* header_ = nullptr;
  std::atomic<uint64_t> records_changes_{0};
  uint64_t* serial_ = nullptr;  // in the shared serial file
  std::atomic<bool> closed_{false};
  bool rebuilt_ = false;              // live was rebuilt from saved once at least
  std::function<void()> on_rebuilt_;  // clears the failed sets' marks; under mutex_
  std::mutex version_mutex_;
  // Per serial slot: the serial last seen and the cache version it was given.
  struct SerialSeen {
    std::atomic<uint64_t> serial{~uint64_t{0}};
    std::atomic<uint64_t> version{0};
  };
  SerialSeen seen_[kSerialSlots];
};

}  // namespace

std::unique_ptr<StoreBackend> MakeSqliteBackend(const std::string& path,
                                                const std::string& boot_id, std::string* error) {
  auto backend = std::make_unique<SqliteBackend>(
      path, boot_id.empty() ? store::CurrentBootId() : boot_id);
  if (backend->Open() != 0) {
    if (error != nullptr) {
      *error = backend->error();
    } else {
      phonehost::HostLogError("store: %s", backend->error().c_str());
    }
    return nullptr;
  }
  return backend;
}

}  // namespace phonehost
