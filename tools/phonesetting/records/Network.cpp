// Network records: PPPoE, LAN (configured, live view, live status), router, VLAN, web server,
// 802.1X, VPN, device status and the single live values.
#include <cstring>

#include "platform/store.h"
#include "settings/NetworkSetting.h"
#include "settings/tables/NetworkTables.h"
#include "tools/phonesetting/records/Records.h"
#include "tools/phonesetting/records/SecretRecords.h"

namespace {

namespace rows = ps::tables::network;
using namespace ps::tables::network;

PS_NETWORK_TABLE_RECORDS(CLI_TABLE_RECORD)
using cli::Rows;
using cli::ValueKind;

CNetworkSetting* Net() { return CNetworkSetting::GetInstance(); }

#define NET_GET(Record, Fn) [](int, void* r) { return Net()->Fn(static_cast<Record*>(r)); }

const cli::SecretRecordDescription kPPPoE = {
    {"pppoe", "PPPoE account (setting it makes the connection type 1)", cli::IndexSet{},
     sizeof(PPPOE_STR), NET_GET(PPPOE_STR, GetPPPoEData), NET_GET(PPPOE_STR, SetPPPoEData),
     {},
     {Rows(rows::kGetPPPoEData)},
     {Rows(rows::kSetPPPoEData)}},
    {"text_17"}};
PS_CLI_SECRET_RECORD(kPPPoE);

// The addresses a LAN record holds.
#define LAN_RULES                                                                          \
  {"ip", ValueKind::IPv4}, {"subnet_mask", ValueKind::Netmask}, {"gateway", ValueKind::IPv4}, \
      {"primary_dns", ValueKind::IPv4}, {"secondary_dns", ValueKind::IPv4}

const cli::RecordDescription kLan = {
    "lan", "configured LAN addresses", cli::IndexSet{}, sizeof(LAN_STR),
    NET_GET(LAN_STR, GetLanData), NET_GET(LAN_STR, SetLanData), {},
    {Rows(rows::kGetLanData)}, {Rows(rows::kSetLanData)}, {LAN_RULES}};
PS_CLI_RECORD(kLan);

const cli::RecordDescription kLanStatus = {
    "lan-status", "live LAN addresses with the configured types (read-only)", cli::IndexSet{},
    sizeof(LAN_STR), NET_GET(LAN_STR, GetLanStatus), nullptr, {}, {Rows(rows::kGetLanStatus)}};
PS_CLI_RECORD(kLanStatus);

// The live status as the network service publishes it: shown from the live items (the
// configured types beside them), set through SetLanStatus (which tells listeners).
struct LanLive {
  char status[12];
  LAN_STR lan;
};
int GetLanLive(int, void* record) {
  auto* live = static_cast<LanLive*>(record);
  return Net()->GetNetworkStatus(live->status) != 0 || Net()->GetLanStatus(&live->lan) != 0 ? -1
                                                                                             : 0;
}
int SetLanLive(int, void* record) {
  const auto* live = static_cast<const LanLive*>(record);
  LAN_DATA data;
  memset(&data, 0, sizeof(data));
  cli::ParseInt(live->status, &data.status);
  memcpy(data.ip, live->lan.ip, sizeof(data.ip));
  memcpy(data.subnet_mask, live->lan.subnet_mask, sizeof(data.subnet_mask));
  memcpy(data.gateway, live->lan.gateway, sizeof(data.gateway));
  memcpy(data.primary_dns, live->lan.primary_dns, sizeof(data.primary_dns));
  memcpy(data.secondary_dns, live->lan.secondary_dns, sizeof(data.secondary_dns));
  return Net()->SetLanStatus(&data);
}
const cli::RecordDescription kLanLive = {
    "lan-live", "live network status as published (not saved; setting it tells listeners)",
    cli::IndexSet{}, sizeof(LanLive), GetLanLive, SetLanLive, {},
    {CLI_ONE(LanLive, status, rows::kGetNetworkStatus),
     cli::At(offsetof(LanLive, lan), rows::kGetLanStatus)},
    {Rows(rows::kSetLanStatus)},
    {{"status", ValueKind::Number}, LAN_RULES}};
PS_CLI_RECORD(kLanLive);




const cli::SecretRecordDescription k8021X = {
    {"8021x", "802.1X settings", cli::IndexSet{}, sizeof(IEEE8021X_STR),
     NET_GET(IEEE8021X_STR, Get8021XData), NET_GET(IEEE8021X_STR, Set8021XData),
     {},
     {Rows(rows::kGet8021XData)},
     {Rows(rows::kSet8021XData)}},
    {"text_66"}};
PS_CLI_SECRET_RECORD(k8021X);

const cli::SecretRecordDescription kVpn = {
    {"vpn", "VPN settings", cli::IndexSet{}, sizeof(VPN_STR), NET_GET(VPN_STR, GetVpnData),
     NET_GET(VPN_STR, SetVpnData),
     {},
     {Rows(rows::kGetVpnData)},
     {Rows(rows::kSetVpnData)}},
    {"text_147"}};
PS_CLI_SECRET_RECORD(kVpn);

// The device status with the name SetPhoneStatus takes beside it (kept in 49/3, which no
// getter of the library reads: the tool reads it as the setter's own row writes it).
struct PhoneStatusView {
  STATUS_GENERAL_STR status;
  char name[64];
};
constexpr ps::Row kGetStatusName[] = {PS_GET_ONE_TEXT(cfg, rows::kModelOptions, 3, 64, "")};
int GetPhoneStatusView(int, void* record) {
  auto* view = static_cast<PhoneStatusView*>(record);
  if (Net()->GetPhoneStatus(&view->status) != 0) return -1;
  const ps::Row& name = kGetStatusName[0];
  cfg_get_string(name.section, name.item, view->name, name.limit, name.def_text);
  return 0;
}
int SetPhoneStatusView(int, void* record) {
  auto* view = static_cast<PhoneStatusView*>(record);
  return Net()->SetPhoneStatus(view->name, &view->status);
}
// The setter's last row writes the name it is passed.
constexpr ps::Row kSetStatusName[] = {PS_SET_TEXT(cfg, PhoneStatusView, name, rows::kModelOptions, 3)};
const cli::RecordDescription kPhoneStatus = {
    "phone-status", "device status and the model options it feeds (live, not saved)",
    cli::IndexSet{}, sizeof(PhoneStatusView), GetPhoneStatusView, SetPhoneStatusView, {},
    {cli::At(offsetof(PhoneStatusView, status), rows::kGetPhoneStatus),
     CLI_ONE(PhoneStatusView, name, kGetStatusName)},
    {Rows(rows::kSetPhoneStatus), Rows(kSetStatusName)}};
PS_CLI_RECORD(kPhoneStatus);

// The single live values, side by side.
struct NetworkValues {
  char local_ip[48];
  char subnet_mask[48];
  char mac[24];
  char firmware[64];
  char network_status[12];
  char sntp_status[12];
  char connect_type[12];
};
int GetNetworkValues(int, void* record) {
  auto* v = static_cast<NetworkValues*>(record);
  CNetworkSetting* net = Net();
  const int results[] = {net->GetLocalIp(v->local_ip),       net->GetSubnetMask(v->subnet_mask),
                         net->GetMac(v->mac),                net->GetFirmwareVer(v->firmware),
                         net->GetNetworkStatus(v->network_status),
                         net->GetSntpStatus(v->sntp_status), net->GetNetConnectType(v->connect_type)};
  for (int result : results)
    if (result != 0) return -1;
  return 0;
}
const cli::RecordDescription kNetworkValues = {
    "network-status", "live address, MAC, firmware and status values (read-only)", cli::IndexSet{},
    sizeof(NetworkValues), GetNetworkValues, nullptr, {},
    {
        CLI_ONE(NetworkValues, local_ip, rows::kGetLocalIp),
        CLI_ONE(NetworkValues, subnet_mask, rows::kGetSubnetMask),
        CLI_ONE(NetworkValues, mac, rows::kGetMac),
        CLI_ONE(NetworkValues, firmware, rows::kGetFirmwareVer),
        CLI_ONE(NetworkValues, network_status, rows::kGetNetworkStatus),
        CLI_ONE(NetworkValues, sntp_status, rows::kGetSntpStatus),
        CLI_ONE(NetworkValues, connect_type, rows::kGetNetConnectType),
    }};
PS_CLI_RECORD(kNetworkValues);

}  // namespace
