// CDoorSetting: door actions, inputs, relays, keys, cloud, RTSP and web relay settings.
#ifndef SETTINGS_DOORSETTING_H
#define SETTINGS_DOORSETTING_H

#include "frame/Export.h"

class PS_EXPORT CDoorSetting {
 public:
  static CDoorSetting* instance;
  static CDoorSetting* GetInstance();
  static void ReleaseInstance();

  CDoorSetting() = default;
  virtual ~CDoorSetting();
};

#endif
