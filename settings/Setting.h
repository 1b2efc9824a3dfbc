// CSetting: the version banner and the host's control callback; the general settings and dial
// rules are members too.
#ifndef SETTINGS_SETTING_H
#define SETTINGS_SETTING_H

#include "frame/Export.h"
#include "settings/GeneralSetting.h"
#include "platform/dial_records.h"

// The host's control callback: message, param1, param2, data, length.
typedef int (*CONTROL_CALLBACK_T)(unsigned int, unsigned int, unsigned int, void*, int);

// The version banner, the control callback, the general settings (section 26 and others) and
// the dial rules. Operations run on the caller's thread and take no lock.
class PS_EXPORT CSetting {
 public:
  // The process-wide object, made while the library loads; GetInstance answers it (a fresh
  // one after ReleaseInstance destroyed it). Neither locks: callers do not race them.
  static CSetting* instance;
  static CSetting* GetInstance();
  static void ReleaseInstance();

  // Logs "Init libPhoneSetting, Version 1.0.0.67, Build at <date> <time>".
  void ShowVersion();
  // Keeps `callback` (null accepted; a later call replaces it). Always 0.
  int Init(CONTROL_CALLBACK_T callback);

  // --- General settings --------------------------------------------------------------------

  // Single values: the item's value, or its default when the store holds none.
  int GetDirectIPMode();
  int GetCallPriorityBarge();
  int GetPagingPriorityIsActive();
  int GetMulticastCodec();
  int GetCallFirstVoiceMail();
  int GetViewRemoteHistory();
  int GetShortTextType();
  int GetUseStarForIP();
  int GetPlayRingType();
  int GetHasTransferKey();
  int GetLocalDndFwd();
  int GetAccountLabelType();
  int GetListFrameType();

  // Texts into the caller's buffer of at least 128 bytes (64 for the firmware version);
  // -1 (logged) for a null buffer. GetExtFirmwareVer answers the store's own result.
  int GetXMLHistory(char* buffer);
  int GetXMLPhoneBook(char* buffer);
  int GetXMLHistoryMissed(char* buffer);
  int GetExtFirmwareVer(char* buffer);

  // 0, or -1 for a null pointer (logged where noted).
  int GetHotDeskingConfigs(HOT_DESKING_CONFIGS* configs);  // silent
  int GetDateDisplayMode(int* mode);                       // logged
  // Writes the date display mode (26/768) and saves 26, without a broadcast.
  void SetDateDisplayMode(int mode);
  // The store's fresh list (null when empty) goes to the caller, who frees every node.
  int GetAllDsskey(KEY_INFO_LIST_T** list);
  int GetAllLinekey(KEY_INFO_LIST_T** list);
  // The record's `account` is the section: anything but 0 and 1 is refused (logged) untouched.
  int GetBLFListData(BLF_LIST_DATA* data);
  int SetBLFListData(BLF_LIST_DATA* data);
  int GetAreaCodeData(AREA_CODE_DATA* data);
  int SetAreaCodeData(AREA_CODE_DATA* data);
  // Silent on null; the setter does not save section 16.
  int GetAutopRebootSched(AUTOP_REBOOT_SCHEDULE_DATA_T* data);
  int SetAutopRebootSched(AUTOP_REBOOT_SCHEDULE_DATA_T* data);
  // The input idle settings; 0, or -1 silently for a null record.
  int GetInputIdleData(SETTING_INPUTIDLE* data);

  // The key volume, 0 to 15 (8 when the store holds anything else).
  int GetKeyVolume();
  // Stores `volume` (the current one when out of range) if it differs, and returns the key
  // tone level: base level - 7 + volume, within 0..35.
  int SetKeyVolume(int volume);
  // The ring tone of the first distinctive ringing row whose ring text is `ring_text` and whose
  // tone is set, copied into `ring_tone` (`size` bytes, terminated). -1 when none, for an
  // empty or null ring text, a null `ring_tone` or a size below 1.
  int GetLocalDistinctiveRinging(char* ring_text, char* ring_tone, int size);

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

  // The callback Init kept; null until then.
  CONTROL_CALLBACK_T control_callback = nullptr;
};

#endif
