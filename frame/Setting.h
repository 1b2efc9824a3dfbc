// CSetting: the version banner and the host's control callback; the general settings and dial
// rules are members too.
#ifndef FRAME_SETTING_H
#define FRAME_SETTING_H

#include "frame/Export.h"
#include "platform/dial_records.h"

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

  // The store's dial-now list (in the file kDialNowPath) and dial-replace list. Add leaves
  // the numbering to the store; Set replaces the rule numbered rule->index. Each gives the
  // store's result, or -1 for a null rule.
  static const char kDialNowPath[];
  int AddDialNowRule(DIALNOW_DATA_T* rule);
  int SetDialNowRule(DIALNOW_DATA_T* rule);
  int AddDialReplaceRule(DIALREPLACE_DATA_T* rule);
  int SetDialReplaceRule(DIALREPLACE_DATA_T* rule);
  // Deletes the rule numbered rule->index (the only field read) and moves every later rule
  // down by one, so the numbers stay dense. 0, also when no rule has that number; -1 for a
  // null rule.
  int DelDialNowRule(DIALNOW_DATA_T* rule);
  int DelDialReplaceRule(DIALREPLACE_DATA_T* rule);

  CONTROL_CALLBACK_T control_callback = nullptr;
};

#endif
