// CDoorSetting: door station bindings (section 51; the device code in section 29).
#include "settings/DoorSetting.h"

#include <string.h>

#include "frame/Singleton.h"
#include "platform/store.h"
#include "platform/store_lists.h"
#include "settings/tables/Binding.h"
#include "settings/DoorLayout.h"

#include "settings/tables/DoorTables.h"

using namespace ps::tables::door;


// Starts null and is shared by the two functions below, which hand it to the singleton helpers.
CDoorSetting* CDoorSetting::instance = nullptr;

CDoorSetting* CDoorSetting::GetInstance() { return ps::SingletonGet(instance); }
void CDoorSetting::ReleaseInstance() { ps::SingletonRelease(instance); }

// Defaulted here and not in the class, so it is not inline. As the class's only virtual function
// it also places the vtable, under the Itanium C++ ABI, in this file's object code.
CDoorSetting::~CDoorSetting() = default;

// RunRecord supplies both the null check and the answer 0, which is why these one-line operations
// have no check of their own. Code that calls ps::Run directly has to check first, as
// GetTavoFullDeviceData does.
int CDoorSetting::GetDoorAction(DOORSETTING_EVENT_ACTION* data) {
  return ps::RunRecord(kGetDoorAction, data);
}
int CDoorSetting::GetInputSetting(DOORSETTING_DOOR_INPUT* data) {
  return ps::RunRecord(kGetInputSetting, data);
}
// Covers inputs 1 to 3 only; the inputs starting at 396 and 408 have settings in kGetInputSetting
// but no action rows.
int CDoorSetting::GetInputAction(DOORSETTING_DOOR_ACTION* data) {
  return ps::RunRecord(kGetInputAction, data);
}
int CDoorSetting::GetRelayNetworkEvent(DOORSETTING_DOOR_NETWORK_EVENT* data) {
  return ps::RunRecord(kGetRelayNetworkEvent, data);
}
int CDoorSetting::GetRelaySIPEvent(DOORSETTING_DOOR_SIP_EVENT* data) {
  return ps::RunRecord(kGetRelaySIPEvent, data);
}

// For a key that is not null the store's result is returned unchanged, so its meaning is the
// store's and not the 0 or -1 of the record operations.
int CDoorSetting::AddDoorPrivateKey(DOOR_KEY_T* key) {
  return key == nullptr ? -1 : cfg_add_private_doorkey(key);
}
int CDoorSetting::SetDoorPrivateKey(DOOR_KEY_T* key) {
  return key == nullptr ? -1 : cfg_set_private_doorkey(key);
}
// Only key_id is read, so the caller may leave the other fields unset. Private and IC keys go to
// separate store calls, so the id has to come from a key of the same kind.
int CDoorSetting::DelDoorPrivateKey(DOOR_KEY_T* key) {
  return key == nullptr ? -1 : cfg_del_private_doorkey(key->key_id);
}
int CDoorSetting::AddDoorICKey(DOOR_KEY_T* key) {
  return key == nullptr ? -1 : cfg_add_ic_doorkey(key);
}
int CDoorSetting::SetDoorICKey(DOOR_KEY_T* key) {
  return key == nullptr ? -1 : cfg_set_ic_doorkey(key);
}
int CDoorSetting::DelDoorICKey(DOOR_KEY_T* key) {
  return key == nullptr ? -1 : cfg_del_ic_doorkey(key->key_id);
}

int CDoorSetting::GetDoorCardStatus() { return ps::RunInt(kGetDoorCardStatus); }
int CDoorSetting::GetCardAction(DOORSETTING_DOOR_CARD* data) {
  return ps::RunRecord(kGetCardAction, data);
}
int CDoorSetting::GetCloudUpload(DOORSETTING_CLOUD_UPLOAD* data) {
  return ps::RunRecord(kGetCloudUpload, data);
}
int CDoorSetting::GetDoorHeatData(DOORSETTING_HEAT* data) {
  return ps::RunRecord(kGetDoorHeatData, data);
}

// Only the table decides whether RunRecord reads or writes. The get and set tables take the same
// record type, so naming the wrong one would still compile.
int CDoorSetting::SetRtspServer(DOORSETTING_RTSP_T* data) {
  return ps::RunRecord(kSetRtspServer, data);
}
int CDoorSetting::GetRtspServer(DOORSETTING_RTSP_T* data) {
  return ps::RunRecord(kGetRtspServer, data);
}
// All four fields are written on each call; there is no partial update. To change one, fill the
// record with GetWebRelay first.
int CDoorSetting::SetWebRelay(DOORSETTING_WEBRELAY* data) {
  return ps::RunRecord(kSetWebRelay, data);
}
int CDoorSetting::GetWebRelay(DOORSETTING_WEBRELAY* data) {
  return ps::RunRecord(kGetWebRelay, data);
}

// A bare pointer carries no size, so the row's limit of 4 is the only bound on the write. Raising
// it would overrun callers that supply 4 bytes.
int CDoorSetting::GetPushButtonID(char* buffer) { return ps::RunRecord(kGetPushButtonID, buffer); }

int CDoorSetting::GetTavoDeviceData(DOORSETTING_TAVO* data) {
  return ps::RunRecord(kGetTavoDeviceData, data);
}
// Stores the number as given. A record filled by GetTavoFullDeviceData would therefore replace a
// stored "3.2" with its completed form "3.2.0.0.0".
int CDoorSetting::SetTavoDeviceData(DOORSETTING_TAVO* data) {
  return ps::RunRecord(kSetTavoDeviceData, data);
}

// Counts the dots of the stored number and appends the missing parts: "3.2" has one dot, picks
// ".0.0.0" and gives "3.2.0.0.0". A number with four dots or more is copied unchanged.
int CDoorSetting::GetTavoFullDeviceData(DOORSETTING_TAVO* data) {
  if (data == nullptr) return -1;
  // Formatting a text into itself is undefined, so the stored number is read apart first.
  char work[kTavoNumberWidth];
  // Clearing the buffer, and ending it by hand after the read, guarantees a terminator for the
  // loop below whether the read fills the buffer or leaves it alone.
  memset(work, 0, sizeof(work));
  ps::Run<kGetTavoNumber>(work);
  work[sizeof(work) - 1] = '\0';
  int dots = 0;
  for (const char* c = work; *c != '\0'; ++c) dots += *c == '.';
  // The comparison with 4 comes first, so the table is indexed only with 0 to 3.
  const char* completion = dots >= kTavoParts - 1 ? "" : kTavoCompletion[dots];
  // The number, then as much of its completion as the field holds, always terminated.
  const size_t length = strnlen(work, sizeof(work) - 1);
  // The length is at most 63, so this unsigned subtraction cannot wrap. A 60-character number
  // without dots leaves room for 3 characters, and only ".0." of its completion is copied.
  const size_t room = sizeof(data->text_463) - 1 - length;
  const size_t tail = strlen(completion) < room ? strlen(completion) : room;
  memcpy(data->text_463, work, length);
  memcpy(data->text_463 + length, completion, tail);
  // Length and tail add up to at most 63, the last index of the field.
  data->text_463[length + tail] = '\0';
  ps::Run<kGetTavoFullValues>(data);
  return 0;
}

int CDoorSetting::GetCloudServerEnable() { return ps::RunInt(kGetCloudServerEnable); }
int CDoorSetting::GetCloudServerType() { return ps::RunInt(kGetCloudServerType); }
int CDoorSetting::GetConnectServeMode() { return ps::RunInt(kGetConnectServeMode); }

int CDoorSetting::GetDeviceCode(char* buffer, int size) {
  if (buffer == nullptr || size <= 0) return -1;
  // The one row, with the caller's size as its limit; the store's result is the answer.
  const ps::Row& row = kGetDeviceCode[0];
  // Called directly because RunRecord would apply the row's limit of 1, which holds nothing but a
  // terminator, and would answer 0 in place of the store's result.
  return cfg_get_string(row.section, row.item, buffer, size, row.def_text);
}

int CDoorSetting::GetDoorPassword(DOORSETTING_PASSWORD* data) {
  return ps::RunRecord(kGetDoorPassword, data);
}
// Writes both numbers and all four passwords on each call, so a caller changing one should start
// from GetDoorPassword. The rows name their fields, so writing 38 before 37 does not swap the
// third and second passwords.
int CDoorSetting::SetDoorPassword(DOORSETTING_PASSWORD* data) {
  return ps::RunRecord(kSetDoorPassword, data);
}
