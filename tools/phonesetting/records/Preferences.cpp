// Phone preference records: SNTP, date format, backlight, login, PIN, ring tone, model,
// directory, log level, reset options, greeting and the door texts.
#include "settings/PhoneSetting.h"
#include "settings/tables/PreferencesTables.h"
#include "tools/phonesetting/records/Records.h"
#include "tools/phonesetting/records/SecretRecords.h"

namespace {

namespace rows = ps::tables::preferences;
using cli::Rows;

CPhoneSetting* Phone() { return CPhoneSetting::GetInstance(); }

#define PHONE_OP(Record, Fn) [](int, void* r) { return Phone()->Fn(static_cast<Record*>(r)); }

// Servers are written only while enable is "1"; every set tells the time service.
const cli::RecordDescription kSntp = {
    "sntp", "time server settings (servers stored only with enable=1)", cli::IndexSet{},
    sizeof(SETTING_SNTP_STR), PHONE_OP(SETTING_SNTP_STR, GetSntpData),
    PHONE_OP(SETTING_SNTP_STR, SetSntpData),
    {},
    {Rows(rows::kGetSntpData)},
    {Rows(rows::kSetSntpEnable), Rows(rows::kSetSntpServers), Rows(rows::kSetSntpTail)}};
PS_CLI_RECORD(kSntp);

const cli::RecordDescription kDatetime = {
    "datetime", "date and time format", cli::IndexSet{}, sizeof(SETTING_DATETIME_STR),
    PHONE_OP(SETTING_DATETIME_STR, GetDatetimeFormat),
    PHONE_OP(SETTING_DATETIME_STR, SetDatetimeFormat),
    {},
    {Rows(rows::kGetDatetimeFormat)},
    {Rows(rows::kSetDatetimeFormat)}};
PS_CLI_RECORD(kDatetime);

const cli::RecordDescription kBacklight = {
    "backlight", "display backlight", cli::IndexSet{}, sizeof(SETTING_BKLIGHT_STR),
    PHONE_OP(SETTING_BKLIGHT_STR, GetBacklight), PHONE_OP(SETTING_BKLIGHT_STR, SetBacklight),
    {},
    {Rows(rows::kGetBacklight)},
    {Rows(rows::kSetBacklight)}};
PS_CLI_RECORD(kBacklight);

const cli::SecretRecordDescription kLogin = {
    {"login", "web login", cli::IndexSet{}, sizeof(SETTING_LOGIN_STR),
     PHONE_OP(SETTING_LOGIN_STR, GetLoginInfo), PHONE_OP(SETTING_LOGIN_STR, SetLoginInfo),
     {},
     {Rows(rows::kGetLoginInfo)},
     {Rows(rows::kSetLoginInfo)}},
    {"password"}};
PS_CLI_SECRET_RECORD(kLogin);

// GetPinInfo fills only the password; the library has no PIN setter.
const cli::SecretRecordDescription kPin = {
    {"pin", "the PIN (read-only)", cli::IndexSet{}, sizeof(SETTING_LOGIN_STR),
     PHONE_OP(SETTING_LOGIN_STR, GetPinInfo), nullptr,
     {},
     {Rows(rows::kGetPinInfo)}},
    {"password"}};
PS_CLI_SECRET_RECORD(kPin);

const cli::RecordDescription kRingTone = {
    "ringtone", "ring tone", cli::IndexSet{}, sizeof(SETTING_RINGTONE_STR),
    PHONE_OP(SETTING_RINGTONE_STR, GetRingToneType), PHONE_OP(SETTING_RINGTONE_STR, SetRingToneType),
    {},
    {Rows(rows::kGetRingToneType)},
    {Rows(rows::kSetRingToneType)}};
PS_CLI_RECORD(kRingTone);

// Shown: the model the device status reports. Set: the preferred model, a separate item.
struct ModelValue {
  char model[64];
};
const cli::RecordDescription kModel = {
    "model", "the reported model (show) / the preferred model (set; show does not read it)",
    cli::IndexSet{}, sizeof(ModelValue),
    [](int, void* r) { return Phone()->GetPhoneModel(static_cast<ModelValue*>(r)->model); },
    [](int, void* r) { return Phone()->SetPhoneModel(static_cast<ModelValue*>(r)->model); },
    {},
    {CLI_ONE(ModelValue, model, rows::kGetPhoneModel)},
    {CLI_ONE(ModelValue, model, rows::kSetPhoneModel)}};
PS_CLI_RECORD(kModel);

const cli::RecordDescription kLdap = {
    "ldap", "directory (LDAP) settings (read-only)", cli::IndexSet{}, sizeof(LDAP_STR),
    PHONE_OP(LDAP_STR, GetLDAPSetting), nullptr,
    {},
    {Rows(rows::kGetLDAPSetting)}};
PS_CLI_RECORD(kLdap);

struct LogLevelValue {
  int32_t level;
};
const cli::RecordDescription kLogLevel = {
    "log-level", "the phone's log level", cli::IndexSet{}, sizeof(LogLevelValue),
    [](int, void* r) {
      static_cast<LogLevelValue*>(r)->level = Phone()->GetLogLevel();
      return 0;
    },
    [](int, void* r) { return Phone()->SetLogLevel(static_cast<LogLevelValue*>(r)->level); },
    {},
    {CLI_ONE(LogLevelValue, level, rows::kGetLogLevel)},
    {CLI_ONE(LogLevelValue, level, rows::kSetLogLevel)}};
PS_CLI_RECORD(kLogLevel);

struct ResetOptions {
  int32_t quick_reset_mode;
  int32_t ok_to_reset;
};
const cli::RecordDescription kResetOptions = {
    "reset-options", "quick reset mode and reset permission (read-only)", cli::IndexSet{},
    sizeof(ResetOptions),
    [](int, void* r) {
      auto* options = static_cast<ResetOptions*>(r);
      options->quick_reset_mode = Phone()->GetQuickResetMode();
      options->ok_to_reset = Phone()->GetOKToReset();
      return 0;
    },
    nullptr,
    {},
    {CLI_ONE(ResetOptions, quick_reset_mode, rows::kGetQuickResetMode),
     CLI_ONE(ResetOptions, ok_to_reset, rows::kGetOKToReset)}};
PS_CLI_RECORD(kResetOptions);

const cli::RecordDescription kGreeting = {
    "greeting", "greeting message (read-only)", cli::IndexSet{}, sizeof(GREET_MSG),
    PHONE_OP(GREET_MSG, GetGreetMsg), nullptr,
    {},
    {Rows(rows::kGetGreetMsg)}};
PS_CLI_RECORD(kGreeting);

const cli::RecordDescription kDoorTexts = {
    "door-texts", "texts the display shows at the door (read-only)", cli::IndexSet{},
    sizeof(OPENDOOR_LCD_MSG), PHONE_OP(OPENDOOR_LCD_MSG, GetOpenDoorLCDMsg), nullptr,
    {},
    {Rows(rows::kGetOpenDoorLCDMsg)}};
PS_CLI_RECORD(kDoorTexts);

}  // namespace
