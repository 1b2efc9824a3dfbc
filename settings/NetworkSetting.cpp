// CNetworkSetting: network configuration (section 17, one item of 26) and live status (29, 49).
#include "settings/NetworkSetting.h"

#include <string.h>

#include <string>

#include "frame/Singleton.h"
#include "platform/runtime.h"
#include "settings/tables/ArgumentRows.h"
#include "settings/tables/Binding.h"
#include "settings/NetworkLayout.h"

#include "settings/tables/NetworkTables.h"

using namespace ps::tables::network;

namespace {

// A caller's field may fill its width without a terminator: the trace shows only the field.
std::string FieldText(const char* field, size_t width) {
  // strnlen stops at the first zero byte or at the width, and the copy gains the terminator that
  // %s needs. An ip field with 48 nonzero bytes thus yields 48 characters instead of running on
  // into subnet_mask. The temporary string lives until the end of the logging statement, so
  // passing its c_str() there is valid.
  return std::string(field, strnlen(field, width));
}

// Dereferences the record, so the caller must have ruled out null first, as SetLanData does.
void TraceLanData(const LAN_STR& lan) {
  const char* const op = "SetLanData";
  // The three type lines carry the same wording; only their order tells them apart: items 1, 7 and
  // 8.
  rl_log_debug("%s: Set Type %s", op, FieldText(lan.type, sizeof(lan.type)).c_str());
  rl_log_debug("%s: Set Type %s", op, FieldText(lan.type_7, sizeof(lan.type_7)).c_str());
  rl_log_debug("%s: Set Type %s", op, FieldText(lan.type_8, sizeof(lan.type_8)).c_str());
  rl_log_debug("%s: Set IP %s", op, FieldText(lan.ip, sizeof(lan.ip)).c_str());
  rl_log_debug("%s: Set SubnetMask %s", op,
               FieldText(lan.subnet_mask, sizeof(lan.subnet_mask)).c_str());
  rl_log_debug("%s: Set GateWay %s", op, FieldText(lan.gateway, sizeof(lan.gateway)).c_str());
  rl_log_debug("%s: Set PriDNS %s", op,
               FieldText(lan.primary_dns, sizeof(lan.primary_dns)).c_str());
  rl_log_debug("%s: Set SecDNS %s", op,
               FieldText(lan.secondary_dns, sizeof(lan.secondary_dns)).c_str());
}

}  // namespace

// Starts null; GetInstance and ReleaseInstance both work on this one pointer.
CNetworkSetting* CNetworkSetting::instance = nullptr;

CNetworkSetting* CNetworkSetting::GetInstance() { return ps::SingletonGet(instance); }
void CNetworkSetting::ReleaseInstance() { ps::SingletonRelease(instance); }

CNetworkSetting::~CNetworkSetting() = default;

// Ignores its arguments and answers 0 to whatever message arrives.
int CNetworkSetting::OnCtrlMessage(unsigned int, unsigned int, unsigned int, void*) { return 0; }

int CNetworkSetting::GetPPPoEData(PPPOE_STR* data) {
  return ps::RunRecord(kGetPPPoEData, data, "GetPPPoEData failed, the buffer is NULL.");
}

// Has a side effect on the LAN settings: after SetLanData stored another type, this call leaves
// "1" in 17/1. The type goes out under the same save and broadcast as the account.
int CNetworkSetting::SetPPPoEData(PPPOE_STR* data) {
  return ps::RunRecord(kSetPPPoEData, data, "SetPPPoEData failed, the buffer is NULL.");
}

int CNetworkSetting::GetLanData(LAN_STR* data) {
  return ps::RunRecord(kGetLanData, data, "GetLanData failed, the buffer is NULL.");
}

// Mixes configured types with live addresses. Handing the filled record to SetLanData would
// therefore store the current live addresses as the configured ones.
int CNetworkSetting::GetLanStatus(LAN_STR* data) {
  return ps::RunRecord(kGetLanStatus, data, "GetLanStatus failed, the buffer is NULL.");
}

// Checks for null itself because the trace between the two table runs reads the record directly.
// The results of both runs are dropped, so a non-null record gives 0.
int CNetworkSetting::SetLanData(LAN_STR* data) {
  if (data == nullptr) {
    rl_log_err("SetLanData failed, the buffer is NULL.");
    return -1;
  }
  ps::Run<kSetLanData>(data);
  // The trace shows the caller's record, not values read back from the store.
  TraceLanData(*data);
  ps::Run<kSetLanDataTail>(data);
  return 0;
}

// Writes the status and the five addresses before the broadcast, so a listener does not find a new
// status beside old addresses. Unlike SetLanData, it returns the result of the run.
int CNetworkSetting::SetLanStatus(LAN_DATA* data) {
  if (data == nullptr) {
    rl_log_err("SetLanStatus failed, the buffer is NULL.");
    return -1;
  }
  return ps::Run<kSetLanStatus>(data);
}

// Replaces only the address text and the status; the mask, gateway and DNS items keep their
// earlier values until SetLanStatus writes them.
int CNetworkSetting::SetInitLocalIp() {
  char unused = 0;  // the rows write values of their own
  return ps::Run<kSetInitLocalIp>(&unused);
}

// Stores nothing. The kind travels in the run's section argument, and the row's kPassedSection
// picks it up there; kind 0 gives the same broadcast as the one that ends SetLanStatus.
int CNetworkSetting::SendStatusChangeMsg(int kind) {
  // Run wants a record pointer, but the only row takes its value from the argument.
  char unused = 0;
  return ps::Run<kSendStatusChangeMsg>(&unused, kind);
}

PS_NETWORK_TABLE_RECORDS(PS_TABLE_RECORD_OPERATIONS)

int CNetworkSetting::Get8021XData(IEEE8021X_STR* data) {
  return ps::RunRecord(kGet8021XData, data, "Get8021XData failed, the buffer is NULL.");
}

int CNetworkSetting::Set8021XData(IEEE8021X_STR* data) {
  return ps::RunRecord(kSet8021XData, data, "Set8021XData failed, the buffer is NULL.");
}

int CNetworkSetting::GetVpnData(VPN_STR* data) {
  return ps::RunRecord(kGetVpnData, data, "GetVpnData failed, the buffer is NULL.");
}

int CNetworkSetting::SetVpnData(VPN_STR* data) {
  return ps::RunRecord(kSetVpnData, data, "SetVpnData failed, the buffer is NULL.");
}

int CNetworkSetting::GetPhoneStatus(STATUS_GENERAL_STR* data) {
  return ps::RunRecord(kGetPhoneStatus, data, "GetPhoneStatus failed, the buffer is NULL.");
}

// Checks both pointers before any row runs, so a bad argument leaves the store untouched. The
// model goes to 29/1 and 49/2, text_4 to 29/4 and 49/1, and the name only to 49/3, so
// GetPhoneStatus does not return it.
int CNetworkSetting::SetPhoneStatus(char* name, STATUS_GENERAL_STR* data) {
  if (name == nullptr || data == nullptr) {
    rl_log_err("SetPhoneStatus failed, invalid argument.");
    return -1;
  }
  // This runner also takes the name, which the table's last row needs. Its result is not passed
  // on.
  ps::RunItemsWithText(kSetPhoneStatus, data, name);
  return 0;
}

// The table fills the caller's buffer directly and no length is passed, so the width in the row is
// the size the buffer must have. The same holds for the single-text getters below.
int CNetworkSetting::GetLocalIp(char* buffer) {
  return ps::RunRecord(kGetLocalIp, buffer, "GetLocalIp failed, the buffer is NULL.");
}

int CNetworkSetting::GetSubnetMask(char* buffer) {
  return ps::RunRecord(kGetSubnetMask, buffer, "GetSubnetMask failed, the buffer is NULL.");
}

int CNetworkSetting::GetMac(char* buffer) {
  return ps::RunRecord(kGetMac, buffer, "GetMac failed, the buffer is NULL.");
}

int CNetworkSetting::GetFirmwareVer(char* buffer) {
  return ps::RunRecord(kGetFirmwareVer, buffer, "GetFirmwareVer failed, the buffer is NULL.");
}

int CNetworkSetting::GetNetworkStatus(char* buffer) {
  return ps::RunRecord(kGetNetworkStatus, buffer, "GetNetworkStatus failed, the buffer is NULL.");
}

int CNetworkSetting::GetSntpStatus(char* buffer) {
  return ps::RunRecord(kGetSntpStatus, buffer, "GetSntpStatus failed, the buffer is NULL.");
}

// Does its own null check and returns 0 for a non-null buffer, whatever the run reports.
int CNetworkSetting::GetNetConnectType(char* buffer) {
  if (buffer == nullptr) {
    rl_log_err("%s failed, the buffer is NULL.", "GetNetConnectType");
    return -1;
  }
  ps::Run<kGetNetConnectType>(buffer);
  return 0;
}
