// The bus's pieces shared between its files (not part of the host API).
#ifndef HOST_BUS_INTERNAL_H
#define HOST_BUS_INTERNAL_H

#include <stdint.h>

#include <string>

#include "host/phonehost.h"

namespace phonehost {
namespace bus {

// Calls every in-process listener with `message`, on the caller's thread.
void DeliverLocally(const BusMessage& message);
// Drops every in-process listener.
void RemoveAllListeners();

// The data directory the bus lives under: the store's, else PHONESETTING_HOME, else
// ~/.phonesetting. "" when none can be named.
std::string BusDataDirectory();
// The directory where watchers bind their sockets: <data dir>/bus. "" when none can be named.
std::string SocketDirectory();
// Sends `message` to every watcher's socket, removing the sockets of watchers that are gone.
void SendToWatchers(const BusMessage& message);

// One datagram on the wire, fixed size, host byte order (all processes share one machine).
struct WireMessage {
  uint32_t magic;
  uint32_t version;
  uint32_t broadcast;
  uint32_t target;
  uint32_t message;
  uint32_t param1;
  uint32_t param2;
  int32_t length;
};
constexpr uint32_t kWireMagic = 0x50534d42;  // "PSMB"
constexpr uint32_t kWireVersion = 1;

WireMessage Encode(const BusMessage& message);
// False for anything but a well-formed message of this version.
bool Decode(const void* data, size_t size, BusMessage* message);

}  // namespace bus
}  // namespace phonehost

#endif
