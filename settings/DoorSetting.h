// CDoorSetting: door actions, inputs, relays, keys, cloud, RTSP and web relay settings.
#ifndef SETTINGS_DOORSETTING_H
#define SETTINGS_DOORSETTING_H

#include <stdint.h>

#include "frame/Export.h"
#include "platform/store_records.h"

// Every item below is in section 51 (door), except the device code (section 29, item 256).
// Fields named value_N / text_N hold item N.

// The door event actions: items 486 and 487.
typedef struct DOORSETTING_EVENT_ACTION {
  int32_t value_486;
  int32_t value_487;
} DOORSETTING_EVENT_ACTION;

// Inputs 1..5 start at items 358, 371, 384, 396, 408; each input's second setting is two above.
typedef struct DOORSETTING_DOOR_INPUT {
  int32_t value_358;
  int32_t value_371;
  int32_t value_384;
  int32_t value_396;
  int32_t value_408;
  int32_t value_360;
  int32_t value_373;
  int32_t value_386;
  int32_t value_398;
  int32_t value_410;
} DOORSETTING_DOOR_INPUT;

// The actions of inputs 1..3: per input base b, items b + 8, b + 10, b + 11, b + 9, b + 4.
typedef struct DOORSETTING_DOOR_ACTION {
  int32_t value_366;
  int32_t value_368;
  int32_t value_369;
  int32_t value_367;
  int32_t value_362;
  int32_t value_379;
  int32_t value_381;
  int32_t value_382;
  int32_t value_380;
  int32_t value_375;
  int32_t value_392;
  int32_t value_394;
  int32_t value_395;
  int32_t value_393;
  int32_t value_388;
  int32_t spare_values[10];  // the caller's; never read or written
  char text_272[64];
  char text_273[64];
} DOORSETTING_DOOR_ACTION;

// The relay network-event settings: items 336, 330, 331, 332.
typedef struct DOORSETTING_DOOR_NETWORK_EVENT {
  int32_t value_336;
  int32_t value_330;
  int32_t value_331;
  int32_t value_332;
} DOORSETTING_DOOR_NETWORK_EVENT;

// The relay SIP-event settings: items 337, 333, 334, 335.
typedef struct DOORSETTING_DOOR_SIP_EVENT {
  int32_t value_337;
  int32_t value_333;
  int32_t value_334;
  int32_t value_335;
} DOORSETTING_DOOR_SIP_EVENT;

// The card action: items 437, 436, 438, 439.
typedef struct DOORSETTING_DOOR_CARD {
  int32_t value_437;
  int32_t value_436;
  int32_t value_438;
  char text_439[512];
} DOORSETTING_DOOR_CARD;

// The cloud upload settings and their login: items 506, 507, 508.
typedef struct DOORSETTING_CLOUD_UPLOAD {
  char text_506[128];
  char text_507[64];
  char text_508[64];
} DOORSETTING_CLOUD_UPLOAD;

// The heat data: items 430 to 434.
typedef struct DOORSETTING_HEAT {
  int32_t value_430;
  int32_t value_431;  // default 30
  int32_t value_432;
  int32_t value_433;  // default 100
  int32_t value_434;  // default 1
} DOORSETTING_HEAT;

// The RTSP server setting: item 47.
typedef struct DOORSETTING_RTSP_T {
  int32_t value_47;
} DOORSETTING_RTSP_T;

// The web relay and its login: items 90 to 93.
typedef struct DOORSETTING_WEBRELAY {
  int32_t value_90;
  char text_91[64];
  char text_92[64];
  char text_93[64];
} DOORSETTING_WEBRELAY;

// The TAVO device data: items 463, 462, 464; text_466 is the callers' own.
typedef struct DOORSETTING_TAVO {
  char text_463[64];  // a dotted device number, "1.1.1.1.1" by default
  int32_t value_464;  // default 1
  int32_t value_462;
  char text_466[512];
} DOORSETTING_TAVO;

// The four passwords are items 36..39; their defaults come from the store's factory table.
typedef struct DOORSETTING_PASSWORD {
  int32_t value_35;  // default 1
  int32_t value_40;
  char password_1[64];
  char password_2[64];
  char password_3[64];
  char password_4[64];
} DOORSETTING_PASSWORD;

// Holds no state: every value comes from the store at the moment of the call. Nothing logs,
// so that no password or credential can reach a log line. Record operations answer 0, or -1
// for a null record or buffer without touching the store.
class PS_EXPORT CDoorSetting {
 public:
  // The process-wide object, made while the library loads; GetInstance answers it (a fresh
  // one after ReleaseInstance destroyed it). Neither locks: callers do not race them.
  static CDoorSetting* instance;
  static CDoorSetting* GetInstance();
  static void ReleaseInstance();

  CDoorSetting() = default;
  virtual ~CDoorSetting();

  // The door event actions, items 486 and 487.
  int GetDoorAction(DOORSETTING_EVENT_ACTION* data);
  // The two settings of each of inputs 1 to 5.
  int GetInputSetting(DOORSETTING_DOOR_INPUT* data);
  // Leaves spare_values as the caller set them.
  int GetInputAction(DOORSETTING_DOOR_ACTION* data);
  // The relay network-event and SIP-event settings.
  int GetRelayNetworkEvent(DOORSETTING_DOOR_NETWORK_EVENT* data);
  int GetRelaySIPEvent(DOORSETTING_DOOR_SIP_EVENT* data);

  // The store's key operations take the whole record as the caller filled it and answer for
  // themselves; a null key is refused here with -1. Delete passes only key_id.
  int AddDoorPrivateKey(DOOR_KEY_T* key);
  int SetDoorPrivateKey(DOOR_KEY_T* key);
  int DelDoorPrivateKey(DOOR_KEY_T* key);
  int AddDoorICKey(DOOR_KEY_T* key);
  int SetDoorICKey(DOOR_KEY_T* key);
  int DelDoorICKey(DOOR_KEY_T* key);

  // The card status, item 435 (0 when the store holds none).
  int GetDoorCardStatus();
  // The card action, the cloud upload settings and the heat data, read-only.
  int GetCardAction(DOORSETTING_DOOR_CARD* data);
  int GetCloudUpload(DOORSETTING_CLOUD_UPLOAD* data);
  int GetDoorHeatData(DOORSETTING_HEAT* data);

  // The setters save section 51 once and broadcast nothing.
  int SetRtspServer(DOORSETTING_RTSP_T* data);
  int GetRtspServer(DOORSETTING_RTSP_T* data);
  int SetWebRelay(DOORSETTING_WEBRELAY* data);
  int GetWebRelay(DOORSETTING_WEBRELAY* data);

  // At most 3 characters into a buffer of at least 4 bytes.
  int GetPushButtonID(char* buffer);

  // text_463, value_462 and value_464 as stored; text_466 untouched.
  int GetTavoDeviceData(DOORSETTING_TAVO* data);
  // Writes text_463, value_462 and value_464; text_466 is not stored.
  int SetTavoDeviceData(DOORSETTING_TAVO* data);
  // text_463 completed to at least five dotted parts (missing ones 0), cut to its field;
  // text_466 untouched.
  int GetTavoFullDeviceData(DOORSETTING_TAVO* data);

  // Single values of the cloud server: its enable (498), type (510) and connection mode (527).
  int GetCloudServerEnable();
  int GetCloudServerType();
  int GetConnectServeMode();

  // The store's answer; -1 for a null buffer or a size below 1, without asking it.
  int GetDeviceCode(char* buffer, int size);

  // The door passwords; the setter writes items 35, 40, 36, 38, 37, 39 and saves 51.
  int GetDoorPassword(DOORSETTING_PASSWORD* data);
  int SetDoorPassword(DOORSETTING_PASSWORD* data);
};

#endif
