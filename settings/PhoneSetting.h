// CPhoneSetting: phone preferences, programmable keys and their defaults, balance query.
#ifndef SETTINGS_PHONESETTING_H
#define SETTINGS_PHONESETTING_H

#include "frame/Export.h"

class PS_EXPORT CPhoneSetting {
 public:
  static CPhoneSetting* instance;
  static CPhoneSetting* GetInstance();
  static void ReleaseInstance();

  CPhoneSetting() = default;
  virtual ~CPhoneSetting();

  // The host's control messages need nothing from this class: always 0.
  int OnCtrlMessage(unsigned int message, unsigned int param1, unsigned int param2, void* data);

  // --- Preferences -------------------------------------------------------------------------

  // --- Programmable keys -------------------------------------------------------------------

  // --- Key defaults ------------------------------------------------------------------------

  // --- Balance query -----------------------------------------------------------------------
};

#endif
