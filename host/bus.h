// The host's bus API (the service behind platform/bus.h): listening to the messages the
// library sends.
#ifndef HOST_BUS_H
#define HOST_BUS_H

#include <stddef.h>

#include <functional>
#include <string>

namespace phonehost {

struct BusMessage {
  bool broadcast;       // ipc_broadcast when true, ipc_send otherwise
  unsigned int target;  // ipc_send only
  unsigned int message;
  unsigned int param1;
  unsigned int param2;
  int length;
};
// A change of the shared store made by any process, as the store posts it to watchers.
struct StoreChange {
  // kRecordSet and kRecordRemoved: a row of a record list (schedules, holidays, door keys,
  // dial rules, ...) written or removed; kRelay: a relay driven.
  enum class Kind { kSet, kRemoved, kSaved, kPowerCycle, kFactoryReset, kRecordSet,
                    kRecordRemoved, kRelay };
  Kind kind;
  int section;      // kSet, kRemoved, kSaved; kRecord*: the row's key; kRelay: the relay
  int item;         // kSet, kRemoved; kRelay: the level driven
  // kSet: the new live value, at most kMaxChangeValue bytes; kRecord*: the record kind (the
  // row itself is not sent: a door key's code has no place in a watcher's output)
  std::string value;
  bool truncated;     // kSet: the value was longer and is cut at kMaxChangeValue
};
constexpr size_t kMaxChangeValue = 4096;
// Listeners in this process; returns a handle for RemoveListener.
int AddListener(std::function<void(const BusMessage&)> listener);
void RemoveListener(int handle);
// Receives the messages of every process sharing the data directory until `keep_going`
// returns false (checked at least every 200 ms). Used by `phonesetting watch`.
int WatchBus(const std::function<void(const BusMessage&)>& on_message,
             const std::function<bool()>& keep_going);
// The same, also handing over the store changes of every process (`on_change` may be empty).
// The watcher's socket is private to the user, so values (secrets too) reach only that user.
int WatchBus(const std::function<void(const BusMessage&)>& on_message,
             const std::function<void(const StoreChange&)>& on_change,
             const std::function<bool()>& keep_going);
// The same, also telling `on_missed` how many notices were dropped for this watcher since it
// last said (a sender finds a watcher's socket full when it falls behind).
int WatchBus(const std::function<void(const BusMessage&)>& on_message,
             const std::function<void(const StoreChange&)>& on_change,
             const std::function<void(long missed)>& on_missed,
             const std::function<bool()>& keep_going);
std::string FormatBusMessage(const BusMessage& message);
// "set 17 2 192.0.2.20", "removed 17 2", "saved 17", "power cycle", "factory reset", "record
// set relay_schedule 3", "record removed holiday 20251225", "relay 0 driven 1"; control
// characters of the value are shown as \xHH so that a value cannot forge a line.
std::string FormatStoreChange(const StoreChange& change);
// Posts `change` to every watcher of the store's data directory; cheap when nobody watches.
void PostStoreChange(const StoreChange& change);

}  // namespace phonehost

#endif
