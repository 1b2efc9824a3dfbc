// The host's device API (the service behind platform/devctrl.h): what the relays were driven to,
// and the device's MAC address.
#ifndef HOST_DEVCTRL_H
#define HOST_DEVCTRL_H

#include <string>

namespace phonehost {

// The record kind that keeps each relay's driven level: the hardware's state, not a setting.
constexpr const char kRelayLevelKind[] = "relay_level";

// Last level driven on each relay by devctrl_set_relay, -1 when never driven.
int RelayLevel(int relay);
void ResetRelays();

// Fixes the MAC address devctrl_get_mac reports ("xx:xx:xx:xx:xx:xx", either case); "" goes
// back to PHONESETTING_MAC, else the first network interface's. -1 for a malformed text.
int SetDeviceMac(const std::string& mac);

}  // namespace phonehost

#endif
