// CAutopSetting: auto-provisioning settings and the redirect service.
#ifndef REMOTE_AUTOPSETTING_H
#define REMOTE_AUTOPSETTING_H

#include "frame/Export.h"

class PS_EXPORT CAutopSetting {
 public:
  static CAutopSetting* instance;
  static CAutopSetting* GetInstance();
  static void ReleaseInstance();

  CAutopSetting() = default;
  virtual ~CAutopSetting();

  // The host's control messages need nothing from this class: always 0.
  int OnCtrlMessage(unsigned int message, unsigned int param1, unsigned int param2, void* data);

  // Kept for the provisioning client in memory only; nothing here interprets them.
  int run_type = 0;
  int running_state = 0;
};

#endif
