// The host's bus API (the service behind platform/bus.h): listening to the messages the
// library sends.
#ifndef HOST_BUS_H
#define HOST_BUS_H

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
// Listeners in this process; returns a handle for RemoveListener.
int AddListener(std::function<void(const BusMessage&)> listener);
void RemoveListener(int handle);
// Receives the messages of every process sharing the data directory until `keep_going`
// returns false (checked at least every 200 ms). Used by `phonesetting watch`.
int WatchBus(const std::function<void(const BusMessage&)>& on_message,
             const std::function<bool()>& keep_going);
std::string FormatBusMessage(const BusMessage& message);

}  // namespace phonehost

#endif
