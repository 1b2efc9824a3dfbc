// The store's storage: one small interface, one file per backend (memory, SQLite).
#ifndef HOST_STORE_BACKEND_H
#define HOST_STORE_BACKEND_H

#include <stddef.h>
#include <stdint.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace phonehost {

using StoreEntries = std::vector<std::pair<std::pair<int, int>, std::string>>;
using RecordRows = std::vector<std::pair<int, std::string>>;
// Record rows to write: kind, key, text.
struct RecordWrite {
  std::string kind;
  int key;
  std::string text;
};

// What an import that replaces removes, in its own step.
struct ImportDrops {
  std::vector<std::pair<int, int>> items;            // section, item
  std::vector<std::pair<std::string, int>> records;  // kind, key
};

// Results of the reads below: a value, none, or a read that failed.
constexpr long kReadNone = -1;
constexpr long kReadFailed = -2;

// Two areas: live (what every get and set sees) and saved (what survives a crash or reboot).
// Implementations are thread-safe. Results are 0 on success and -1 on a failure (logged once
// and noted, see failures.h).
class StoreBackend {
 public:
  virtual ~StoreBackend() = default;

  // Live value of (section, item): 1 found (into `value` when not null), 0 none, -1 the read
  // failed.
  virtual int Lookup(int section, int item, std::string* value) = 0;
  // True when (section, item) holds a live value.
  bool Get(int section, int item, std::string* value) { return Lookup(section, item, value) == 1; }
  // Copies the live value into `buffer`, at most size - 1 bytes, terminated when size > 0.
  // Returns the full length of the value, kReadNone when it holds none, kReadFailed when the
  // read failed. The getter's fast path: no allocation.
  virtual long Read(int section, int item, char* buffer, size_t size) = 0;
  // The live value as an int: 1 when it is a whole decimal integer (into `value`), 0 when it
  // is some other text, kReadNone when the item holds none, kReadFailed when the read failed.
  virtual int ReadInt(int section, int item, int* value) = 0;
  virtual int Set(int section, int item, std::string_view value) = 0;
  // Copies section `section` from live to saved in one durable step.
  virtual int Save(int section) = 0;
  // Live and saved emptied (factory defaults answer again), durably. Records stay.
  virtual int Clear() = 0;
  // Live starts afresh from saved, as after a reboot.
  virtual int PowerCycle() = 0;
  // Live values sorted by (section, item), section < 0 for all, into `entries`; -1 when the
  // read failed (then `entries` is empty).
  virtual int ListInto(int section, StoreEntries* entries) = 0;
  // Saved values, listed as ListInto lists the live ones.
  virtual int ListSavedInto(int section, StoreEntries* entries) = 0;
  // Drops the live value of (section, item), so that its factory default answers again; 0
  // also when it held none.
  virtual int Remove(int section, int item) = 0;
  StoreEntries List(int section) {
    StoreEntries entries;
    ListInto(section, &entries);
    return entries;
  }

  // Record lists kept beside the items, durable on every write, sorted by key; -1 when the
  // read failed.
  virtual int RecordsInto(const std::string& kind, RecordRows* rows) = 0;
  RecordRows Records(const std::string& kind) {
    RecordRows rows;
    RecordsInto(kind, &rows);
    return rows;
  }
  // Every kind that holds a row, sorted; -1 when the read failed.
  virtual int RecordKindsInto(std::vector<std::string>* kinds) = 0;
  // Inserts or replaces the row `key` of `kind`.
  virtual int PutRecord(const std::string& kind, int key, const std::string& text) = 0;
  // 0 when the row was removed; -1 when there was none (not logged) or on a failure.
  virtual int DeleteRecord(const std::string& kind, int key) = 0;

  // Sets every item of `items` in live, saves every section they name (as Save would, other
  // unsaved changes of those sections included) and writes every row of `records`, as one
  // durable step: after a failure or a crash, all of it or none of it is saved.
  // `drops` are removed in the same step first: live items (section, item) and record rows
  // (kind, key) that an import replacing what it names no longer holds.
  virtual int Import(const StoreEntries& items, const std::vector<RecordWrite>& records,
                     const ImportDrops& drops) = 0;

  // fsync-type calls made so far.
  virtual long SyncCount() const { return 0; }

  // The file in which every process of this store shares its failed sets' marks; "" for a
  // store of one process.
  virtual std::string MarksFile() const { return ""; }
  // Calls `hook` after every rebuild of live from saved (a new boot, damage), which voids the
  // marks of the live it replaced; at once when that happened while opening. Set before use.
  virtual void WhenLiveRebuilt(std::function<void()> hook) { (void)hook; }

  // A number that changes whenever the records may have changed, in this process or (for a
  // store kept in a file) in another, read without a system call, so that a caller can keep
  // what it derived from the records. False when the backend cannot tell: then ask again.
  virtual bool RecordsStamp(uint64_t* stamp) {
    (void)stamp;
    return false;
  }

  // Releases files and memory; every later call answers as an empty store and changes
  // nothing. A store that was switched away from is closed, not destroyed, so that a thread
  // still inside a call (a detached worker, say) never touches freed memory.
  virtual void Close() = 0;
};

std::unique_ptr<StoreBackend> MakeMemoryBackend();
// Opens (creating when missing) the store file `path`; null on failure, with one log line
// and the reason in `*error` (when given). The live area lives beside it and belongs to the
// boot `boot_id` ("" for this machine's current boot): opened under another boot, or found
// damaged, live starts afresh from saved.
std::unique_ptr<StoreBackend> MakeSqliteBackend(const std::string& path,
                                                const std::string& boot_id = "",
                                                std::string* error = nullptr);
// A store that could not be opened: every read answers "failed" and every write -1, each
// noted as a failure, the first also logged with `reason`.
std::unique_ptr<StoreBackend> MakeFailedBackend(const std::string& reason);

// The backend in use (the host opens one on first use). Never null after EnsureInitialized.
StoreBackend& Store();

}  // namespace phonehost

#endif
