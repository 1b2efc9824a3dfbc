// The host's device API (the service behind platform/devctrl.h): what the relays were driven to.
#ifndef HOST_DEVCTRL_H
#define HOST_DEVCTRL_H

namespace phonehost {

// Last level driven on each relay by devctrl_set_relay, -1 when never driven.
int RelayLevel(int relay);
void ResetRelays();

}  // namespace phonehost

#endif
