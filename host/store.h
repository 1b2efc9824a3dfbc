// The host's store API (the service behind platform/store.h and platform/store_lists.h):
// choosing and resetting the store, and looking into its items and records.
#ifndef HOST_STORE_H
#define HOST_STORE_H

#include <stdint.h>

#include <string>
#include <utility>
#include <vector>

namespace phonehost {

// Every platform service calls this first; the host sets itself up once, on first use, from
// the environment: PHONESETTING_HOME (data directory, default ~/.phonesetting),
// PHONESETTING_STORE ("sqlite", the default, or "memory"), PHONESETTING_LOG (err, info, debug,
// none; default err). Safe to call from any thread and during the library's load.
void EnsureInitialized();

// Switch the process to a fresh, empty in-memory store with the given factory defaults file
// ("" for none). Tests call this for a clean host.
int UseMemoryStore(const std::string& factory_file = "");
// Switch the process to the SQLite store under `data_dir` (created when missing), loading
// the factory defaults from `factory_file` ("" for the one shipped with the host).
int UseSqliteStore(const std::string& data_dir, const std::string& factory_file = "");
// The data directory in use ("" for the in-memory store).
std::string DataDir();
// The factory defaults file shipped with the host.
std::string DefaultFactoryFile();

// Simulates a reboot of the device: the live area starts afresh from the saved state.
int PowerCycle();

struct StoreEntry {
  int section;
  int item;
  std::string value;
};
// Live values, sorted by (section, item); section < 0 lists every section. Empty when the
// store could not be read: the status form below tells the two apart.
std::vector<StoreEntry> ListLive(int section = -1);

// Tells "no value" apart from "could not read".
enum class StoreStatus { kOk, kNotFound, kFailed };
// kOk with the live values (possibly none), or kFailed with none.
StoreStatus ListLive(int section, std::vector<StoreEntry>* entries);
// The saved values (what a power cycle brings back), as ListLive lists the live ones.
StoreStatus ListSaved(int section, std::vector<StoreEntry>* entries);
// The factory default of one item: kOk, or kNotFound when it has none.
StoreStatus ReadFactoryDefault(int section, int item, std::string* value);
// Drops the live value of one item, so that its factory default answers again (a save of its
// section makes that durable); 0 also when it held none, -1 on a failure.
int RemoveLive(int section, int item);
// The live value of one item: kOk, kNotFound when it holds none (its factory default then
// answers the getters), kFailed when the store could not be read.
StoreStatus ReadLive(int section, int item, std::string* value);

// Why the store chosen by the environment could not be opened (it names the file and the
// reason), "" when it was opened or another store has been switched to since. While it is
// set, every store call fails: reads answer their defaults, writes and saves -1.
std::string StoreOpenError();
// Says that the caller reports a store that could not be opened itself, from StoreOpenError()
// (the tool does, in one line): the failing store then does not log it too. Safe to call
// before the host has set itself up, from a pre-init hook; a process that cannot run code
// before its store opens sets PHONESETTING_OPEN_ERRORS=caller in its environment instead.
void ReportStoreOpenErrorMyself();
// A set (or removal) that failed leaves its section's record half written: the section's
// saves fail (-1, one log line naming the section and item) until that item is set again,
// the section is reverted (a revert calls this, for the section or one item), or live starts
// afresh (a power cycle, a factory reset). Kept by the process that met the failure.
void ForgetFailedSets(int section, int item = -1);
// Store calls of this process that failed so far (each logged once), and the latest one's
// text. A caller whose library call cannot report a failure (a setter that answers 0 whatever
// the store did) compares the count before and after.
long StoreFailures();
std::string LatestStoreFailure();
// Closes the store in use, so that its files are whole by themselves once the process ends;
// later store calls answer as an empty store.
void CloseStore();
// Number of fsync-type calls the durable backend has made (0 for the in-memory store).
long SyncCount();

// Records kept beside the items (relay schedules, card schedules, holidays, door keys, ...):
// per kind, a set of (key, text) rows, durable once written.
std::vector<std::pair<int, std::string>> ListRecords(const std::string& kind);
StoreStatus ListRecords(const std::string& kind, std::vector<std::pair<int, std::string>>* rows);
int PutRecord(const std::string& kind, int key, const std::string& text);
// Sets every item, saves every section the items name (other unsaved changes of those
// sections with them, as a save does) and writes every record row, as one durable step:
// after a failure or a crash, all of it is saved or none of it. Watchers see each item set and
// each section saved. -1 (logged, nothing saved) on a failure or a record without a kind.
struct RecordEntry {
  std::string kind;
  int key;
  std::string text;
};
// With `replace`, in the same step, every section the items name and every record kind the
// rows name keeps only what the import holds (an export put back restores it exactly).
int ImportAll(const std::vector<StoreEntry>& items, const std::vector<RecordEntry>& records,
              bool replace = false);
// Every kind that holds a row, sorted (an export walks them); kFailed when it cannot be read.
StoreStatus ListRecordKinds(std::vector<std::string>* kinds);
int DeleteRecord(const std::string& kind, int key);

// Names the state of the records: equal keys mean that no record of any kind has changed
// since (a switch of store included). Read without a system call. False when the store
// cannot tell; then whatever was derived from the records is read again.
struct RecordsVersionKey {
  const void* store = nullptr;
  uint64_t stamp = 0;
  bool operator==(const RecordsVersionKey& other) const {
    return store == other.store && stamp == other.stamp;
  }
};
bool RecordsVersion(RecordsVersionKey* version);

}  // namespace phonehost

#endif
