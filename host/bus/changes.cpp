// Store changes on the bus: what every set, removal, save, power cycle and factory reset of the
// shared store posts to the watchers, on the wire and as `phonesetting watch` shows it.
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include <string>

#include "host/bus/internal.h"
#include "host/phonehost.h"

namespace phonehost {
namespace bus {

std::string EncodeChange(const StoreChange& change) {
  const bool cut = change.value.size() > kMaxChangeValue;
  WireChangeHeader header{};
  header.magic = kWireChangeMagic;
  header.version = kWireChangeVersion;
  header.kind = static_cast<uint32_t>(change.kind);
  header.section = change.section;
  header.item = change.item;
  header.value_length = static_cast<uint32_t>(cut ? kMaxChangeValue : change.value.size());
  header.truncated = (cut || change.truncated) ? 1 : 0;
  std::string datagram(reinterpret_cast<const char*>(&header), sizeof header);
  datagram.append(change.value, 0, header.value_length);
  return datagram;
}

bool DecodeChange(const void* data, size_t size, StoreChange* change) {
  if (data == nullptr || size < sizeof(WireChangeHeader)) return false;
  WireChangeHeader header;
  memcpy(&header, data, sizeof header);
  if (header.magic != kWireChangeMagic || header.version != kWireChangeVersion ||
      header.kind > static_cast<uint32_t>(StoreChange::Kind::kRelay) ||
      header.truncated > 1 || header.value_length > kMaxChangeValue ||
      size != sizeof header + header.value_length)
    return false;
  change->kind = static_cast<StoreChange::Kind>(header.kind);
  change->section = header.section;
  change->item = header.item;
  change->value.assign(static_cast<const char*>(data) + sizeof header, header.value_length);
  change->truncated = header.truncated == 1;
  return true;
}

}  // namespace bus

namespace {

// Control characters and the backslash as \xHH, so that a value cannot forge a line.
std::string Escaped(const std::string& text) {
  std::string line;
  for (unsigned char c : text) {
    if (c < 0x20 || c == 0x7f || c == '\\') {
      char escaped[5];
      snprintf(escaped, sizeof escaped, "\\x%02x", c);
      line += escaped;
    } else {
      line += static_cast<char>(c);
    }
  }
  return line;
}

}  // namespace

std::string FormatStoreChange(const StoreChange& change) {
  const std::string where = std::to_string(change.section);
  switch (change.kind) {
    case StoreChange::Kind::kSet: {
      std::string line = "set " + where + " " + std::to_string(change.item) + " ";
      line += Escaped(change.value);
      if (change.truncated) line += " (cut at " + std::to_string(kMaxChangeValue) + " bytes)";
      return line;
    }
    case StoreChange::Kind::kRemoved:
      return "removed " + where + " " + std::to_string(change.item);
    case StoreChange::Kind::kSaved:
      return "saved " + where;
    case StoreChange::Kind::kPowerCycle:
      return "power cycle";
    case StoreChange::Kind::kFactoryReset:
      return "factory reset";
    case StoreChange::Kind::kRecordSet:
      return "record set " + Escaped(change.value) + " " + where;
    case StoreChange::Kind::kRecordRemoved:
      return "record removed " + Escaped(change.value) + " " + where;
    case StoreChange::Kind::kRelay:
      return "relay " + where + " driven " + std::to_string(change.item);
  }
  return "";
}

// Only a store on disk is shared; an in-memory store's changes concern no other process.
void PostStoreChange(const StoreChange& change) {
  const std::string base = DataDir();
  if (base.empty()) return;
  const std::string directory = base + "/bus";
  // Ask the file system before building the datagram: most sets happen with nobody watching.
  if (access(directory.c_str(), F_OK) != 0) return;
  const std::string datagram = bus::EncodeChange(change);
  bus::SendDatagramToWatchers(directory, datagram.data(), datagram.size());
}

}  // namespace phonehost
