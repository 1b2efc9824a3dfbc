// CPhoneSetting: phone preferences, programmable keys and their defaults, balance query.
#ifndef SETTINGS_PHONESETTING_H
#define SETTINGS_PHONESETTING_H

#include "frame/Export.h"
#include "remote/Balance.h"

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

  // Starts a query of the record's server and PIN unless one is running, and answers at once
  // with the balance the last finished query left (0 before any). -1 for a null record, an
  // empty or malformed server, an empty PIN, or a query that cannot start.
  int GetBalance(BALANCE_STR* data);
};

#endif
