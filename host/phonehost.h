// The embedded host's own API: what tests, benchmarks and the phonesetting tool use to set up
// and look into the platform services that the library calls.
#ifndef HOST_PHONEHOST_H
#define HOST_PHONEHOST_H

#include <functional>
#include <string>
#include <vector>

namespace phonehost {

// --- Store -----------------------------------------------------------------------------------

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
// Live values, sorted by (section, item); section < 0 lists every section.
std::vector<StoreEntry> ListLive(int section = -1);
// Number of fsync-type calls the durable backend has made (0 for the in-memory store).
long SyncCount();

// Records kept beside the items (relay schedules, card schedules, holidays, door keys, ...):
// per kind, a set of (key, text) rows, durable once written.
std::vector<std::pair<int, std::string>> ListRecords(const std::string& kind);
int PutRecord(const std::string& kind, int key, const std::string& text);
int DeleteRecord(const std::string& kind, int key);

// --- Bus -------------------------------------------------------------------------------------

struct BusMessage {
  bool broadcast;       // ipc_broadcast when true, ipc_send otherwise
  unsigned int target;  // ipc_send only
  unsigned int message;
  unsigned int param1;
  unsigned int param2;
  int length;
};
// Listeners in this process; returns a handle for RemoveListener.
int AddListener(std::function<void(const BusMessage&)> listener);
void RemoveListener(int handle);
// Receives the messages of every process sharing the data directory until `keep_going`
// returns false (checked at least every 200 ms). Used by `phonesetting watch`.
int WatchBus(const std::function<void(const BusMessage&)>& on_message,
             const std::function<bool()>& keep_going);
std::string FormatBusMessage(const BusMessage& message);

// --- Runtime ---------------------------------------------------------------------------------

enum class LogLevel { Error = 0, Info = 1, Debug = 2, None = 3 };
// Lines at `level` and more severe reach stderr (or the sink).
void SetLogLevel(LogLevel level);
// The level in force: PHONESETTING_LOG's until SetLogLevel changes it.
LogLevel GetLogLevel();
// Replaces stderr as the destination of log lines; an empty function restores stderr.
void SetLogSink(std::function<void(LogLevel, const std::string&)> sink);

// Fixes the local time that rl_get_parsedtime reports ("YYYY-MM-DD HH:MM[:SS]").
// Returns -1 for a malformed text.
int SetFixedTime(const std::string& local_time);
void ClearFixedTime();
// Fixes the uptime that rl_get_uptime_seconds reports; a negative value follows the clock.
void SetUptime(int seconds);

// --- Devices ---------------------------------------------------------------------------------

// Last level driven on each relay by devctrl_set_relay, -1 when never driven.
int RelayLevel(int relay);
void ResetRelays();

// Fixes the MAC address devctrl_get_mac reports ("xx:xx:xx:xx:xx:xx", either case); "" goes
// back to PHONESETTING_MAC, else the first network interface's. -1 for a malformed text.
int SetDeviceMac(const std::string& mac);

// --- pjlib -----------------------------------------------------------------------------------

// Pools made through the host's pjlib and not yet released, over every caching pool; -1 when
// the build uses the real pjproject, which keeps no such count.
long LivePools();

// --- XML browser pages -----------------------------------------------------------------------

// Drops the page object the store holds, as if nothing had been parsed.
void ResetXmlPages();

// --- Call journal ----------------------------------------------------------------------------

struct JournalEntry {
  std::string call;               // e.g. "cfg_set_int", "rl_log_err"
  std::vector<std::string> args;  // as passed; a log line has its formatted text here
  std::string Text() const;       // "cfg_set_int(0, 1, 5)"
};
// Off unless a test turns it on; turning it on or off clears it.
void EnableJournal(bool on);
std::vector<JournalEntry> Journal();
void ClearJournal();

// Resets everything a test may have changed: fresh in-memory store (no factory defaults),
// no fixed time or uptime, relays undriven, listeners gone, journal off and empty.
void ResetForTest();

}  // namespace phonehost

#endif
