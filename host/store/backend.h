// The store's storage: one small interface, one file per backend (memory, SQLite).
#ifndef HOST_STORE_BACKEND_H
#define HOST_STORE_BACKEND_H

#include <stddef.h>

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace phonehost {

// Two areas: live (what every get and set sees) and saved (what survives a crash or reboot).
// Implementations are thread-safe. Results are 0 on success and -1 on a failure (logged once).
class StoreBackend {
 public:
  virtual ~StoreBackend() = default;

  // Live value of (section, item); false when it holds none.
  virtual bool Get(int section, int item, std::string* value) = 0;
  // Copies the live value into `buffer`, at most size - 1 bytes, terminated when size > 0.
  // Returns the full length of the value, or -1 when it holds none. The getter's fast path:
  // no allocation.
  virtual long Read(int section, int item, char* buffer, size_t size) = 0;
  // The live value as an int: 1 when it is a whole decimal integer (into `value`), 0 when it
  // is some other text, -1 when the item holds none.
  virtual int ReadInt(int section, int item, int* value) = 0;
  virtual int Set(int section, int item, std::string_view value) = 0;
  // Copies section `section` from live to saved in one durable step.
  virtual int Save(int section) = 0;
  // Live and saved emptied (factory defaults answer again), durably. Records stay.
  virtual int Clear() = 0;
  // Live starts afresh from saved, as after a reboot.
  virtual int PowerCycle() = 0;
  // Live values sorted by (section, item); section < 0 for all.
  virtual std::vector<std::pair<std::pair<int, int>, std::string>> List(int section) = 0;

  // Record lists kept beside the items, durable on every write, sorted by key.
  virtual std::vector<std::pair<int, std::string>> Records(const std::string& kind) = 0;
  // Inserts or replaces the row `key` of `kind`.
  virtual int PutRecord(const std::string& kind, int key, const std::string& text) = 0;
  // 0 when the row was removed; -1 when there was none (not logged) or on a failure.
  virtual int DeleteRecord(const std::string& kind, int key) = 0;

  // fsync-type calls made so far.
  virtual long SyncCount() const { return 0; }

  // Releases files and memory; every later call answers as an empty store and changes
  // nothing. A store that was switched away from is closed, not destroyed, so that a thread
  // still inside a call (a detached worker, say) never touches freed memory.
  virtual void Close() = 0;
};

std::unique_ptr<StoreBackend> MakeMemoryBackend();
// Opens (creating when missing) the store file `path`; null on failure, with one log line.
// The live area lives beside it and belongs to the boot `boot_id` ("" for this machine's
// current boot): opened under another boot, live starts afresh from saved.
std::unique_ptr<StoreBackend> MakeSqliteBackend(const std::string& path,
                                                const std::string& boot_id = "");

// The backend in use (the host opens one on first use). Never null after EnsureInitialized.
StoreBackend& Store();

}  // namespace phonehost

#endif
