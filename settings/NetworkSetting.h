// CNetworkSetting: LAN, PPPoE, router, VLAN, web server, 802.1X and VPN settings (section 17,
// one web server item in 26), and the live network and device status (sections 29 and 49,
// never saved).
#ifndef SETTINGS_NETWORKSETTING_H
#define SETTINGS_NETWORKSETTING_H

#include <stdint.h>

#include "frame/Export.h"

// The PPPoE account: user name and password (section 17, items 16 and 17).
typedef struct PPPOE_STR {
  char text_16[64];
  char text_17[64];  // a credential: never logged
} PPPOE_STR;

// Configured addresses (GetLanData, SetLanData) or live ones (GetLanStatus: section 29).
typedef struct LAN_STR {
  char type[12];
  char type_7[12];
  char type_8[12];
  char ip[48];
  char subnet_mask[48];
  char gateway[48];
  char primary_dns[48];
  char secondary_dns[48];
} LAN_STR;

// The live status handed to SetLanStatus; the reserved fields belong to its callers.
typedef struct LAN_DATA {
  int32_t reserved_0;
  int32_t reserved_4;
  int32_t status;
  int32_t reserved_12;
  char ip[64];
  char subnet_mask[64];
  char gateway[64];
  char primary_dns[64];
  char secondary_dns[64];
} LAN_DATA;

// Router (PC port) settings, section 17 items 32 to 37.
typedef struct NETWORK_PC_STR {
  char text_32[12];
  char text_35[12];
  char text_33[48];
  char text_34[48];
  char text_36[48];
  char text_37[48];
} NETWORK_PC_STR;

// VLAN settings, section 17 items 128 to 133.
typedef struct VLAN_STR {
  char text_128[12];
  char text_129[12];
  char text_130[12];
  char text_131[12];
  char text_132[12];
  char text_133[12];
} VLAN_STR;

// Web server settings: section 26 item 323 and section 17 items 144 to 146.
typedef struct WEBSERVER_STR_EX {
  char text_323[12];  // section 26
  char reserved_12[12];
  char text_144[12];
  char text_145[12];
  char text_146[12];
} WEBSERVER_STR_EX;

// 802.1X settings, section 17 items 64 to 66.
typedef struct IEEE8021X_STR {
  char text_64[12];
  char text_65[64];
  char text_66[64];  // a credential: never logged
} IEEE8021X_STR;

// The VPN setting, section 17 item 147.
typedef struct VPN_STR {
  char text_147[64];  // a credential: never logged
} VPN_STR;

// Device status (section 29).
typedef struct STATUS_GENERAL_STR {
  char reserved_0[12];
  char model[64];
  char firmware_version[64];
  char text_3[64];
  char text_4[64];
  char reserved_268[12];
  char text_7[64];
  char text_8[64];
} STATUS_GENERAL_STR;

// Network settings and live status, on the caller's thread without a lock. Setters of section
// 17 save it once and broadcast (1, 17, 0) unless said otherwise.
class PS_EXPORT CNetworkSetting {
 public:
  // The process-wide object, made while the library loads; GetInstance answers it (a fresh
  // one after ReleaseInstance destroyed it). Neither locks: callers do not race them.
  static CNetworkSetting* instance;
  static CNetworkSetting* GetInstance();
  static void ReleaseInstance();

  CNetworkSetting() = default;
  virtual ~CNetworkSetting();

  // The host's control messages need nothing from this class: always 0.
  int OnCtrlMessage(unsigned int message, unsigned int param1, unsigned int param2, void* data);

  // Every operation taking a pointer gives -1 (one error line) when it is null, else 0 unless
  // said otherwise.
  int GetPPPoEData(PPPOE_STR* data);
  // Also sets item 17/1 (the connection type) to "1".
  int SetPPPoEData(PPPOE_STR* data);
  // Configured addresses and types, items 1, 7, 8, 2..6 of section 17.
  int GetLanData(LAN_STR* data);
  // The live addresses of section 29 with the configured types of section 17.
  int GetLanStatus(LAN_STR* data);
  // Writes the eight items GetLanData reads, saves 17, logs the trace lines, then broadcasts.
  int SetLanData(LAN_STR* data);
  // Live status, not saved; returns the status-changed broadcast's result.
  int SetLanStatus(LAN_DATA* data);
  // Marks the start of address acquisition; returns the status-changed broadcast's result.
  int SetInitLocalIp();
  // ipc_broadcast(2, kind, 0, null, 0); returns its result.
  int SendStatusChangeMsg(int kind);
  // Router settings, section 17 items 32 to 37; the setter saves and broadcasts.
  int GetRouterData(NETWORK_PC_STR* data);
  int SetRouterData(NETWORK_PC_STR* data);
  // VLAN settings, section 17 items 128 to 133.
  int GetVlanData(VLAN_STR* data);
  // Saved without a broadcast.
  int SetVlanData(VLAN_STR* data);
  // Web server settings: section 26 item 323, section 17 items 144 to 146.
  int GetWebServerData(WEBSERVER_STR_EX* data);
  // Saves sections 26 and 17, broadcasts only 17.
  int SetWebServerData(WEBSERVER_STR_EX* data);
  // 802.1X (items 64..66) and VPN (item 147) settings; the setters save and broadcast.
  int Get8021XData(IEEE8021X_STR* data);
  int Set8021XData(IEEE8021X_STR* data);
  int GetVpnData(VPN_STR* data);
  int SetVpnData(VPN_STR* data);
  // The device status, section 29 items 1, 2, 3, 4, 7, 8.
  int GetPhoneStatus(STATUS_GENERAL_STR* data);
  // Writes the device status and the model options (section 49) from it and from `name`;
  // nothing saved, no broadcast. -1 when either pointer is null.
  int SetPhoneStatus(char* name, STATUS_GENERAL_STR* data);

  // Single live values; `buffer` must hold at least the limit of its item.
  int GetLocalIp(char* buffer);         // 48 bytes
  int GetSubnetMask(char* buffer);      // 48 bytes
  int GetMac(char* buffer);             // 24 bytes
  int GetFirmwareVer(char* buffer);     // 64 bytes
  int GetNetworkStatus(char* buffer);   // 12 bytes
  int GetSntpStatus(char* buffer);      // 12 bytes
  int GetNetConnectType(char* buffer);  // 12 bytes
};

#endif
