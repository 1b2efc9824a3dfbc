// Account records: the SIP accounts, hoteling, hoteling status and conference settings.
#include "settings/AccountSetting.h"
#include "settings/tables/AccountTables.h"
#include "tools/phonesetting/records/Records.h"

namespace {

namespace rows = ps::tables::account;
using cli::Rows;

CAccountSetting* Accounts() { return CAccountSetting::GetInstance(); }

const cli::RecordDescription kAccount = {
    "account", "a SIP account (0 or 1)", cli::Range(0, 1), sizeof(ACCOUNT_DATA),
    [](int index, void* r) { return Accounts()->GetAccountData(index, static_cast<ACCOUNT_DATA*>(r)); },
    [](int index, void* r) { return Accounts()->SetAccountData(index, static_cast<ACCOUNT_DATA*>(r)); },
    {CLI_READONLY_FIELD(ACCOUNT_DATA, account_index)},
    {Rows(rows::kGetAccountData)},
    {Rows(rows::kSetAccountData)},
    {{"server_1_address", cli::ValueKind::Host}, {"server_1_port", cli::ValueKind::Port},
     {"server_2_address", cli::ValueKind::Host}, {"server_2_port", cli::ValueKind::Port},
     {"server_3_address", cli::ValueKind::Host}, {"server_3_port", cli::ValueKind::Port},
     {"server_4_address", cli::ValueKind::Host}, {"server_4_port", cli::ValueKind::Port}}};
PS_CLI_RECORD(kAccount);

const cli::RecordDescription kHoteling = {
    "hoteling", "an account's hoteling settings", cli::Range(0, 1), sizeof(HOTELING_DATA_T),
    [](int index, void* r) { return Accounts()->GetHotelingData(index, static_cast<HOTELING_DATA_T*>(r)); },
    [](int index, void* r) { return Accounts()->SetHotelingData(index, static_cast<HOTELING_DATA_T*>(r)); },
    {},
    {Rows(rows::kGetHotelingData)},
    {Rows(rows::kSetHotelingData)}};
PS_CLI_RECORD(kHoteling);

// Kept in the library's memory only: it lasts from one command to the next in `shell`.
const cli::RecordDescription kHotelingStatus = {
    "hoteling-status", "an account's hoteling status (68 bytes, in memory)", cli::Range(0, 1),
    sizeof(HOTELING_STATUS_T),
    [](int index, void* r) { return Accounts()->GetHotelingStatus(index, static_cast<HOTELING_STATUS_T*>(r)); },
    [](int index, void* r) { return Accounts()->SetHotelingStatus(index, static_cast<HOTELING_STATUS_T*>(r)); },
    {
        CLI_FIELD(HOTELING_STATUS_T, bytes),
    }};
PS_CLI_RECORD(kHotelingStatus);

const cli::RecordDescription kConference = {
    "conference", "an account's conference settings (read-only)", cli::Range(0, 1),
    sizeof(CONFERENCE_DATA_T),
    [](int index, void* r) { return Accounts()->GetConferenceData(index, static_cast<CONFERENCE_DATA_T*>(r)); },
    nullptr,
    {},
    {Rows(rows::kGetConferenceData)}};
PS_CLI_RECORD(kConference);

}  // namespace
