// CNetworkSetting: LAN, PPPoE, router, VLAN, web server, 802.1X and VPN settings.
#ifndef SETTINGS_NETWORKSETTING_H
#define SETTINGS_NETWORKSETTING_H

#include "frame/Export.h"

class PS_EXPORT CNetworkSetting {
 public:
  static CNetworkSetting* instance;
  static CNetworkSetting* GetInstance();
  static void ReleaseInstance();

  CNetworkSetting() = default;
  virtual ~CNetworkSetting();

  // The host's control messages need nothing from this class: always 0.
  int OnCtrlMessage(unsigned int message, unsigned int param1, unsigned int param2, void* data);
};

#endif
