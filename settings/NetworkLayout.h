// Layout checks of the network records shared with the device's callers: a field that drifts
// fails the build.
#ifndef SETTINGS_NETWORKLAYOUT_H
#define SETTINGS_NETWORKLAYOUT_H

#include <stddef.h>

#include "settings/NetworkSetting.h"

// Pins the byte layout of the network records at compile time, so including the header is the
// whole check and it adds no run-time code. One macro fixes a record's total size, the other a
// field's offset and width; the size check catches drift in stretches that have no field check.
// Both macros are undefined at the end and cannot leak into includers. The field macro leaves off
// its last semicolon, which the line using it supplies.
#define PS_NET_FIELD(record, field, offset, width)                                        \
  static_assert(offsetof(record, field) == (offset), #record "." #field " at " #offset); \
  static_assert(sizeof(record::field) == (width), #record "." #field " is " #width " bytes")
#define PS_NET_SIZE(record, size) static_assert(sizeof(record) == (size), #record " is " #size " bytes")

PS_NET_SIZE(PPPOE_STR, 128);
PS_NET_FIELD(PPPOE_STR, text_16, 0, 64);
PS_NET_FIELD(PPPOE_STR, text_17, 64, 64);

// Three 12-byte types and five 48-byte addresses: 36 + 240 = 276, so there is no padding.
PS_NET_SIZE(LAN_STR, 276);
PS_NET_FIELD(LAN_STR, type, 0, 12);
PS_NET_FIELD(LAN_STR, type_7, 12, 12);
PS_NET_FIELD(LAN_STR, type_8, 24, 12);
PS_NET_FIELD(LAN_STR, ip, 36, 48);
PS_NET_FIELD(LAN_STR, subnet_mask, 84, 48);
PS_NET_FIELD(LAN_STR, gateway, 132, 48);
PS_NET_FIELD(LAN_STR, primary_dns, 180, 48);
PS_NET_FIELD(LAN_STR, secondary_dns, 228, 48);

// The addresses are 64 bytes wide here but 48 in LAN_STR, so the two records cannot be copied over
// each other.
PS_NET_SIZE(LAN_DATA, 336);
PS_NET_FIELD(LAN_DATA, status, 8, 4);
PS_NET_FIELD(LAN_DATA, reserved_12, 12, 4);
PS_NET_FIELD(LAN_DATA, ip, 16, 64);
PS_NET_FIELD(LAN_DATA, subnet_mask, 80, 64);
PS_NET_FIELD(LAN_DATA, gateway, 144, 64);
PS_NET_FIELD(LAN_DATA, primary_dns, 208, 64);
PS_NET_FIELD(LAN_DATA, secondary_dns, 272, 64);

PS_NET_SIZE(NETWORK_PC_STR, 216);
PS_NET_FIELD(NETWORK_PC_STR, text_32, 0, 12);
PS_NET_FIELD(NETWORK_PC_STR, text_35, 12, 12);
PS_NET_FIELD(NETWORK_PC_STR, text_33, 24, 48);
PS_NET_FIELD(NETWORK_PC_STR, text_34, 72, 48);
PS_NET_FIELD(NETWORK_PC_STR, text_36, 120, 48);
PS_NET_FIELD(NETWORK_PC_STR, text_37, 168, 48);

// Only the ends are pinned: 72 - 2 * 12 leaves 48 bytes for the fields between them.
PS_NET_SIZE(VLAN_STR, 72);
PS_NET_FIELD(VLAN_STR, text_128, 0, 12);
PS_NET_FIELD(VLAN_STR, text_133, 60, 12);

// Bytes 12 to 23 have no field check; only the total size covers them.
PS_NET_SIZE(WEBSERVER_STR_EX, 60);
PS_NET_FIELD(WEBSERVER_STR_EX, text_323, 0, 12);
PS_NET_FIELD(WEBSERVER_STR_EX, text_144, 24, 12);
PS_NET_FIELD(WEBSERVER_STR_EX, text_145, 36, 12);
PS_NET_FIELD(WEBSERVER_STR_EX, text_146, 48, 12);

PS_NET_SIZE(IEEE8021X_STR, 140);
PS_NET_FIELD(IEEE8021X_STR, text_64, 0, 12);
PS_NET_FIELD(IEEE8021X_STR, text_65, 12, 64);
PS_NET_FIELD(IEEE8021X_STR, text_66, 76, 64);

PS_NET_SIZE(VPN_STR, 64);

// The first 12 bytes are covered by the size alone; 12 + 4 * 64 = 268 is where the reserved gap
// starts.
PS_NET_SIZE(STATUS_GENERAL_STR, 408);
PS_NET_FIELD(STATUS_GENERAL_STR, model, 12, 64);
PS_NET_FIELD(STATUS_GENERAL_STR, firmware_version, 76, 64);
PS_NET_FIELD(STATUS_GENERAL_STR, text_3, 140, 64);
PS_NET_FIELD(STATUS_GENERAL_STR, text_4, 204, 64);
PS_NET_FIELD(STATUS_GENERAL_STR, reserved_268, 268, 12);
PS_NET_FIELD(STATUS_GENERAL_STR, text_7, 280, 64);
PS_NET_FIELD(STATUS_GENERAL_STR, text_8, 344, 64);

#undef PS_NET_FIELD
#undef PS_NET_SIZE

#endif
