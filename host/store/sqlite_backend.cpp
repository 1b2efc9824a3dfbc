// The SQLite store. Saved area and records in <path> (WAL, synchronous=FULL: one fsync per
// save); live area in a second file beside it (WAL, synchronous=OFF: sets never sync), tagged
// with the boot it belongs to and rebuilt from saved when opened under another boot.
#include <errno.h>
#include <fcntl.h>
#include <sqlite3.h>
#include <string.h>
#include <sys/file.h>
#include <unistd.h>

#include <mutex>

#include "host/store/backend.h"
#include "host/store/boot_id.h"
#include "host/store/counting_vfs.h"
#include "host/store/item_key.h"
#include "platform/runtime.h"

namespace phonehost {
namespace {

// Another process may hold the write lock through a save; give it time before failing.
constexpr int kBusyTimeoutMs = 10000;

const char* const kMainSchema =
    "PRAGMA journal_mode=WAL;"
    "PRAGMA synchronous=FULL;"
    "CREATE TABLE IF NOT EXISTS saved(section INTEGER NOT NULL, item INTEGER NOT NULL,"
    " value TEXT NOT NULL, PRIMARY KEY(section, item)) WITHOUT ROWID;"
    "CREATE TABLE IF NOT EXISTS records(kind TEXT NOT NULL, key INTEGER NOT NULL,"
    " text TEXT NOT NULL, PRIMARY KEY(kind, key)) WITHOUT ROWID;";
// The live area can be thrown away at any boot, so it never pays for a sync.
const char* const kLiveSchema =
    "PRAGMA live.journal_mode=WAL;"
    "PRAGMA live.synchronous=OFF;"
    "CREATE TABLE IF NOT EXISTS live.items(section INTEGER NOT NULL, item INTEGER NOT NULL,"
    " value TEXT NOT NULL, PRIMARY KEY(section, item)) WITHOUT ROWID;"
    "CREATE TABLE IF NOT EXISTS live.boot(id TEXT NOT NULL);";

enum Statement {
  kGet,
  kSet,
  kBegin,
  kBeginImmediate,
  kCommit,
  kRollback,
  kSaveDelete,
  kSaveCopy,
  kClearLive,
  kClearSaved,
  kReloadLive,
  kListAll,
  kListSection,
  kRecords,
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
    // A save writes only what differs, so that saving an unchanged section writes nothing.
    "DELETE FROM main.saved WHERE section = ?1"
    " AND item NOT IN (SELECT item FROM live.items WHERE section = ?1)",
    "INSERT OR REPLACE INTO main.saved(section, item, value)"
    " SELECT l.section, l.item, l.value FROM live.items AS l LEFT JOIN main.saved AS s"
    " ON s.section = l.section AND s.item = l.item"
    " WHERE l.section = ?1 AND s.value IS NOT l.value",
    "DELETE FROM live.items",
    "DELETE FROM main.saved",
    "INSERT INTO live.items(section, item, value) SELECT section, item, value FROM main.saved",
    "SELECT section, item, value FROM live.items ORDER BY section, item",
    "SELECT section, item, value FROM live.items WHERE section = ?1 ORDER BY item",
    "SELECT key, text FROM main.records WHERE kind = ?1 ORDER BY key",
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
    fd_ = open((path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ < 0) return;
    while (flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
    }
  }
  ~OpenLock() {
    if (fd_ >= 0) close(fd_);  // closing releases the lock
  }
  OpenLock(const OpenLock&) = delete;
  OpenLock& operator=(const OpenLock&) = delete;

 private:
  int fd_ = -1;
};

class SqliteBackend : public StoreBackend {
 public:
  SqliteBackend(std::string path, std::string boot_id)
      : path_(std::move(path)), boot_id_(std::move(boot_id)) {}
  ~SqliteBackend() override { CloseLocked(); }

  // Opens both files and brings live up to this boot. -1 (logged) on failure.
  int Open() {
    const char* vfs = store::CountingVfsName();
    if (vfs == nullptr) {
      rl_log_err("store: SQLite has no default VFS.");
      return -1;
    }
    OpenLock lock(path_);
    // The store holds account and door passwords: its files are the user's alone. SQLite
    // gives the -wal and -shm files the mode of their database file.
    for (const std::string& file : {path_, LivePath(path_)}) {
      int fd = open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
      if (fd >= 0) close(fd);
    }
    int rc = sqlite3_open_v2(path_.c_str(), &db_,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                             vfs);
    if (rc != SQLITE_OK) return Fail("open");
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    if (Exec(kMainSchema) != SQLITE_OK) return -1;
    rc = AttachLive();
    // A live file that is not a database any more (torn by a power loss) is only a cache of
    // saved plus this boot's changes: replace it rather than refuse to start.
    if ((rc & 0xff) == SQLITE_NOTADB || (rc & 0xff) == SQLITE_CORRUPT) {
      if (ReplaceLiveFile() != 0) return -1;
    } else if (rc != SQLITE_OK) {
      return -1;
    }
    if (PrepareAll() != 0) return -1;
    return StartBoot();
  }

  bool Get(int section, int item, std::string* value) override {
    std::lock_guard<std::mutex> lock(mutex_);
    if (db_ == nullptr) return false;
    sqlite3_stmt* get = statements_[kGet];
    sqlite3_bind_int(get, 1, section);
    sqlite3_bind_int(get, 2, item);
    int rc = sqlite3_step(get);
    bool found = rc == SQLITE_ROW;
    if (found && value != nullptr) {
      const char* text = reinterpret_cast<const char*>(sqlite3_column_text(get, 0));
      value->assign(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(get, 0)));
    }
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) Fail("read");
    sqlite3_reset(get);
    return found;
  }

  long Read(int section, int item, char* buffer, size_t size) override {
    std::lock_guard<std::mutex> lock(mutex_);
    if (db_ == nullptr) return -1;
    sqlite3_stmt* get = statements_[kGet];
    sqlite3_bind_int(get, 1, section);
    sqlite3_bind_int(get, 2, item);
    long length = -1;
    int rc = sqlite3_step(get);
    if (rc == SQLITE_ROW) {
      const char* text = reinterpret_cast<const char*>(sqlite3_column_text(get, 0));
      length = sqlite3_column_bytes(get, 0);
      store::CopyBounded(std::string_view(text ? text : "", static_cast<size_t>(length)), buffer,
                         size);
    } else if (rc != SQLITE_DONE) {
      Fail("read");
    }
    sqlite3_reset(get);
    return length;
  }

  int ReadInt(int section, int item, int* value) override {
    std::lock_guard<std::mutex> lock(mutex_);
    if (db_ == nullptr) return -1;
    sqlite3_stmt* get = statements_[kGet];
    sqlite3_bind_int(get, 1, section);
    sqlite3_bind_int(get, 2, item);
    int result = -1;
    int rc = sqlite3_step(get);
    if (rc == SQLITE_ROW) {
      const char* text = reinterpret_cast<const char*>(sqlite3_column_text(get, 0));
      std::string_view view(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(get, 0)));
      result = store::ParseWholeInt(view, value) ? 1 : 0;
    } else if (rc != SQLITE_DONE) {
      Fail("read");
    }
    sqlite3_reset(get);
    return result;
  }

  int Set(int section, int item, std::string_view value) override {
    std::lock_guard<std::mutex> lock(mutex_);
    if (db_ == nullptr) return -1;
    // Setters write whole records, mostly unchanged: a read costs far less than a commit.
    if (LiveEquals(section, item, value)) return 0;
    sqlite3_stmt* set = statements_[kSet];
    sqlite3_bind_int(set, 1, section);
    sqlite3_bind_int(set, 2, item);
    sqlite3_bind_text(set, 3, value.data(), static_cast<int>(value.size()), SQLITE_STATIC);
    return Run(set, "set");
  }

  int Save(int section) override {
    std::lock_guard<std::mutex> lock(mutex_);
    if (db_ == nullptr) return -1;
    // Deferred: the first statement takes the write lock on the saved file only, so live
    // writers of other processes are not held up; the copy reads one snapshot of live.
    if (Run(statements_[kBegin], "save") != 0) return -1;
    sqlite3_bind_int(statements_[kSaveDelete], 1, section);
    sqlite3_bind_int(statements_[kSaveCopy], 1, section);
    if (Run(statements_[kSaveDelete], "save") != 0 || Run(statements_[kSaveCopy], "save") != 0)
      return Abandon();
    if (Run(statements_[kCommit], "save") != 0) return Abandon();
    return 0;
  }

  int Clear() override {
    std::lock_guard<std::mutex> lock(mutex_);
    if (db_ == nullptr) return -1;
    if (Run(statements_[kBeginImmediate], "reset") != 0) return -1;
    if (Run(statements_[kClearSaved], "reset") != 0 || Run(statements_[kClearLive], "reset") != 0 ||
        Run(statements_[kCommit], "reset") != 0)
      return Abandon();
    return 0;
  }

  int PowerCycle() override {
    std::lock_guard<std::mutex> lock(mutex_);
    if (db_ == nullptr) return -1;
    return ReloadLive(false);
  }

  std::vector<std::pair<std::pair<int, int>, std::string>> List(int section) override {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<std::pair<std::pair<int, int>, std::string>> entries;
    if (db_ == nullptr) return entries;
    sqlite3_stmt* list = statements_[section < 0 ? kListAll : kListSection];
    if (section >= 0) sqlite3_bind_int(list, 1, section);
    int rc;
    while ((rc = sqlite3_step(list)) == SQLITE_ROW)
      entries.push_back({{sqlite3_column_int(list, 0), sqlite3_column_int(list, 1)},
                         ColumnText(list, 2)});
    if (rc != SQLITE_DONE) Fail("list");
    sqlite3_reset(list);
    return entries;
  }

  std::vector<std::pair<int, std::string>> Records(const std::string& kind) override {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<std::pair<int, std::string>> rows;
    if (db_ == nullptr) return rows;
    sqlite3_stmt* records = statements_[kRecords];
    sqlite3_bind_text(records, 1, kind.data(), static_cast<int>(kind.size()), SQLITE_STATIC);
    int rc;
    while ((rc = sqlite3_step(records)) == SQLITE_ROW)
      rows.push_back({sqlite3_column_int(records, 0), ColumnText(records, 1)});
    if (rc != SQLITE_DONE) Fail("list records");
    sqlite3_reset(records);
    return rows;
  }

  int PutRecord(const std::string& kind, int key, const std::string& text) override {
    std::lock_guard<std::mutex> lock(mutex_);
    if (db_ == nullptr) return -1;
    sqlite3_stmt* put = statements_[kPutRecord];
    sqlite3_bind_text(put, 1, kind.data(), static_cast<int>(kind.size()), SQLITE_STATIC);
    sqlite3_bind_int(put, 2, key);
    sqlite3_bind_text(put, 3, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
    return Run(put, "put record");
  }

  int DeleteRecord(const std::string& kind, int key) override {
    std::lock_guard<std::mutex> lock(mutex_);
    if (db_ == nullptr) return -1;
    sqlite3_stmt* erase = statements_[kDeleteRecord];
    sqlite3_bind_text(erase, 1, kind.data(), static_cast<int>(kind.size()), SQLITE_STATIC);
    sqlite3_bind_int(erase, 2, key);
    if (Run(erase, "delete record") != 0) return -1;
    return sqlite3_changes(db_) > 0 ? 0 : -1;
  }

  long SyncCount() const override { return store::CountedSyncs(); }

  void Close() override {
    std::lock_guard<std::mutex> lock(mutex_);
    CloseLocked();
  }

 private:
  bool LiveEquals(int section, int item, std::string_view value) {
    sqlite3_stmt* get = statements_[kGet];
    sqlite3_bind_int(get, 1, section);
    sqlite3_bind_int(get, 2, item);
    bool equal = false;
    if (sqlite3_step(get) == SQLITE_ROW) {
      const void* text = sqlite3_column_blob(get, 0);
      size_t length = static_cast<size_t>(sqlite3_column_bytes(get, 0));
      equal = length == value.size() && (length == 0 || memcmp(text, value.data(), length) == 0);
    }
    sqlite3_reset(get);
    return equal;
  }

  static std::string ColumnText(sqlite3_stmt* statement, int column) {
    const char* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    return std::string(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(statement, column)));
  }

  // Logs the connection's last error for `what`; returns -1.
  int Fail(const char* what) {
    rl_log_err("store: %s failed in %s: %s", what, path_.c_str(),
               db_ ? sqlite3_errmsg(db_) : "out of memory");
    return -1;
  }

  // Runs setup statements; the SQLite result code (logged when not SQLITE_OK).
  int Exec(const char* sql) {
    char* message = nullptr;
    int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &message);
    if (rc != SQLITE_OK)
      rl_log_err("store: setting up %s failed: %s", path_.c_str(), message ? message : "");
    sqlite3_free(message);
    return rc;
  }

  int PrepareAll() {
    for (int i = 0; i < kStatementCount; ++i) {
      if (sqlite3_prepare_v3(db_, kStatementText[i], -1, SQLITE_PREPARE_PERSISTENT,
                             &statements_[i], nullptr) != SQLITE_OK)
        return Fail("prepare");
    }
    return 0;
  }

  void FinalizeAll() {
    for (sqlite3_stmt*& statement : statements_) {
      sqlite3_finalize(statement);
      statement = nullptr;
    }
  }

  // Drops the live file and attaches a new, empty one. Only while holding the open lock.
  int ReplaceLiveFile() {
    rl_log_err("store: the live area of %s is damaged; starting it afresh.", path_.c_str());
    FinalizeAll();
    sqlite3_exec(db_, "DETACH DATABASE live", nullptr, nullptr, nullptr);
    const std::string live = LivePath(path_);
    for (const char* suffix : {"", "-wal", "-shm"}) unlink((live + suffix).c_str());
    return AttachLive() == SQLITE_OK ? 0 : -1;
  }

  // Steps a statement to its end and resets it; bound texts are never kept past the call.
  int Run(sqlite3_stmt* statement, const char* what) {
    int rc = sqlite3_step(statement);
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    if (rc == SQLITE_DONE || rc == SQLITE_ROW) return 0;
    return Fail(what);
  }

  // Rolls back the open transaction after a failed step; returns -1.
  int Abandon() {
    if (!sqlite3_get_autocommit(db_)) {
      sqlite3_step(statements_[kRollback]);
      sqlite3_reset(statements_[kRollback]);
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
    return Exec(kLiveSchema);
  }

  // True when the live file passes SQLite's quick check.
  bool LiveIsSound() {
    sqlite3_stmt* check = nullptr;
    if (sqlite3_prepare_v2(db_, "PRAGMA live.quick_check", -1, &check, nullptr) != SQLITE_OK)
      return false;
    bool sound = sqlite3_step(check) == SQLITE_ROW && ColumnText(check, 0) == "ok";
    sqlite3_finalize(check);
    return sound;
  }

  // The boot that the live file belongs to, "" when it names none.
  std::string LiveBoot() {
    sqlite3_stmt* boot = nullptr;
    std::string id;
    if (sqlite3_prepare_v2(db_, "SELECT id FROM live.boot", -1, &boot, nullptr) != SQLITE_OK)
      return id;
    if (sqlite3_step(boot) == SQLITE_ROW) id = ColumnText(boot, 0);
    sqlite3_finalize(boot);
    return id;
  }

  // Live from a former boot was never synced and may be torn by a power loss: unsound, it is
  // replaced by a new file; sound or not, it then starts afresh from saved.
  int StartBoot() {
    if (LiveBoot() == boot_id_) return 0;
    if (!LiveIsSound() && (ReplaceLiveFile() != 0 || PrepareAll() != 0)) return -1;
    return ReloadLive(true);
  }

  // Live := saved in one transaction, and (when `tag`) live marked as this boot's.
  int ReloadLive(bool tag) {
    if (Run(statements_[kBeginImmediate], "power cycle") != 0) return -1;
    if (Run(statements_[kClearLive], "power cycle") != 0 ||
        Run(statements_[kReloadLive], "power cycle") != 0)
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
    if (Run(statements_[kCommit], "power cycle") != 0) return Abandon();
    return 0;
  }

  void CloseLocked() {
    FinalizeAll();
    if (db_ != nullptr) sqlite3_close_v2(db_);
    db_ = nullptr;
  }

  const std::string path_;
  const std::string boot_id_;
  std::mutex mutex_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* statements_[kStatementCount] = {};
};

}  // namespace

std::unique_ptr<StoreBackend> MakeSqliteBackend(const std::string& path,
                                                const std::string& boot_id) {
  auto backend = std::make_unique<SqliteBackend>(
      path, boot_id.empty() ? store::CurrentBootId() : boot_id);
  if (backend->Open() != 0) return nullptr;
  return backend;
}

}  // namespace phonehost
