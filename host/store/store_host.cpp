// The host's store API: opening and switching stores, power cycle, listings and records.
#include <dlfcn.h>
#include <errno.h>
#include <pwd.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <set>
#include <vector>

#include "host/confirmed_apply.h"
#include "host/phonehost.h"
#include "host/runtime/internal.h"
#include "host/store/active_store.h"
#include "host/store/failures.h"
#include "platform/runtime.h"

#ifndef PS_FACTORY_DEFAULTS_FILE
#define PS_FACTORY_DEFAULTS_FILE ""
#endif

namespace phonehost {
namespace store {

// The store in use; null until the first one is installed. Only InstallLocked replaces it, under
// g_switch_mutex, while readers load it without that lock. The release half of its exchange
// therefore has to publish a completely built ActiveStore. Callers reach backend and defaults
// through this pointer.
std::atomic<ActiveStore*> g_current{nullptr};

namespace {

std::mutex g_switch_mutex;

// Stores switched away from: closed, but kept so that a late caller never reads freed memory.
std::vector<std::unique_ptr<ActiveStore>>& Retired() {
  // Allocated once and never deleted, so no destructor runs at process exit while another thread
  // may still be using a retired store. InstallLocked is the only user, and holds g_switch_mutex.
  static auto* retired = new std::vector<std::unique_ptr<ActiveStore>>();
  return *retired;
}

bool FileExists(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// mkdir -p, private to the user; "" when done, else why not.
std::string MakeDirectories(const std::string& path) {
  if (path.empty()) return "no data directory is named";
  // The search starts at 1 so that the leading slash of an absolute path does not yield an empty
  // part. "/a/b" finds the slash at 2 and makes "/a", then finds none, makes the whole "/a/b" and
  // stops.
  for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
    const std::string part = path.substr(0, slash);
    // EEXIST also comes back when a plain file has that name; CheckDataDir tests the type of the
    // last part afterwards. Mode 0700 applies only to directories created here, so existing ones
    // keep theirs.
    if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
      return "cannot create the directory " + part + ": " + strerror(errno);
    if (slash == std::string::npos) break;
  }
  return "";
}

// The data directory, created when missing, must be a directory of this user that nobody
// else may write: another user who could would plant links where the store writes its
// secrets. A home reached through links (the directory itself or one above it) is resolved
// once, and the directory found is the one checked and used, so that the store files are
// opened inside it without following any link. "" when fit (with *resolved set), else why not.
std::string CheckDataDir(const std::string& dir, std::string* resolved) {
  std::string problem = MakeDirectories(dir);
  if (!problem.empty()) return problem;
  char* real = realpath(dir.c_str(), nullptr);
  if (real == nullptr) return dir + ": " + strerror(errno);
  *resolved = real;
  free(real);
  struct stat info;
  if (lstat(resolved->c_str(), &info) != 0) return *resolved + ": " + strerror(errno);
  if (!S_ISDIR(info.st_mode)) return dir + " is not a directory";
  const std::string named = *resolved == dir ? dir : dir + " (" + *resolved + ")";
  if (info.st_uid != geteuid()) return "the data directory " + named + " belongs to another user";
  if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0)
    return "the data directory " + named + " may be written by other users (chmod go-w it)";
  return "";
}

// Opens the SQLite store of `dir`; null with `*problem` set when it cannot be. `*resolved`
// gets the directory the store lives in, links resolved.
std::unique_ptr<StoreBackend> OpenSqlite(const std::string& dir, std::string* resolved,
                                         std::string* problem) {
  *resolved = dir;
  *problem = CheckDataDir(dir, resolved);
  if (problem->empty()) {
    std::string reason;
    std::unique_ptr<StoreBackend> backend =
        MakeSqliteBackend(*resolved + "/store.db", "", &reason);
    if (backend != nullptr) return backend;
    *problem = reason.empty() ? "cannot open " + *resolved + "/store.db" : reason;
  }
  *problem = "cannot open the store in " + dir + ": " + *problem;
  return nullptr;
}

// Why the store of the environment could not be opened ("" when it was).
std::string& OpenError() {
  // Guarded by g_switch_mutex: OpenFromEnvironment sets it while OpenCurrent holds the lock,
  // Install clears it, and StoreOpenError copies it.
  static auto* error = new std::string();
  return *error;
}

// A store kept in files shares its failed sets with its other processes; a rebuild of live
// from saved voids them.
void ShareFailedSets(ActiveStore* state) {
  const std::string file = state->backend->MarksFile();
  if (file.empty() || state->failed_sets.Share(file) != 0) return;
  FailedSets* marks = &state->failed_sets;
  state->backend->WhenLiveRebuilt([marks] { marks->Forget(-1); });
}

// Holding g_switch_mutex.
void InstallLocked(std::unique_ptr<ActiveStore> next) {
  // The new store becomes visible before the old one is closed, so a caller loading the pointer
  // from here on gets the new one. A caller that loaded it earlier still has valid memory, but a
  // closed backend.
  ActiveStore* old = g_current.exchange(next.release(), std::memory_order_acq_rel);
  if (old == nullptr) return;
  old->backend->Close();
  Retired().emplace_back(old);
}

std::unique_ptr<ActiveStore> MemoryStore(const std::string& factory_file) {
  auto state = std::make_unique<ActiveStore>();
  state->backend = MakeMemoryBackend();
  if (!factory_file.empty()) state->defaults.Load(factory_file);
  return state;
}

// The first store of the process, as the environment asks.
std::unique_ptr<ActiveStore> OpenFromEnvironment() {
  const char* kind = getenv("PHONESETTING_STORE");
  if (kind != nullptr && strcmp(kind, "memory") == 0) return MemoryStore(DefaultFactoryFile());
  if (kind != nullptr && kind[0] != '\0' && strcmp(kind, "sqlite") != 0)
    phonehost::HostLogError("store: unknown PHONESETTING_STORE \"%s\"; using sqlite.", kind);

  // A store that cannot be opened is not silently replaced: every call fails, and says so.
  std::string dir;
  std::string problem;
  std::unique_ptr<StoreBackend> backend = OpenSqlite(EnvironmentDataDir(), &dir, &problem);
  auto state = std::make_unique<ActiveStore>();
  if (backend == nullptr) {
    OpenError() = problem;
    backend = MakeFailedBackend(problem);
  }
  state->backend = std::move(backend);
  state->data_dir = dir;
  state->defaults.Load(DefaultFactoryFile());
  ShareFailedSets(state.get());
  return state;
}

}  // namespace

ActiveStore& OpenCurrent() {
  {
    std::lock_guard<std::mutex> lock(g_switch_mutex);
    ActiveStore* state = g_current.load(std::memory_order_acquire);
    if (state != nullptr) return *state;
    InstallLocked(OpenFromEnvironment());
  }
  RollbackIfDue();  // an apply left unconfirmed past its deadline goes back first
  return *g_current.load(std::memory_order_acquire);
}

int Install(std::unique_ptr<StoreBackend> backend, const std::string& data_dir,
            const std::string& factory_file) {
  if (backend == nullptr) return -1;
  auto state = std::make_unique<ActiveStore>();
  state->backend = std::move(backend);
  state->data_dir = data_dir;
  if (!factory_file.empty() && state->defaults.Load(factory_file) != 0) {
    state->backend->Close();
    return -1;
  }
  ShareFailedSets(state.get());
  std::lock_guard<std::mutex> lock(g_switch_mutex);
  InstallLocked(std::move(state));
  OpenError().clear();
  return 0;
}

// PHONESETTING_HOME is used exactly as given. Otherwise "/.phonesetting" is appended to HOME, or
// to the password entry's directory when HOME is unset or empty: HOME=/home/u gives
// /home/u/.phonesetting. With neither, the result is relative to the working directory.
std::string EnvironmentDataDir() {
  const char* home = getenv("PHONESETTING_HOME");
  if (home != nullptr && home[0] != '\0') return home;
  home = getenv("HOME");
  if (home == nullptr || home[0] == '\0') {
    struct passwd* user = getpwuid(getuid());
    home = user != nullptr ? user->pw_dir : nullptr;
  }
  if (home == nullptr || home[0] == '\0') return ".phonesetting";
  return std::string(home) + "/.phonesetting";
}

}  // namespace store

void EnsureInitialized() { store::Current(); }

// The data directory is empty for such a store, and DataDir reports it so. An empty factory_file
// loads no defaults, whereas UseSqliteStore falls back to DefaultFactoryFile.
int UseMemoryStore(const std::string& factory_file) {
  return store::Install(MakeMemoryBackend(), "", factory_file);
}

int UseSqliteStore(const std::string& data_dir, const std::string& factory_file) {
  std::string dir;
  std::string problem;
  std::unique_ptr<StoreBackend> backend = store::OpenSqlite(data_dir, &dir, &problem);
  if (backend == nullptr) {
    phonehost::HostLogError("store: %s", problem.c_str());
    return -1;
  }
  const int rc = store::Install(std::move(backend), dir,
                                factory_file.empty() ? DefaultFactoryFile() : factory_file);
  if (rc == 0) RollbackIfDue();
  return rc;
}

std::string StoreOpenError() {
  store::Current();
  // Locked only after the call above, since opening a store takes this same mutex in OpenCurrent.
  // The text is returned as a copy made under the lock.
  std::lock_guard<std::mutex> lock(store::g_switch_mutex);
  return store::OpenError();
}

void CloseStore() {
  std::lock_guard<std::mutex> lock(store::g_switch_mutex);
  store::ActiveStore* state = store::g_current.load(std::memory_order_acquire);
  // The closed store stays installed, so OpenCurrent will not open another in its place. A later
  // switch closes it again in InstallLocked, so a backend's Close must accept a second call.
  if (state != nullptr) state->backend->Close();
}

void ForgetFailedSets(int section, int item) {
  if (section >= 0) store::Current().failed_sets.Forget(section, item);
}

long StoreFailures() { return store::FailureCount(); }
std::string LatestStoreFailure() { return store::LatestFailure(); }

std::string DataDir() { return store::Current().data_dir; }

std::string DefaultFactoryFile() {
  // An installed host reads the copy installed beside it: <prefix>/lib -> <prefix>/share.
  Dl_info info;
  // dladdr names the loaded object that contains this very function. For /usr/lib/libx.so the
  // candidate is /usr/lib/../share/phonesetting/factory_defaults.txt; a name without a slash goes
  // to the built-in path.
  if (dladdr(reinterpret_cast<void*>(&DefaultFactoryFile), &info) != 0 &&
      info.dli_fname != nullptr) {
    std::string library = info.dli_fname;
    size_t slash = library.rfind('/');
    if (slash != std::string::npos) {
      std::string installed =
          library.substr(0, slash) + "/../share/phonesetting/factory_defaults.txt";
      if (store::FileExists(installed)) return installed;
    }
  }
  return PS_FACTORY_DEFAULTS_FILE;
}

// A reboot also lets go of the relays, as the hardware's outputs fall back undriven.
int PowerCycle() {
  store::ActiveStore& current = store::Current();
  const int result = current.backend->PowerCycle();
  if (result == 0) current.failed_sets.Forget(-1);
  if (result == 0) ResetRelays();
  if (result == 0) PostStoreChange({StoreChange::Kind::kPowerCycle, 0, 0, "", false});
  return result;
}

// Either area, listed the same way.
static StoreStatus ListArea(bool saved, int section, std::vector<StoreEntry>* entries) {
  StoreEntries found;
  StoreBackend& backend = *store::Current().backend;
  int rc = saved ? backend.ListSavedInto(section, &found) : backend.ListInto(section, &found);
  // The caller's old entries are dropped even on failure, and whatever the backend had put in
  // `found` is still handed over, so check the status before trusting the list.
  entries->clear();
  for (auto& entry : found)
    entries->push_back(StoreEntry{entry.first.first, entry.first.second, std::move(entry.second)});
  return rc == 0 ? StoreStatus::kOk : StoreStatus::kFailed;
}

std::vector<StoreEntry> ListLive(int section) {
  std::vector<StoreEntry> entries;
  // The status is dropped; callers that must notice a failed listing need the other overload.
  ListLive(section, &entries);
  return entries;
}

StoreStatus ListLive(int section, std::vector<StoreEntry>* entries) {
  return ListArea(false, section, entries);
}

StoreStatus ListSaved(int section, std::vector<StoreEntry>* entries) {
  return ListArea(true, section, entries);
}

StoreStatus ReadFactoryDefault(int section, int item, std::string* value) {
  // `found` points into the store's own defaults, so the text is copied out. When nothing is
  // found, `*value` is left untouched.
  const std::string* found = store::Current().defaults.Find(section, item);
  if (found == nullptr) return StoreStatus::kNotFound;
  *value = *found;
  return StoreStatus::kOk;
}

int RemoveLive(int section, int item) {
  store::ActiveStore& current = store::Current();
  const int rc = current.backend->Remove(section, item);
  current.failed_sets.Changed(section, item, rc != 0);
  if (rc == 0) PostStoreChange({StoreChange::Kind::kRemoved, section, item, "", false});
  return rc;
}

StoreStatus ReadLive(int section, int item, std::string* value) {
  int rc = store::Current().backend->Lookup(section, item, value);
  // Lookup answers three ways: 1 for found, 0 for absent, anything else for failure.
  if (rc == 1) return StoreStatus::kOk;
  return rc == 0 ? StoreStatus::kNotFound : StoreStatus::kFailed;
}

long SyncCount() { return store::Current().backend->SyncCount(); }

std::vector<std::pair<int, std::string>> ListRecords(const std::string& kind) {
  return store::Current().backend->Records(kind);
}

StoreStatus ListRecords(const std::string& kind, std::vector<std::pair<int, std::string>>* rows) {
  return store::Current().backend->RecordsInto(kind, rows) == 0 ? StoreStatus::kOk
                                                                 : StoreStatus::kFailed;
}

StoreStatus ListRecordKinds(std::vector<std::string>* kinds) {
  return store::Current().backend->RecordKindsInto(kinds) == 0 ? StoreStatus::kOk
                                                               : StoreStatus::kFailed;
}

int PutRecord(const std::string& kind, int key, const std::string& text) {
  if (kind.empty()) {
    phonehost::HostLogError("store: a record needs a kind.");
    return -1;
  }
  const int rc = store::Current().backend->PutRecord(kind, key, text);
  // A relay's level is posted as its drive (devctrl), not as a record.
  if (rc == 0 && kind != kRelayLevelKind)
    PostStoreChange({StoreChange::Kind::kRecordSet, key, 0, kind, false});
  return rc;
}

// What an import that replaces removes: the live items of the sections it names and the rows
// of the kinds it names that it does not hold itself. False (logged) when the store cannot be
// read.
static bool ReplacedRows(const std::vector<StoreEntry>& items,
                         const std::vector<RecordEntry>& records, ImportDrops* drops) {
  std::map<int, std::set<int>> named_items;
  std::map<std::string, std::set<int>> named_rows;
  for (const StoreEntry& item : items) named_items[item.section].insert(item.item);
  for (const RecordEntry& record : records) named_rows[record.kind].insert(record.key);
  for (const auto& section : named_items) {
    std::vector<StoreEntry> live;
    if (ListLive(section.first, &live) != StoreStatus::kOk) return false;
    for (const StoreEntry& entry : live)
      if (section.second.count(entry.item) == 0)
        drops->items.push_back({entry.section, entry.item});
  }
  for (const auto& kind : named_rows) {
    std::vector<std::pair<int, std::string>> stored;
    if (ListRecords(kind.first, &stored) != StoreStatus::kOk) return false;
    for (const auto& row : stored)
      if (kind.second.count(row.first) == 0) drops->records.push_back({kind.first, row.first});
  }
  return true;
}

int ImportAll(const std::vector<StoreEntry>& items, const std::vector<RecordEntry>& records,
              bool replace) {
  StoreEntries entries;
  entries.reserve(items.size());
  for (const StoreEntry& item : items) entries.push_back({{item.section, item.item}, item.value});
  std::vector<RecordWrite> writes;
  writes.reserve(records.size());
  for (const RecordEntry& record : records) {
    if (record.kind.empty()) {
      phonehost::HostLogError("store: a record needs a kind.");
      return -1;
    }
    writes.push_back({record.kind, record.key, record.text});
  }
  store::ActiveStore& current = store::Current();
  // A section that holds an item whose set failed is saved only once that item is set again
  // (here by the import itself): the import would save its record half written.
  std::set<std::pair<int, int>> imported;
  std::set<int> named;
  for (const StoreEntry& item : items) {
    imported.insert({item.section, item.item});
    named.insert(item.section);
  }
  std::pair<int, int> failed;
  if (current.failed_sets.FindBeyond(named, imported, &failed)) {
    const std::string problem =
        "nothing imported: setting item " + std::to_string(failed.second) + " of section " +
        std::to_string(failed.first) + " failed since its last save; set it again, or revert" +
        " section " + std::to_string(failed.first);
    phonehost::HostLogError("store: %s", problem.c_str());
    store::NoteFailure(problem);
    return -1;
  }
  ImportDrops drops;
  if (replace && !ReplacedRows(items, records, &drops)) return -1;
  if (current.backend->Import(entries, writes, drops) != 0) return -1;
  for (const auto& item : drops.items)
    PostStoreChange({StoreChange::Kind::kRemoved, item.first, item.second, "", false});
  for (const auto& row : drops.records)
    if (row.first != kRelayLevelKind)
      PostStoreChange({StoreChange::Kind::kRecordRemoved, row.second, 0, row.first, false});
  for (const auto& item : imported) current.failed_sets.Changed(item.first, item.second, false);
  std::vector<int> sections;
  for (const StoreEntry& item : items) {
    PostStoreChange({StoreChange::Kind::kSet, item.section, item.item, item.value, false});
    sections.push_back(item.section);
  }
  std::sort(sections.begin(), sections.end());
  sections.erase(std::unique(sections.begin(), sections.end()), sections.end());
  for (int section : sections) PostStoreChange({StoreChange::Kind::kSaved, section, 0, "", false});
  return 0;
}

int DeleteRecord(const std::string& kind, int key) {
  const int rc = store::Current().backend->DeleteRecord(kind, key);
  if (rc == 0 && kind != kRelayLevelKind)
    PostStoreChange({StoreChange::Kind::kRecordRemoved, key, 0, kind, false});
  return rc;
}

bool RecordsVersion(RecordsVersionKey* version) {
  // One reference serves both fields, so pointer and stamp describe the same store even if another
  // thread switches in between. Replaced stores are never freed, so a later store cannot reuse an
  // address and pass for an earlier one.
  store::ActiveStore& current = store::Current();
  version->store = &current;
  return current.backend->RecordsStamp(&version->stamp);
}

// The reference stays valid memory after a switch, but its backend is then closed; fetch it anew
// rather than keeping it.
StoreBackend& Store() { return *store::Current().backend; }

}  // namespace phonehost
