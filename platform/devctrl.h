// Device controls: the MAC address and the relay outputs.
// Implemented by host/devctrl.cpp.
#ifndef PLATFORM_DEVCTRL_H
#define PLATFORM_DEVCTRL_H

#ifdef __cplusplus
extern "C" {
#endif

// Fills a 512-byte buffer with "xx:xx:xx:xx:xx:xx". 0 on success.
int devctrl_get_mac(char* buffer);
// Drives relay `relay` to `level` (1 or 0). 0 on success.
int devctrl_set_relay(int relay, int level);

#ifdef __cplusplus
}
#endif

#endif
