// Item tables shared by the library, which runs them, and the tool, which builds its views
// of the records from them (not installed).
#ifndef SETTINGS_TABLES_NETWORK_TABLES_H
#define SETTINGS_TABLES_NETWORK_TABLES_H

#include "settings/tables/ArgumentRows.h"
#include "settings/tables/Binding.h"
#include "settings/NetworkSetting.h"

namespace ps::tables::network {

// Rows address a setting by section and item, so 17/1 means item 1 of this section. The setters
// here that write section 17 all end with a save of it, and all but the VLAN one then announce the
// change.
constexpr int kNetwork = 17;
// Only the web server record reaches into this section, for item 323. The preferences tables
// declare the same number in their own namespace, so both headers can be included together, but
// the two values have to stay equal.
constexpr int kPreferences = 26;
// Items 21 to 25 are the live counterparts of the configured addresses at 17/2 to 17/6, and item
// 19 is the live network status. No table here saves this section.
constexpr int kStatus = 29;
// Written only by kSetPhoneStatus, and with a different numbering from the status section: the
// model is 29/1 but 49/2, and text_4 is 29/4 but 49/1.
constexpr int kModelOptions = 49;

// Status-changed kinds.
constexpr int kNetworkStatusKind = 0;

// The number in a field name is its item, so text_16 is 17/16. The connection type is not read
// here although the setter writes it: reading an account and writing it back unchanged still
// leaves 17/1 at "1".
constexpr ps::Row kGetPPPoEData[] = {
    PS_GET_TEXT(network, PPPOE_STR, text_16, kNetwork, 16, 64, ""),
    PS_GET_TEXT(network, PPPOE_STR, text_17, kNetwork, 17, 64, ""),
};
// A PPPoE account also switches the connection type (17/1) to PPPoE.
constexpr ps::Row kSetPPPoEData[] = {
    PS_SET_TEXT(cfg, PPPOE_STR, text_16, kNetwork, 16),
    PS_SET_TEXT(cfg, PPPOE_STR, text_17, kNetwork, 17),
    PS_SET_CONST_TEXT(cfg, kNetwork, 1, "1"),
    PS_SAVE(kNetwork),
    PS_CHANGED(kNetwork),
};

// The type comes from 17/1, the item kSetPPPoEData overwrites, so after a PPPoE account is set
// this getter returns "1" there. Each field must keep the same item here and in kSetLanData, or
// reading the record and writing it back would move values between items.
constexpr ps::Row kGetLanData[] = {
    PS_GET_TEXT(cfg, LAN_STR, type, kNetwork, 1, 12, ""),
    PS_GET_TEXT(cfg, LAN_STR, type_7, kNetwork, 7, 12, ""),
    PS_GET_TEXT(cfg, LAN_STR, type_8, kNetwork, 8, 12, ""),
    PS_GET_TEXT(cfg, LAN_STR, ip, kNetwork, 2, 48, ""),
    PS_GET_TEXT(cfg, LAN_STR, subnet_mask, kNetwork, 3, 48, ""),
    PS_GET_TEXT(cfg, LAN_STR, gateway, kNetwork, 4, 48, ""),
    PS_GET_TEXT(cfg, LAN_STR, primary_dns, kNetwork, 5, 48, ""),
    PS_GET_TEXT(cfg, LAN_STR, secondary_dns, kNetwork, 6, 48, ""),
};
// The same record over the live addresses; the types stay the configured ones.
constexpr ps::Row kGetLanStatus[] = {
    PS_GET_TEXT(cfg, LAN_STR, type, kNetwork, 1, 12, ""),
    PS_GET_TEXT(cfg, LAN_STR, type_7, kNetwork, 7, 12, ""),
    PS_GET_TEXT(cfg, LAN_STR, type_8, kNetwork, 8, 12, ""),
    PS_GET_TEXT(cfg, LAN_STR, ip, kStatus, 21, 48, ""),
    PS_GET_TEXT(cfg, LAN_STR, subnet_mask, kStatus, 22, 48, ""),
    PS_GET_TEXT(cfg, LAN_STR, gateway, kStatus, 23, 48, ""),
    PS_GET_TEXT(cfg, LAN_STR, primary_dns, kStatus, 24, 48, ""),
    PS_GET_TEXT(cfg, LAN_STR, secondary_dns, kStatus, 25, 48, ""),
};
// Trace lines come between the save and the broadcast, so the broadcast is a table of its own.
constexpr ps::Row kSetLanData[] = {
    PS_SET_TEXT(cfg, LAN_STR, type, kNetwork, 1),
    PS_SET_TEXT(cfg, LAN_STR, type_7, kNetwork, 7),
    PS_SET_TEXT(cfg, LAN_STR, type_8, kNetwork, 8),
    PS_SET_TEXT(cfg, LAN_STR, ip, kNetwork, 2),
    PS_SET_TEXT(cfg, LAN_STR, subnet_mask, kNetwork, 3),
    PS_SET_TEXT(cfg, LAN_STR, gateway, kNetwork, 4),
    PS_SET_TEXT(cfg, LAN_STR, primary_dns, kNetwork, 5),
    PS_SET_TEXT(cfg, LAN_STR, secondary_dns, kNetwork, 6),
    PS_SAVE(kNetwork),
};
// Has to run after kSetLanData, whose last row is the save; run earlier, it would announce
// addresses that are not saved yet. Running kSetLanData alone stores the values without announcing
// them.
constexpr ps::Row kSetLanDataTail[] = {
    PS_CHANGED(kNetwork),
};

// Live values: never saved.
constexpr ps::Row kSetLanStatus[] = {
    PS_SET_INT(LAN_DATA, status, kStatus, 19),
    PS_SET_TEXT(cfg, LAN_DATA, ip, kStatus, 21),
    PS_SET_TEXT(cfg, LAN_DATA, subnet_mask, kStatus, 22),
    PS_SET_TEXT(cfg, LAN_DATA, gateway, kStatus, 23),
    PS_SET_TEXT(cfg, LAN_DATA, primary_dns, kStatus, 24),
    PS_SET_TEXT(cfg, LAN_DATA, secondary_dns, kStatus, 25),
    PS_BROADCAST(ps::kStatusChanged, kNetworkStatusKind),
};
// Status 3: acquiring an address.
constexpr ps::Row kSetInitLocalIp[] = {
    PS_SET_CONST_TEXT(cfg, kStatus, 21, "Obtaining IP address..."),
    PS_SET_CONST_INT(kStatus, 19, 3),
    PS_BROADCAST(ps::kStatusChanged, kNetworkStatusKind),
};
// The kind is the operation's argument.
constexpr ps::Row kSendStatusChangeMsg[] = {
    PS_BROADCAST(ps::kStatusChanged, ps::kPassedSection),
};

// The getter reads in item order, the record holds 35 before 33.
constexpr ps::Row kGetRouterData[] = {
    PS_GET_TEXT(cfg, NETWORK_PC_STR, text_32, kNetwork, 32, 12, ""),
    PS_GET_TEXT(cfg, NETWORK_PC_STR, text_33, kNetwork, 33, 48, ""),
    PS_GET_TEXT(cfg, NETWORK_PC_STR, text_34, kNetwork, 34, 48, ""),
    PS_GET_TEXT(cfg, NETWORK_PC_STR, text_35, kNetwork, 35, 12, ""),
    PS_GET_TEXT(cfg, NETWORK_PC_STR, text_36, kNetwork, 36, 48, ""),
    PS_GET_TEXT(cfg, NETWORK_PC_STR, text_37, kNetwork, 37, 48, ""),
};
// All six items are written before the one save, and the notice comes last, so a listener that
// reads the section again on the notice finds the complete new set. Rows bind by field name, so
// the record's own field order does not matter.
constexpr ps::Row kSetRouterData[] = {
    PS_SET_TEXT(network, NETWORK_PC_STR, text_32, kNetwork, 32),
    PS_SET_TEXT(network, NETWORK_PC_STR, text_33, kNetwork, 33),
    PS_SET_TEXT(network, NETWORK_PC_STR, text_34, kNetwork, 34),
    PS_SET_TEXT(network, NETWORK_PC_STR, text_35, kNetwork, 35),
    PS_SET_TEXT(network, NETWORK_PC_STR, text_36, kNetwork, 36),
    PS_SET_TEXT(network, NETWORK_PC_STR, text_37, kNetwork, 37),
    PS_SAVE(kNetwork),
    PS_CHANGED(kNetwork),
};

// Named in PS_NETWORK_TABLE_RECORDS, as the router and web server tables are, so the table is the
// whole operation: a further step must become a row, or the record must leave that list.
constexpr ps::Row kGetVlanData[] = {
    PS_GET_TEXT(network, VLAN_STR, text_128, kNetwork, 128, 12, ""),
    PS_GET_TEXT(network, VLAN_STR, text_129, kNetwork, 129, 12, ""),
    PS_GET_TEXT(network, VLAN_STR, text_130, kNetwork, 130, 12, ""),
    PS_GET_TEXT(network, VLAN_STR, text_131, kNetwork, 131, 12, ""),
    PS_GET_TEXT(network, VLAN_STR, text_132, kNetwork, 132, 12, ""),
    PS_GET_TEXT(network, VLAN_STR, text_133, kNetwork, 133, 12, ""),
};
// Saved, but no broadcast.
constexpr ps::Row kSetVlanData[] = {
    PS_SET_TEXT(network, VLAN_STR, text_128, kNetwork, 128),
    PS_SET_TEXT(network, VLAN_STR, text_129, kNetwork, 129),
    PS_SET_TEXT(network, VLAN_STR, text_130, kNetwork, 130),
    PS_SET_TEXT(network, VLAN_STR, text_131, kNetwork, 131),
    PS_SET_TEXT(network, VLAN_STR, text_132, kNetwork, 132),
    PS_SET_TEXT(network, VLAN_STR, text_133, kNetwork, 133),
    PS_SAVE(kNetwork),
};

// The field name gives the item but not the section: text_323 is 26/323, while text_144 to
// text_146 are 17/144 to 17/146. Only 26/323 falls back to "1"; the other three fall back to an
// empty text.
constexpr ps::Row kGetWebServerData[] = {
    PS_GET_TEXT(setting, WEBSERVER_STR_EX, text_323, kPreferences, 323, 12, "1"),
    PS_GET_TEXT(network, WEBSERVER_STR_EX, text_144, kNetwork, 144, 12, ""),
    PS_GET_TEXT(network, WEBSERVER_STR_EX, text_145, kNetwork, 145, 12, ""),
    PS_GET_TEXT(network, WEBSERVER_STR_EX, text_146, kNetwork, 146, 12, ""),
};
// Both sections are saved; only the network service is told.
constexpr ps::Row kSetWebServerData[] = {
    PS_SET_TEXT(setting, WEBSERVER_STR_EX, text_323, kPreferences, 323),
    PS_SAVE(kPreferences),
    PS_SET_TEXT(network, WEBSERVER_STR_EX, text_144, kNetwork, 144),
    PS_SET_TEXT(network, WEBSERVER_STR_EX, text_145, kNetwork, 145),
    PS_SET_TEXT(network, WEBSERVER_STR_EX, text_146, kNetwork, 146),
    PS_SAVE(kNetwork),
    PS_CHANGED(kNetwork),
};

// The first item is a short value with a limit of 12, the other two allow 64. This record is not
// in PS_NETWORK_TABLE_RECORDS, so that list does not generate its operations.
constexpr ps::Row kGet8021XData[] = {
    PS_GET_TEXT(network, IEEE8021X_STR, text_64, kNetwork, 64, 12, ""),
    PS_GET_TEXT(network, IEEE8021X_STR, text_65, kNetwork, 65, 64, ""),
    PS_GET_TEXT(network, IEEE8021X_STR, text_66, kNetwork, 66, 64, ""),
};
// Save comes before the notice, so whoever reacts to the change reads stored values. All three
// items are written on each run, so a caller changing one should start from a record filled by the
// getter.
constexpr ps::Row kSet8021XData[] = {
    PS_SET_TEXT(network, IEEE8021X_STR, text_64, kNetwork, 64),
    PS_SET_TEXT(network, IEEE8021X_STR, text_65, kNetwork, 65),
    PS_SET_TEXT(network, IEEE8021X_STR, text_66, kNetwork, 66),
    PS_SAVE(kNetwork),
    PS_CHANGED(kNetwork),
};

// A record of one field, bound to 17/147.
constexpr ps::Row kGetVpnData[] = {
    PS_GET_TEXT(network, VPN_STR, text_147, kNetwork, 147, 64, ""),
};
// Even for this single item, the save and the notice name the whole section 17, so listeners are
// not told which item changed.
constexpr ps::Row kSetVpnData[] = {
    PS_SET_TEXT(network, VPN_STR, text_147, kNetwork, 147),
    PS_SAVE(kNetwork),
    PS_CHANGED(kNetwork),
};

// Items 5 and 6 are skipped, so the rows cannot be replaced by a run of consecutive numbers. The
// copies the setter puts in section 49 are not read back here.
constexpr ps::Row kGetPhoneStatus[] = {
    PS_GET_TEXT(cfg, STATUS_GENERAL_STR, model, kStatus, 1, 64, ""),
    PS_GET_TEXT(cfg, STATUS_GENERAL_STR, firmware_version, kStatus, 2, 64, ""),
    PS_GET_TEXT(cfg, STATUS_GENERAL_STR, text_3, kStatus, 3, 64, ""),
    PS_GET_TEXT(cfg, STATUS_GENERAL_STR, text_4, kStatus, 4, 64, ""),
    PS_GET_TEXT(cfg, STATUS_GENERAL_STR, text_7, kStatus, 7, 64, ""),
    PS_GET_TEXT(cfg, STATUS_GENERAL_STR, text_8, kStatus, 8, 64, ""),
};
// Live values only: nothing is saved and nobody is told. The last row writes the name.
constexpr ps::Row kSetPhoneStatus[] = {
    PS_SET_TEXT(cfg, STATUS_GENERAL_STR, model, kStatus, 1),
    PS_SET_TEXT(cfg, STATUS_GENERAL_STR, firmware_version, kStatus, 2),
    PS_SET_TEXT(cfg, STATUS_GENERAL_STR, text_3, kStatus, 3),
    PS_SET_TEXT(cfg, STATUS_GENERAL_STR, text_4, kStatus, 4),
    PS_SET_TEXT(cfg, STATUS_GENERAL_STR, text_7, kStatus, 7),
    PS_SET_TEXT(cfg, STATUS_GENERAL_STR, text_8, kStatus, 8),
    PS_SET_TEXT(cfg, STATUS_GENERAL_STR, model, kModelOptions, 2),
    PS_SET_TEXT(cfg, STATUS_GENERAL_STR, text_4, kModelOptions, 1),
    PS_SET_ARG_TEXT(cfg, kModelOptions, 3),
};

constexpr ps::Row kGetLocalIp[] = {PS_GET_ONE_TEXT(cfg, kStatus, 21, 48, "0.0.0.0")};
// The same item as subnet_mask in kGetLanStatus. Its fallback is empty, unlike the local address,
// so callers must accept an empty mask.
constexpr ps::Row kGetSubnetMask[] = {PS_GET_ONE_TEXT(cfg, kStatus, 22, 48, "")};
// No setter in these tables writes 29/16. The usual text form, six hex pairs with separators,
// takes 17 characters and fits the limit of 24.
constexpr ps::Row kGetMac[] = {PS_GET_ONE_TEXT(cfg, kStatus, 16, 24, "")};
// Reads the item that kSetPhoneStatus fills from firmware_version, with the same limit of 64 as
// the record's getter.
constexpr ps::Row kGetFirmwareVer[] = {PS_GET_ONE_TEXT(cfg, kStatus, 2, 64, "")};
// Read as text although kSetLanStatus and kSetInitLocalIp write the item as an integer, so a
// caller has to convert it before comparing it with a number such as 3.
constexpr ps::Row kGetNetworkStatus[] = {PS_GET_ONE_TEXT(cfg, kStatus, 19, 12, "")};
// This is 29/64, not the 26/64 that belongs to the SNTP settings record; the item numbers match
// but the sections differ.
constexpr ps::Row kGetSntpStatus[] = {PS_GET_ONE_TEXT(cfg, kStatus, 64, 12, "")};
// Separate from the configured type at 17/1: kSetPPPoEData changes that one and leaves 29/96 as it
// was.
constexpr ps::Row kGetNetConnectType[] = {PS_GET_ONE_TEXT(cfg, kStatus, 96, 12, "")};

}  // namespace ps::tables::network

// Records of CNetworkSetting whose getter and setter are their tables alone: the library
// defines the two operations (PS_TABLE_RECORD_OPERATIONS), the tool shows the record as
// `VERB show|set` with this help line (CLI_TABLE_RECORD). One line a record:
//   X(class, verb, help line, record, getter, setter, getter's rows, setter's rows)
#define PS_NETWORK_TABLE_RECORDS(X)                                                         \
  X(CNetworkSetting, "router", "router (PC port) settings", NETWORK_PC_STR, GetRouterData,   \
    SetRouterData, kGetRouterData, kSetRouterData)                                         \
  X(CNetworkSetting, "vlan", "VLAN settings (saved without telling the network service)",  \
    VLAN_STR, GetVlanData, SetVlanData, kGetVlanData, kSetVlanData)                        \
  X(CNetworkSetting, "webserver", "web server settings", WEBSERVER_STR_EX, GetWebServerData, \
    SetWebServerData, kGetWebServerData, kSetWebServerData)

#endif
