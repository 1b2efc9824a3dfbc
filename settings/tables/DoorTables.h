// Item tables shared by the library, which runs them, and the tool, which builds its views
// of the records from them (not installed).
#ifndef SETTINGS_TABLES_DOOR_TABLES_H
#define SETTINGS_TABLES_DOOR_TABLES_H

#include "settings/tables/Binding.h"
#include "settings/DoorSetting.h"

namespace ps::tables::door {

constexpr int kDoor = 51;
constexpr int kDeviceStatus = 29;

constexpr ps::Row kGetDoorAction[] = {
    PS_GET_INT(DOORSETTING_EVENT_ACTION, value_486, kDoor, 486, 0),
    PS_GET_INT(DOORSETTING_EVENT_ACTION, value_487, kDoor, 487, 0),
};

constexpr ps::Row kGetInputSetting[] = {
    PS_GET_INT(DOORSETTING_DOOR_INPUT, value_358, kDoor, 358, 0),
    PS_GET_INT(DOORSETTING_DOOR_INPUT, value_371, kDoor, 371, 0),
    PS_GET_INT(DOORSETTING_DOOR_INPUT, value_384, kDoor, 384, 0),
    PS_GET_INT(DOORSETTING_DOOR_INPUT, value_396, kDoor, 396, 0),
    PS_GET_INT(DOORSETTING_DOOR_INPUT, value_408, kDoor, 408, 0),
    PS_GET_INT(DOORSETTING_DOOR_INPUT, value_360, kDoor, 360, 0),
    PS_GET_INT(DOORSETTING_DOOR_INPUT, value_373, kDoor, 373, 0),
    PS_GET_INT(DOORSETTING_DOOR_INPUT, value_386, kDoor, 386, 0),
    PS_GET_INT(DOORSETTING_DOOR_INPUT, value_398, kDoor, 398, 0),
    PS_GET_INT(DOORSETTING_DOOR_INPUT, value_410, kDoor, 410, 0),
};

// Three inputs (bases 358, 371, 384), each b + 8, b + 10, b + 11, b + 9, b + 4; the spare
// values have no row.
constexpr ps::Row kGetInputAction[] = {
    PS_GET_INT(DOORSETTING_DOOR_ACTION, value_366, kDoor, 366, 0),
    PS_GET_INT(DOORSETTING_DOOR_ACTION, value_368, kDoor, 368, 0),
    PS_GET_INT(DOORSETTING_DOOR_ACTION, value_369, kDoor, 369, 0),
    PS_GET_INT(DOORSETTING_DOOR_ACTION, value_367, kDoor, 367, 0),
    PS_GET_INT(DOORSETTING_DOOR_ACTION, value_362, kDoor, 362, 0),
    PS_GET_INT(DOORSETTING_DOOR_ACTION, value_379, kDoor, 379, 0),
    PS_GET_INT(DOORSETTING_DOOR_ACTION, value_381, kDoor, 381, 0),
    PS_GET_INT(DOORSETTING_DOOR_ACTION, value_382, kDoor, 382, 0),
    PS_GET_INT(DOORSETTING_DOOR_ACTION, value_380, kDoor, 380, 0),
    PS_GET_INT(DOORSETTING_DOOR_ACTION, value_375, kDoor, 375, 0),
    PS_GET_INT(DOORSETTING_DOOR_ACTION, value_392, kDoor, 392, 0),
    PS_GET_INT(DOORSETTING_DOOR_ACTION, value_394, kDoor, 394, 0),
    PS_GET_INT(DOORSETTING_DOOR_ACTION, value_395, kDoor, 395, 0),
    PS_GET_INT(DOORSETTING_DOOR_ACTION, value_393, kDoor, 393, 0),
    PS_GET_INT(DOORSETTING_DOOR_ACTION, value_388, kDoor, 388, 0),
    PS_GET_TEXT(cfg, DOORSETTING_DOOR_ACTION, text_272, kDoor, 272, 64, ""),
    PS_GET_TEXT(cfg, DOORSETTING_DOOR_ACTION, text_273, kDoor, 273, 64, ""),
};

constexpr ps::Row kGetRelayNetworkEvent[] = {
    PS_GET_INT(DOORSETTING_DOOR_NETWORK_EVENT, value_336, kDoor, 336, 0),
    PS_GET_INT(DOORSETTING_DOOR_NETWORK_EVENT, value_330, kDoor, 330, 0),
    PS_GET_INT(DOORSETTING_DOOR_NETWORK_EVENT, value_331, kDoor, 331, 0),
    PS_GET_INT(DOORSETTING_DOOR_NETWORK_EVENT, value_332, kDoor, 332, 0),
};

constexpr ps::Row kGetRelaySIPEvent[] = {
    PS_GET_INT(DOORSETTING_DOOR_SIP_EVENT, value_337, kDoor, 337, 0),
    PS_GET_INT(DOORSETTING_DOOR_SIP_EVENT, value_333, kDoor, 333, 0),
    PS_GET_INT(DOORSETTING_DOOR_SIP_EVENT, value_334, kDoor, 334, 0),
    PS_GET_INT(DOORSETTING_DOOR_SIP_EVENT, value_335, kDoor, 335, 0),
};

constexpr ps::Row kGetDoorCardStatus[] = {PS_GET_ONE_INT(kDoor, 435, 0)};

constexpr ps::Row kGetCardAction[] = {
    PS_GET_INT(DOORSETTING_DOOR_CARD, value_437, kDoor, 437, 0),
    PS_GET_INT(DOORSETTING_DOOR_CARD, value_436, kDoor, 436, 0),
    PS_GET_INT(DOORSETTING_DOOR_CARD, value_438, kDoor, 438, 0),
    PS_GET_TEXT(cfg, DOORSETTING_DOOR_CARD, text_439, kDoor, 439, 512, ""),
};

constexpr ps::Row kGetCloudUpload[] = {
    PS_GET_TEXT(cfg, DOORSETTING_CLOUD_UPLOAD, text_506, kDoor, 506, 128, ""),
    PS_GET_TEXT(cfg, DOORSETTING_CLOUD_UPLOAD, text_507, kDoor, 507, 64, ""),
    PS_GET_TEXT(cfg, DOORSETTING_CLOUD_UPLOAD, text_508, kDoor, 508, 64, ""),
};

constexpr ps::Row kGetDoorHeatData[] = {
    PS_GET_INT(DOORSETTING_HEAT, value_430, kDoor, 430, 0),
    PS_GET_INT(DOORSETTING_HEAT, value_431, kDoor, 431, 30),
    PS_GET_INT(DOORSETTING_HEAT, value_432, kDoor, 432, 0),
    PS_GET_INT(DOORSETTING_HEAT, value_433, kDoor, 433, 100),
    PS_GET_INT(DOORSETTING_HEAT, value_434, kDoor, 434, 1),
};

constexpr ps::Row kGetRtspServer[] = {
    PS_GET_INT(DOORSETTING_RTSP_T, value_47, kDoor, 47, 0),
};
constexpr ps::Row kSetRtspServer[] = {
    PS_SET_INT(DOORSETTING_RTSP_T, value_47, kDoor, 47),
    PS_SAVE(kDoor),
};

constexpr ps::Row kGetWebRelay[] = {
    PS_GET_INT(DOORSETTING_WEBRELAY, value_90, kDoor, 90, 0),
    PS_GET_TEXT(cfg, DOORSETTING_WEBRELAY, text_91, kDoor, 91, 64, ""),
    PS_GET_TEXT(cfg, DOORSETTING_WEBRELAY, text_92, kDoor, 92, 64, ""),
    PS_GET_TEXT(cfg, DOORSETTING_WEBRELAY, text_93, kDoor, 93, 64, ""),
};
constexpr ps::Row kSetWebRelay[] = {
    PS_SET_INT(DOORSETTING_WEBRELAY, value_90, kDoor, 90),
    PS_SET_TEXT(cfg, DOORSETTING_WEBRELAY, text_91, kDoor, 91),
    PS_SET_TEXT(cfg, DOORSETTING_WEBRELAY, text_92, kDoor, 92),
    PS_SET_TEXT(cfg, DOORSETTING_WEBRELAY, text_93, kDoor, 93),
    PS_SAVE(kDoor),
};

// At most 3 characters and the terminator.
constexpr ps::Row kGetPushButtonID[] = {PS_GET_ONE_TEXT(cfg, kDoor, 426, 4, "")};

constexpr ps::Row kGetTavoDeviceData[] = {
    PS_GET_TEXT(cfg, DOORSETTING_TAVO, text_463, kDoor, 463, 64, "1.1.1.1.1"),
    PS_GET_INT(DOORSETTING_TAVO, value_464, kDoor, 464, 1),
    PS_GET_INT(DOORSETTING_TAVO, value_462, kDoor, 462, 0),
    PS_GET_TEXT(cfg, DOORSETTING_TAVO, text_466, kDoor, 466, 512, ""),
};
constexpr ps::Row kSetTavoDeviceData[] = {
    PS_SET_TEXT(cfg, DOORSETTING_TAVO, text_463, kDoor, 463),
    PS_SET_INT(DOORSETTING_TAVO, value_462, kDoor, 462),
    PS_SET_INT(DOORSETTING_TAVO, value_464, kDoor, 464),
    PS_SAVE(kDoor),
};
// The completion reads the device number into its own work text (first row), then the two
// values into the record.
constexpr int kTavoNumberWidth = sizeof(DOORSETTING_TAVO::text_463);
constexpr ps::Row kGetTavoNumber[] = {
    PS_GET_ONE_TEXT(cfg, kDoor, 463, kTavoNumberWidth, "1.1.1.1.1"),
};
constexpr ps::Row kGetTavoFullValues[] = {
    PS_GET_INT(DOORSETTING_TAVO, value_462, kDoor, 462, 0),
    PS_GET_INT(DOORSETTING_TAVO, value_464, kDoor, 464, 1),
};

constexpr ps::Row kGetCloudServerEnable[] = {PS_GET_ONE_INT(kDoor, 498, 0)};
constexpr ps::Row kGetCloudServerType[] = {PS_GET_ONE_INT(kDoor, 510, 0)};
constexpr ps::Row kGetConnectServeMode[] = {PS_GET_ONE_INT(kDoor, 527, 0)};

// Its limit is the caller's size, so the row's own limit is only a placeholder.
constexpr ps::Row kGetDeviceCode[] = {PS_GET_ONE_TEXT(cfg, kDeviceStatus, 256, 1, "")};

// The password defaults are device data in the store's factory table, so the rows pass "".
constexpr ps::Row kGetDoorPassword[] = {
    PS_GET_INT(DOORSETTING_PASSWORD, value_35, kDoor, 35, 1),
    PS_GET_INT(DOORSETTING_PASSWORD, value_40, kDoor, 40, 0),
    PS_GET_TEXT(cfg, DOORSETTING_PASSWORD, password_1, kDoor, 36, 64, ""),
    PS_GET_TEXT(cfg, DOORSETTING_PASSWORD, password_2, kDoor, 37, 64, ""),
    PS_GET_TEXT(cfg, DOORSETTING_PASSWORD, password_3, kDoor, 38, 64, ""),
    PS_GET_TEXT(cfg, DOORSETTING_PASSWORD, password_4, kDoor, 39, 64, ""),
};
// Written 36, 38, 37, 39.
constexpr ps::Row kSetDoorPassword[] = {
    PS_SET_INT(DOORSETTING_PASSWORD, value_35, kDoor, 35),
    PS_SET_INT(DOORSETTING_PASSWORD, value_40, kDoor, 40),
    PS_SET_TEXT(cfg, DOORSETTING_PASSWORD, password_1, kDoor, 36),
    PS_SET_TEXT(cfg, DOORSETTING_PASSWORD, password_3, kDoor, 38),
    PS_SET_TEXT(cfg, DOORSETTING_PASSWORD, password_2, kDoor, 37),
    PS_SET_TEXT(cfg, DOORSETTING_PASSWORD, password_4, kDoor, 39),
    PS_SAVE(kDoor),
};

// What follows a number of 0, 1, 2 or 3 dots: a ".0" for every part short of five.
const char* const kTavoCompletion[] = {".0.0.0.0", ".0.0.0", ".0.0", ".0"};
constexpr int kTavoParts = 5;

}  // namespace ps::tables::door

#endif
