// Device controls of the embedded host: the MAC address and the relay outputs.
#include <dirent.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "common/Text.h"
#include "host/journal.h"
#include "host/phonehost.h"
#include "host/runtime/internal.h"
#include "platform/devctrl.h"
#include "platform/runtime.h"

namespace phonehost {
namespace {

constexpr int kRelayCount = 16;
constexpr size_t kMacBufferSize = 512;
constexpr const char* kRelayRecordKind = kRelayLevelKind;
// Locally administered, unicast: never a real vendor's address.
constexpr const char* kFallbackMac = "02:00:00:00:00:01";

std::mutex g_relay_mutex;
// The MAC a test or the tool fixed; empty when none is.
std::mutex g_mac_mutex;
std::string g_fixed_mac;
int g_relay_levels[kRelayCount] = {-1, -1, -1, -1, -1, -1, -1, -1,
                                   -1, -1, -1, -1, -1, -1, -1, -1};

bool IsHex(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// "xx:xx:xx:xx:xx:xx" in either case becomes lower case; false for anything else.
bool NormaliseMac(std::string text, std::string* mac) {
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  if (text.size() != 17) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    const bool separator = i % 3 == 2;
    if (separator ? text[i] != ':' : !IsHex(text[i])) return false;
  }
  std::transform(text.begin(), text.end(), text.begin(),
                 [](char c) { return static_cast<char>(tolower(static_cast<unsigned char>(c))); });
  *mac = text;
  return true;
}

// The first interface (by name) other than loopback that has a real address.
bool InterfaceMac(std::string* mac) {
  DIR* listing = opendir("/sys/class/net");
  if (listing == nullptr) return false;
  std::vector<std::string> names;
  while (const dirent* entry = readdir(listing)) {
    if (entry->d_name[0] != '.' && strcmp(entry->d_name, "lo") != 0) names.push_back(entry->d_name);
  }
  closedir(listing);
  std::sort(names.begin(), names.end());
  for (const auto& name : names) {
    std::ifstream file("/sys/class/net/" + name + "/address");
    std::string line;
    if (!std::getline(file, line)) continue;
    std::string candidate;
    if (NormaliseMac(line, &candidate) && candidate != "00:00:00:00:00:00") {
      *mac = candidate;
      return true;
    }
  }
  return false;
}

}  // namespace

// The store's record is the level shared by every process (the last drive anywhere wins);
// this process's own table answers when the store holds none.
int RelayLevel(int relay) {
  if (relay < 0 || relay >= kRelayCount) return -1;
  EnsureInitialized();
  for (const auto& record : ListRecords(kRelayRecordKind)) {
    if (record.first != relay) continue;
    if (record.second == "0") return 0;
    if (record.second == "1") return 1;
  }
  std::lock_guard<std::mutex> lock(g_relay_mutex);
  return g_relay_levels[relay];
}

int SetDeviceMac(const std::string& mac) {
  std::string normalised;
  if (!mac.empty() && !NormaliseMac(mac, &normalised)) return -1;
  std::lock_guard<std::mutex> lock(g_mac_mutex);
  g_fixed_mac = normalised;
  return 0;
}

void ResetRelays() {
  {
    std::lock_guard<std::mutex> lock(g_relay_mutex);
    std::fill(std::begin(g_relay_levels), std::end(g_relay_levels), -1);
  }
  EnsureInitialized();
  for (const auto& record : ListRecords(kRelayRecordKind))
    DeleteRecord(kRelayRecordKind, record.first);
}

}  // namespace phonehost

extern "C" {

int devctrl_get_mac(char* buffer) {
  if (phonehost::JournalOn()) phonehost::JournalRecord("devctrl_get_mac", {});
  if (buffer == nullptr) {
    phonehost::HostLogError("devctrl_get_mac failed, the buffer is NULL.");
    return -1;
  }
  std::string mac;
  {
    std::lock_guard<std::mutex> lock(phonehost::g_mac_mutex);
    mac = phonehost::g_fixed_mac;
  }
  const char* configured = getenv("PHONESETTING_MAC");
  if (mac.empty() && configured != nullptr && configured[0] != '\0' &&
      !phonehost::NormaliseMac(configured, &mac)) {
    phonehost::HostLogError(
        "devctrl_get_mac: PHONESETTING_MAC \"%.32s\" is not a MAC address, ignored.", configured);
  }
  if (mac.empty() && !phonehost::InterfaceMac(&mac)) mac = phonehost::kFallbackMac;
  ps::text::CopyBounded(buffer, phonehost::kMacBufferSize, mac);
  return 0;
}

int devctrl_set_relay(int relay, int level) {
  if (phonehost::JournalOn())
    phonehost::JournalRecord("devctrl_set_relay", {std::to_string(relay), std::to_string(level)});
  if (relay < 0 || relay >= phonehost::kRelayCount) {
    phonehost::HostLogError("devctrl_set_relay failed, invalid relay %d.", relay);
    return -1;
  }
  if (level != 0 && level != 1) {
    phonehost::HostLogError("devctrl_set_relay failed, invalid level %d for relay %d.", level,
                            relay);
    return -1;
  }
  {
    std::lock_guard<std::mutex> lock(phonehost::g_relay_mutex);
    phonehost::g_relay_levels[relay] = level;
  }
  // Mirrored into the store so that other processes (the CLI's relay status) see it.
  phonehost::EnsureInitialized();
  if (phonehost::PutRecord(phonehost::kRelayRecordKind, relay, std::to_string(level)) != 0)
    phonehost::HostLogError(
        "devctrl_set_relay: relay %d driven to %d, but its level was not stored.", relay, level);
  phonehost::PostStoreChange({phonehost::StoreChange::Kind::kRelay, relay, level, "", false});
  return 0;
}

}  // extern "C"
