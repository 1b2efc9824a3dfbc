// Network records: PPPoE, LAN (configured, live view, live status), router, VLAN, web server,
// 802.1X, VPN, device status and the single live values.
#include <cstring>

#include "platform/store.h"
#include "settings/NetworkSetting.h"
#include "tools/phonesetting/records/Records.h"
#include "tools/phonesetting/records/SecretRecords.h"

namespace {

CNetworkSetting* Net() { return CNetworkSetting::GetInstance(); }

#define NET_GET(Record, Fn) [](int, void* r) { return Net()->Fn(static_cast<Record*>(r)); }

const cli::SecretRecordDescription kPPPoE = {
    {"pppoe", "PPPoE account (setting it makes the connection type 1)", cli::IndexSet{},
     sizeof(PPPOE_STR), NET_GET(PPPOE_STR, GetPPPoEData), NET_GET(PPPOE_STR, SetPPPoEData),
     {
         CLI_FIELD(PPPOE_STR, text_16),
         CLI_FIELD(PPPOE_STR, text_17),
     }},
    {"text_17"}};
PS_CLI_SECRET_RECORD(kPPPoE);

#define LAN_FIELDS                                                                       \
  CLI_FIELD(LAN_STR, type), CLI_FIELD(LAN_STR, type_7),                        \
      CLI_FIELD(LAN_STR, type_8), CLI_FIELD(LAN_STR, ip),                      \
      CLI_FIELD(LAN_STR, subnet_mask), CLI_FIELD(LAN_STR, gateway),            \
      CLI_FIELD(LAN_STR, primary_dns), CLI_FIELD(LAN_STR, secondary_dns)

const cli::RecordDescription kLan = {
    "lan", "configured LAN addresses", cli::IndexSet{}, sizeof(LAN_STR),
    NET_GET(LAN_STR, GetLanData), NET_GET(LAN_STR, SetLanData), {LAN_FIELDS}};
PS_CLI_RECORD(kLan);

const cli::RecordDescription kLanStatus = {
    "lan-status", "live LAN addresses with the configured types (read-only)", cli::IndexSet{},
    sizeof(LAN_STR), NET_GET(LAN_STR, GetLanStatus), nullptr, {LAN_FIELDS}};
PS_CLI_RECORD(kLanStatus);

// The live status as the network service publishes it: shown from the live items, set
// through SetLanStatus (which tells listeners). The status reads back as decimal text.
int GetLanLive(int, void* record) {
  auto* live = static_cast<LAN_DATA*>(record);
  LAN_STR view;
  char status[12];
  if (Net()->GetLanStatus(&view) != 0 || Net()->GetNetworkStatus(status) != 0) return -1;
  memset(live, 0, sizeof(*live));
  cli::ParseInt(status, &live->status);
  memcpy(live->ip, view.ip, sizeof(view.ip));
  memcpy(live->subnet_mask, view.subnet_mask, sizeof(view.subnet_mask));
  memcpy(live->gateway, view.gateway, sizeof(view.gateway));
  memcpy(live->primary_dns, view.primary_dns, sizeof(view.primary_dns));
  memcpy(live->secondary_dns, view.secondary_dns, sizeof(view.secondary_dns));
  return 0;
}
const cli::RecordDescription kLanLive = {
    "lan-live", "live network status as published (not saved; setting it tells listeners)",
    cli::IndexSet{}, sizeof(LAN_DATA), GetLanLive, NET_GET(LAN_DATA, SetLanStatus),
    {
        CLI_FIELD(LAN_DATA, status),
        CLI_FIELD(LAN_DATA, ip),
        CLI_FIELD(LAN_DATA, subnet_mask),
        CLI_FIELD(LAN_DATA, gateway),
        CLI_FIELD(LAN_DATA, primary_dns),
        CLI_FIELD(LAN_DATA, secondary_dns),
    }};
PS_CLI_RECORD(kLanLive);

const cli::RecordDescription kRouter = {
    "router", "router (PC port) settings", cli::IndexSet{}, sizeof(NETWORK_PC_STR),
    NET_GET(NETWORK_PC_STR, GetRouterData), NET_GET(NETWORK_PC_STR, SetRouterData),
    {
        CLI_FIELD(NETWORK_PC_STR, text_32),
        CLI_FIELD(NETWORK_PC_STR, text_35),
        CLI_FIELD(NETWORK_PC_STR, text_33),
        CLI_FIELD(NETWORK_PC_STR, text_34),
        CLI_FIELD(NETWORK_PC_STR, text_36),
        CLI_FIELD(NETWORK_PC_STR, text_37),
    }};
PS_CLI_RECORD(kRouter);

const cli::RecordDescription kVlan = {
    "vlan", "VLAN settings (saved without telling the network service)", cli::IndexSet{},
    sizeof(VLAN_STR), NET_GET(VLAN_STR, GetVlanData), NET_GET(VLAN_STR, SetVlanData),
    {
        CLI_FIELD(VLAN_STR, text_128),
        CLI_FIELD(VLAN_STR, text_129),
        CLI_FIELD(VLAN_STR, text_130),
        CLI_FIELD(VLAN_STR, text_131),
        CLI_FIELD(VLAN_STR, text_132),
        CLI_FIELD(VLAN_STR, text_133),
    }};
PS_CLI_RECORD(kVlan);

const cli::RecordDescription kWebServer = {
    "webserver", "web server settings", cli::IndexSet{}, sizeof(WEBSERVER_STR_EX),
    NET_GET(WEBSERVER_STR_EX, GetWebServerData), NET_GET(WEBSERVER_STR_EX, SetWebServerData),
    {
        CLI_FIELD(WEBSERVER_STR_EX, text_323),
        CLI_FIELD(WEBSERVER_STR_EX, text_144),
        CLI_FIELD(WEBSERVER_STR_EX, text_145),
        CLI_FIELD(WEBSERVER_STR_EX, text_146),
    }};
PS_CLI_RECORD(kWebServer);

const cli::SecretRecordDescription k8021X = {
    {"8021x", "802.1X settings", cli::IndexSet{}, sizeof(IEEE8021X_STR),
     NET_GET(IEEE8021X_STR, Get8021XData), NET_GET(IEEE8021X_STR, Set8021XData),
     {
         CLI_FIELD(IEEE8021X_STR, text_64),
         CLI_FIELD(IEEE8021X_STR, text_65),
         CLI_FIELD(IEEE8021X_STR, text_66),
     }},
    {"text_66"}};
PS_CLI_SECRET_RECORD(k8021X);

const cli::SecretRecordDescription kVpn = {
    {"vpn", "VPN settings", cli::IndexSet{}, sizeof(VPN_STR), NET_GET(VPN_STR, GetVpnData),
     NET_GET(VPN_STR, SetVpnData),
     {
         CLI_FIELD(VPN_STR, text_147),
     }},
    {"text_147"}};
PS_CLI_SECRET_RECORD(kVpn);

// The device status with the name SetPhoneStatus takes beside it (kept in 49/3).
struct PhoneStatusView {
  STATUS_GENERAL_STR status;
  char name[64];
};
int GetPhoneStatusView(int, void* record) {
  auto* view = static_cast<PhoneStatusView*>(record);
  if (Net()->GetPhoneStatus(&view->status) != 0) return -1;
  cfg_get_string(49, 3, view->name, sizeof(view->name), "");
  return 0;
}
int SetPhoneStatusView(int, void* record) {
  auto* view = static_cast<PhoneStatusView*>(record);
  return Net()->SetPhoneStatus(view->name, &view->status);
}
// The status's own fields shown at the top level, beside the name.
#define STATUS_FIELD(field)                                                                \
  ::cli::MakeField<PS_CLI_FIELD_TYPE(STATUS_GENERAL_STR, field)>(                          \
      #field, offsetof(PhoneStatusView, status) + offsetof(STATUS_GENERAL_STR, field), true)
const cli::RecordDescription kPhoneStatus = {
    "phone-status", "device status and the model options it feeds (live, not saved)",
    cli::IndexSet{}, sizeof(PhoneStatusView), GetPhoneStatusView, SetPhoneStatusView,
    {
        STATUS_FIELD(model),
        STATUS_FIELD(firmware_version),
        STATUS_FIELD(text_3),
        STATUS_FIELD(text_4),
        STATUS_FIELD(text_7),
        STATUS_FIELD(text_8),
        CLI_FIELD(PhoneStatusView, name),
    }};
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
    sizeof(NetworkValues), GetNetworkValues, nullptr,
    {
        CLI_FIELD(NetworkValues, local_ip),
        CLI_FIELD(NetworkValues, subnet_mask),
        CLI_FIELD(NetworkValues, mac),
        CLI_FIELD(NetworkValues, firmware),
        CLI_FIELD(NetworkValues, network_status),
        CLI_FIELD(NetworkValues, sntp_status),
        CLI_FIELD(NetworkValues, connect_type),
    }};
PS_CLI_RECORD(kNetworkValues);

}  // namespace
