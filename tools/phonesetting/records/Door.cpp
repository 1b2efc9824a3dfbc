// Door records: event actions, inputs and their actions, relay events, card action, heat,
// RTSP, the device number and the door's one-value settings, and the records holding secrets
// (passwords, web relay, cloud upload), which their verbs mask.
#include <cstddef>
#include <cstring>

#include "settings/DoorSetting.h"
#include "settings/tables/DoorTables.h"
#include "tools/phonesetting/records/Records.h"
#include "tools/phonesetting/records/SecretRecords.h"

namespace {

namespace rows = ps::tables::door;
using cli::Rows;

CDoorSetting* Door() { return CDoorSetting::GetInstance(); }

template <class Record>
Record* As(void* r) {
  return static_cast<Record*>(r);
}

const cli::RecordDescription kDoorAction = {
    "door-action", "the door event actions (read-only)", cli::kNoIndex,
    sizeof(DOORSETTING_EVENT_ACTION),
    [](int, void* r) { return Door()->GetDoorAction(As<DOORSETTING_EVENT_ACTION>(r)); },
    nullptr,
    {},
    {Rows(rows::kGetDoorAction)}};
PS_CLI_RECORD(kDoorAction);

const cli::RecordDescription kDoorInput = {
    "door-input", "the settings of door inputs 1 to 5 (read-only)", cli::kNoIndex,
    sizeof(DOORSETTING_DOOR_INPUT),
    [](int, void* r) { return Door()->GetInputSetting(As<DOORSETTING_DOOR_INPUT>(r)); },
    nullptr,
    {},
    {Rows(rows::kGetInputSetting)}};
PS_CLI_RECORD(kDoorInput);

// spare_values are the caller's own and not stored, so they are not shown.
const cli::RecordDescription kDoorInputAction = {
    "door-input-action", "the actions of door inputs 1 to 3 (read-only)", cli::kNoIndex,
    sizeof(DOORSETTING_DOOR_ACTION),
    [](int, void* r) { return Door()->GetInputAction(As<DOORSETTING_DOOR_ACTION>(r)); },
    nullptr,
    {},
    {Rows(rows::kGetInputAction)}};
PS_CLI_RECORD(kDoorInputAction);

const cli::RecordDescription kDoorNetworkEvent = {
    "door-network-event", "the relay network-event settings (read-only)", cli::kNoIndex,
    sizeof(DOORSETTING_DOOR_NETWORK_EVENT),
    [](int, void* r) { return Door()->GetRelayNetworkEvent(As<DOORSETTING_DOOR_NETWORK_EVENT>(r)); },
    nullptr,
    {},
    {Rows(rows::kGetRelayNetworkEvent)}};
PS_CLI_RECORD(kDoorNetworkEvent);

const cli::RecordDescription kDoorSipEvent = {
    "door-sip-event", "the relay SIP-event settings (read-only)", cli::kNoIndex,
    sizeof(DOORSETTING_DOOR_SIP_EVENT),
    [](int, void* r) { return Door()->GetRelaySIPEvent(As<DOORSETTING_DOOR_SIP_EVENT>(r)); },
    nullptr,
    {},
    {Rows(rows::kGetRelaySIPEvent)}};
PS_CLI_RECORD(kDoorSipEvent);

const cli::RecordDescription kDoorCard = {
    "door-card", "the card action (read-only)", cli::kNoIndex, sizeof(DOORSETTING_DOOR_CARD),
    [](int, void* r) { return Door()->GetCardAction(As<DOORSETTING_DOOR_CARD>(r)); },
    nullptr,
    {},
    {Rows(rows::kGetCardAction)}};
PS_CLI_RECORD(kDoorCard);

const cli::RecordDescription kDoorHeat = {
    "door-heat", "the heat data (read-only)", cli::kNoIndex, sizeof(DOORSETTING_HEAT),
    [](int, void* r) { return Door()->GetDoorHeatData(As<DOORSETTING_HEAT>(r)); },
    nullptr,
    {},
    {Rows(rows::kGetDoorHeatData)}};
PS_CLI_RECORD(kDoorHeat);

const cli::RecordDescription kDoorRtsp = {
    "door-rtsp", "the RTSP server setting", cli::kNoIndex, sizeof(DOORSETTING_RTSP_T),
    [](int, void* r) { return Door()->GetRtspServer(As<DOORSETTING_RTSP_T>(r)); },
    [](int, void* r) { return Door()->SetRtspServer(As<DOORSETTING_RTSP_T>(r)); },
    {},
    {Rows(rows::kGetRtspServer)},
    {Rows(rows::kSetRtspServer)}};
PS_CLI_RECORD(kDoorRtsp);

// The setter stores the number and the two values; text_466 is only read.
const cli::RecordDescription kDoorTavo = {
    "door-tavo", "the TAVO device data", cli::kNoIndex, sizeof(DOORSETTING_TAVO),
    [](int, void* r) { return Door()->GetTavoDeviceData(As<DOORSETTING_TAVO>(r)); },
    [](int, void* r) { return Door()->SetTavoDeviceData(As<DOORSETTING_TAVO>(r)); },
    {},
    {Rows(rows::kGetTavoDeviceData)},
    {Rows(rows::kSetTavoDeviceData)}};
PS_CLI_RECORD(kDoorTavo);

// The device number as the door reports it: completed to five parts.
const cli::RecordDescription kDoorTavoFull = {
    "door-tavo-full", "the TAVO device data, number completed to five parts (read-only)",
    cli::kNoIndex, sizeof(DOORSETTING_TAVO),
    [](int, void* r) { return Door()->GetTavoFullDeviceData(As<DOORSETTING_TAVO>(r)); },
    nullptr,
    {},
    {CLI_ONE(DOORSETTING_TAVO, text_463, rows::kGetTavoNumber), Rows(rows::kGetTavoFullValues)}};
PS_CLI_RECORD(kDoorTavoFull);

// The door's one-value getters gathered into one view.
struct DoorValues {
  int32_t card_status;
  int32_t cloud_server_enable;
  int32_t cloud_server_type;
  int32_t connect_serve_mode;
  char push_button_id[4];
  char device_code[64];
};

int GetDoorValues(int, void* r) {
  DoorValues* values = As<DoorValues>(r);
  CDoorSetting* door = Door();
  values->card_status = door->GetDoorCardStatus();
  values->cloud_server_enable = door->GetCloudServerEnable();
  values->cloud_server_type = door->GetCloudServerType();
  values->connect_serve_mode = door->GetConnectServeMode();
  if (door->GetPushButtonID(values->push_button_id) != 0) return -1;
  return door->GetDeviceCode(values->device_code, sizeof(values->device_code));
}

const cli::RecordDescription kDoorValues = {
    "door-values",
    "card status, cloud server enable, type and mode, push-button id, device code (read-only)",
    cli::kNoIndex, sizeof(DoorValues), GetDoorValues, nullptr,
    {},
    {
        CLI_ONE(DoorValues, card_status, rows::kGetDoorCardStatus),
        CLI_ONE(DoorValues, cloud_server_enable, rows::kGetCloudServerEnable),
        CLI_ONE(DoorValues, cloud_server_type, rows::kGetCloudServerType),
        CLI_ONE(DoorValues, connect_serve_mode, rows::kGetConnectServeMode),
        CLI_ONE(DoorValues, push_button_id, rows::kGetPushButtonID),
        CLI_ONE(DoorValues, device_code, rows::kGetDeviceCode),
    }};
PS_CLI_RECORD(kDoorValues);

const cli::SecretRecordDescription kDoorPassword = {
    {"door-password", "the door passwords (masked unless --reveal)", cli::kNoIndex,
     sizeof(DOORSETTING_PASSWORD),
     [](int, void* r) { return Door()->GetDoorPassword(static_cast<DOORSETTING_PASSWORD*>(r)); },
     [](int, void* r) { return Door()->SetDoorPassword(static_cast<DOORSETTING_PASSWORD*>(r)); },
     {},
     {Rows(rows::kGetDoorPassword)},
     {Rows(rows::kSetDoorPassword)}},
    {"password_1", "password_2", "password_3", "password_4"}};
PS_CLI_SECRET_RECORD(kDoorPassword);

// The web relay's and the cloud's last two texts are the login they are reached with.
const cli::SecretRecordDescription kDoorWebRelay = {
    {"door-webrelay", "the web relay (its login masked unless --reveal)", cli::kNoIndex,
     sizeof(DOORSETTING_WEBRELAY),
     [](int, void* r) { return Door()->GetWebRelay(static_cast<DOORSETTING_WEBRELAY*>(r)); },
     [](int, void* r) { return Door()->SetWebRelay(static_cast<DOORSETTING_WEBRELAY*>(r)); },
     {},
     {Rows(rows::kGetWebRelay)},
     {Rows(rows::kSetWebRelay)}},
    {"text_92", "text_93"}};
PS_CLI_SECRET_RECORD(kDoorWebRelay);

const cli::SecretRecordDescription kDoorCloud = {
    {"door-cloud", "the cloud upload settings (their login masked unless --reveal)", cli::kNoIndex,
     sizeof(DOORSETTING_CLOUD_UPLOAD),
     [](int, void* r) {
       return Door()->GetCloudUpload(static_cast<DOORSETTING_CLOUD_UPLOAD*>(r));
     },
     nullptr,
     {},
     {Rows(rows::kGetCloudUpload)}},
    {"text_507", "text_508"}};
PS_CLI_SECRET_RECORD(kDoorCloud);

}  // namespace
