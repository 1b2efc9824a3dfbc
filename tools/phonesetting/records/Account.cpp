// Account records: the SIP accounts, hoteling, hoteling status and conference settings.
#include "settings/AccountSetting.h"
#include "tools/phonesetting/records/Records.h"

namespace {

CAccountSetting* Accounts() { return CAccountSetting::GetInstance(); }

const cli::RecordDescription kAccount = {
    "account", "a SIP account (0 or 1)", cli::Range(0, 1), sizeof(ACCOUNT_DATA),
    [](int index, void* r) { return Accounts()->GetAccountData(index, static_cast<ACCOUNT_DATA*>(r)); },
    [](int index, void* r) { return Accounts()->SetAccountData(index, static_cast<ACCOUNT_DATA*>(r)); },
    {
        CLI_READONLY_FIELD(ACCOUNT_DATA, account_index),
        CLI_FIELD(ACCOUNT_DATA, value_1),
        CLI_FIELD(ACCOUNT_DATA, text_2),
        CLI_FIELD(ACCOUNT_DATA, text_3),
        CLI_FIELD(ACCOUNT_DATA, text_5),
        CLI_FIELD(ACCOUNT_DATA, text_4),
        CLI_FIELD(ACCOUNT_DATA, text_6),
        CLI_FIELD(ACCOUNT_DATA, server_1_address),
        CLI_FIELD(ACCOUNT_DATA, server_1_port),
        CLI_FIELD(ACCOUNT_DATA, server_2_address),
        CLI_FIELD(ACCOUNT_DATA, server_2_port),
        CLI_FIELD(ACCOUNT_DATA, value_32),
        CLI_FIELD(ACCOUNT_DATA, server_3_address),
        CLI_FIELD(ACCOUNT_DATA, server_3_port),
        CLI_FIELD(ACCOUNT_DATA, server_4_address),
        CLI_FIELD(ACCOUNT_DATA, server_4_port),
        CLI_FIELD(ACCOUNT_DATA, value_64),
    }};
PS_CLI_RECORD(kAccount);

const cli::RecordDescription kHoteling = {
    "hoteling", "an account's hoteling settings", cli::Range(0, 1), sizeof(HOTELING_DATA_T),
    [](int index, void* r) { return Accounts()->GetHotelingData(index, static_cast<HOTELING_DATA_T*>(r)); },
    [](int index, void* r) { return Accounts()->SetHotelingData(index, static_cast<HOTELING_DATA_T*>(r)); },
    {
        CLI_FIELD(HOTELING_DATA_T, enable),
        CLI_FIELD(HOTELING_DATA_T, value_1091),
        CLI_FIELD(HOTELING_DATA_T, text_1089),
        CLI_FIELD(HOTELING_DATA_T, text_1090),
    }};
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
    {
        CLI_FIELD(CONFERENCE_DATA_T, value_240),
        CLI_FIELD(CONFERENCE_DATA_T, text_241),
    }};
PS_CLI_RECORD(kConference);

}  // namespace
