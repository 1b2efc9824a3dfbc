// The store's storage: one small interface, one file per backend (memory, SQLite).
#ifndef HOST_STORE_BACKEND_H
#define HOST_STORE_BACKEND_H

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace phonehost {

// Two areas: live (what every get and set sees) and saved (what survives a crash or reboot).
// Implementations are thread-safe.
class StoreBackend {
 public:
  virtual ~StoreBackend() = default;

  // Live value of (section, item); false when it holds none.
  virtual bool Get(int section, int item, std::string* value) = 0;
  virtual int Set(int section, int item, const std::string& value) = 0;
  // Copies section `section` from live to saved in one durable step.
  virtual int Save(int section) = 0;
  // Live and saved emptied (factory defaults answer again), durably.
  virtual int Clear() = 0;
  // Live starts afresh from saved, as after a reboot.
  virtual int PowerCycle() = 0;
  // Live values sorted by (section, item); section < 0 for all.
  virtual std::vector<std::pair<std::pair<int, int>, std::string>> List(int section) = 0;

  // Record lists kept beside the items, durable on every write.
  virtual std::vector<std::pair<int, std::string>> Records(const std::string& kind) = 0;
  virtual int PutRecord(const std::string& kind, int key, const std::string& text) = 0;
  virtual int DeleteRecord(const std::string& kind, int key) = 0;

  // fsync-type calls made so far.
  virtual long SyncCount() const { return 0; }
};

std::unique_ptr<StoreBackend> MakeMemoryBackend();
// Opens (creating when missing) the store file `path`; null on failure, with one log line.
std::unique_ptr<StoreBackend> MakeSqliteBackend(const std::string& path);

// The backend in use (the host opens one on first use). Never null after EnsureInitialized.
StoreBackend& Store();

}  // namespace phonehost

#endif
