// CSetting: the version banner and the host's control callback; the general settings and dial
// rules are members too.
#ifndef FRAME_SETTING_H
#define FRAME_SETTING_H

#include "frame/Export.h"

typedef int (*CONTROL_CALLBACK_T)(unsigned int, unsigned int, unsigned int, void*, int);

class PS_EXPORT CSetting {
 public:
  static CSetting* instance;
  static CSetting* GetInstance();
  static void ReleaseInstance();

  // Logs "Init libPhoneSetting, Version 1.0.0.67, Build at <date> <time>".
  void ShowVersion();
  // Keeps `callback` (null accepted; a later call replaces it). Always 0.
  int Init(CONTROL_CALLBACK_T callback);

  // --- General settings --------------------------------------------------------------------

  // --- Dial rules --------------------------------------------------------------------------

  CONTROL_CALLBACK_T control_callback = nullptr;
};

#endif
