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
// Sends `size` bytes as one datagram to every watcher's socket under `directory`.
void SendDatagramToWatchers(const std::string& directory, const void* data, size_t size);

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

// A store change on the wire: this header, then value_length bytes of value.
struct WireChangeHeader {
  uint32_t magic;
  uint32_t version;
  uint32_t kind;  // StoreChange::Kind
  int32_t section;
  int32_t item;
  uint32_t value_length;
  uint32_t truncated;
};
constexpr uint32_t kWireChangeMagic = 0x50534d43;  // "PSMC"
constexpr uint32_t kWireChangeVersion = 1;
constexpr size_t kMaxDatagram = sizeof(WireChangeHeader) + kMaxChangeValue;

WireMessage Encode(const BusMessage& message);
// The datagram of `change` (value cut at kMaxChangeValue).
std::string EncodeChange(const StoreChange& change);
// False for anything but a well-formed store change of this version.
bool DecodeChange(const void* data, size_t size, StoreChange* change);
// False for anything but a well-formed message of this version.
bool Decode(const void* data, size_t size, BusMessage* message);

}  // namespace bus
}  // namespace phonehost

#endif
