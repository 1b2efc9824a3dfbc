// General settings records: BLF list, area code, reboot schedule, input idle, hot desking,
// date display, key volume, the single flags and the XML addresses.
#include <cstdint>

#include "settings/Setting.h"
#include "settings/tables/GeneralTables.h"
#include "tools/phonesetting/records/Records.h"

namespace {

namespace rows = ps::tables::general;
using cli::Rows;

// Records without an index take an empty set of their own: cli::kNoIndex lives in another file,
// whose initialisation may come after this one's.

CSetting* Settings() { return CSetting::GetInstance(); }

// The record's account is the section: the index fills it on both ways.
int GetBlf(int index, void* r) {
  auto* data = static_cast<BLF_LIST_DATA*>(r);
  data->account = index;
  return Settings()->GetBLFListData(data);
}
int SetBlf(int index, void* r) {
  auto* data = static_cast<BLF_LIST_DATA*>(r);
  data->account = index;
  return Settings()->SetBLFListData(data);
}

const cli::RecordDescription kBlf = {
    "blf", "an account's BLF list (0 or 1)", cli::Range(0, 1), sizeof(BLF_LIST_DATA), GetBlf,
    SetBlf,
    {CLI_READONLY_FIELD(BLF_LIST_DATA, account)},
    {Rows(rows::kGetBLFListData)},
    {Rows(rows::kSetBLFListData)}};
PS_CLI_RECORD(kBlf);

const cli::RecordDescription kAreaCode = {
    "area-code", "the area code (section 23)", cli::IndexSet{}, sizeof(AREA_CODE_DATA),
    [](int, void* r) { return Settings()->GetAreaCodeData(static_cast<AREA_CODE_DATA*>(r)); },
    [](int, void* r) { return Settings()->SetAreaCodeData(static_cast<AREA_CODE_DATA*>(r)); },
    {},
    {Rows(rows::kGetAreaCodeData)},
    {Rows(rows::kSetAreaCodeData)}};
PS_CLI_RECORD(kAreaCode);

// The library writes it without saving section 16: `save 16` makes it durable.
const cli::RecordDescription kRebootSchedule = {
    "reboot-schedule", "the provisioning reboot schedule (unsaved until `save 16`)",
    cli::IndexSet{}, sizeof(AUTOP_REBOOT_SCHEDULE_DATA_T),
    [](int, void* r) {
      return Settings()->GetAutopRebootSched(static_cast<AUTOP_REBOOT_SCHEDULE_DATA_T*>(r));
    },
    [](int, void* r) {
      return Settings()->SetAutopRebootSched(static_cast<AUTOP_REBOOT_SCHEDULE_DATA_T*>(r));
    },
    {},
    {Rows(rows::kGetAutopRebootSched)},
    {Rows(rows::kSetAutopRebootSched)}};
PS_CLI_RECORD(kRebootSchedule);

const cli::RecordDescription kInputIdle = {
    "input-idle", "the input idle settings (read-only)", cli::IndexSet{}, sizeof(SETTING_INPUTIDLE),
    [](int, void* r) { return Settings()->GetInputIdleData(static_cast<SETTING_INPUTIDLE*>(r)); },
    nullptr,
    {},
    {Rows(rows::kGetInputIdleData)}};
PS_CLI_RECORD(kInputIdle);

const cli::RecordDescription kHotDesking = {
    "hot-desking", "the hot-desking switches, 1 or 0 (read-only)", cli::IndexSet{},
    sizeof(HOT_DESKING_CONFIGS),
    [](int, void* r) {
      return Settings()->GetHotDeskingConfigs(static_cast<HOT_DESKING_CONFIGS*>(r));
    },
    nullptr,
    {},
    {Rows(rows::kGetHotDeskingConfigs)}};
PS_CLI_RECORD(kHotDesking);

// Single values shown as records of the tool's own.
struct DateDisplay {
  int32_t mode;
};
const cli::RecordDescription kDateDisplay = {
    "date-display", "the date display mode", cli::IndexSet{}, sizeof(DateDisplay),
    [](int, void* r) {
      return Settings()->GetDateDisplayMode(&static_cast<DateDisplay*>(r)->mode);
    },
    [](int, void* r) {
      Settings()->SetDateDisplayMode(static_cast<DateDisplay*>(r)->mode);
      return 0;
    },
    {},
    {CLI_ONE(DateDisplay, mode, rows::kGetDateDisplayMode)},
    {CLI_ONE(DateDisplay, mode, rows::kSetDateDisplayMode)}};
PS_CLI_RECORD(kDateDisplay);

struct KeyVolume {
  int32_t volume;
  int32_t level;  // the key tone level the volume gives
};
const cli::RecordDescription kKeyVolume = {
    "key-volume", "the key volume 0..15 and the key tone level it gives", cli::IndexSet{},
    sizeof(KeyVolume),
    [](int, void* r) {
      auto* data = static_cast<KeyVolume*>(r);
      data->volume = Settings()->GetKeyVolume();
      // An out-of-range request stands for the current volume, so this never writes: it
      // only answers the level.
      data->level = Settings()->SetKeyVolume(-1);
      return 0;
    },
    [](int, void* r) {
      Settings()->SetKeyVolume(static_cast<KeyVolume*>(r)->volume);
      return 0;
    },
    {},
    // The level is the setter's answer: it reads the volume again, then the base level.
    {CLI_ONE(KeyVolume, volume, rows::kGetKeyVolume),
     CLI_ONE(KeyVolume, level, rows::kGetKeyVolume),
     CLI_ONE(KeyVolume, level, rows::kGetKeyBaseLevel)},
    {CLI_ONE(KeyVolume, volume, rows::kSetKeyVolume)},
    {{"volume", cli::ValueKind::Range, 0, 15}}};
PS_CLI_RECORD(kKeyVolume);

struct Flags {
  int32_t direct_ip_mode;
  int32_t call_priority_barge;
  int32_t paging_priority_is_active;
  int32_t multicast_codec;
  int32_t call_first_voice_mail;
  int32_t view_remote_history;
  int32_t short_text_type;
  int32_t use_star_for_ip;
  int32_t play_ring_type;
  int32_t has_transfer_key;
  int32_t local_dnd_fwd;
  int32_t account_label_type;
  int32_t list_frame_type;
};
const cli::RecordDescription kFlags = {
    "general-flags", "single general settings (read-only)", cli::IndexSet{}, sizeof(Flags),
    [](int, void* r) {
      auto* data = static_cast<Flags*>(r);
      CSetting* s = Settings();
      data->direct_ip_mode = s->GetDirectIPMode();
      data->call_priority_barge = s->GetCallPriorityBarge();
      data->paging_priority_is_active = s->GetPagingPriorityIsActive();
      data->multicast_codec = s->GetMulticastCodec();
      data->call_first_voice_mail = s->GetCallFirstVoiceMail();
      data->view_remote_history = s->GetViewRemoteHistory();
      data->short_text_type = s->GetShortTextType();
      data->use_star_for_ip = s->GetUseStarForIP();
      data->play_ring_type = s->GetPlayRingType();
      data->has_transfer_key = s->GetHasTransferKey();
      data->local_dnd_fwd = s->GetLocalDndFwd();
      data->account_label_type = s->GetAccountLabelType();
      data->list_frame_type = s->GetListFrameType();
      return 0;
    },
    nullptr,
    {},
    {
        CLI_ONE(Flags, direct_ip_mode, rows::kGetDirectIPMode),
        CLI_ONE(Flags, call_priority_barge, rows::kGetCallPriorityBarge),
        CLI_ONE(Flags, paging_priority_is_active, rows::kGetPagingPriorityIsActive),
        CLI_ONE(Flags, multicast_codec, rows::kGetMulticastCodec),
        CLI_ONE(Flags, call_first_voice_mail, rows::kGetCallFirstVoiceMail),
        CLI_ONE(Flags, view_remote_history, rows::kGetViewRemoteHistory),
        CLI_ONE(Flags, short_text_type, rows::kGetShortTextType),
        CLI_ONE(Flags, use_star_for_ip, rows::kGetUseStarForIP),
        CLI_ONE(Flags, play_ring_type, rows::kGetPlayRingType),
        CLI_ONE(Flags, has_transfer_key, rows::kGetHasTransferKey),
        CLI_ONE(Flags, local_dnd_fwd, rows::kGetLocalDndFwd),
        CLI_ONE(Flags, account_label_type, rows::kGetAccountLabelType),
        CLI_ONE(Flags, list_frame_type, rows::kGetListFrameType),
    }};
PS_CLI_RECORD(kFlags);

struct XmlAddresses {
  char history[128];
  char phone_book[128];
  char history_missed[128];
  char ext_firmware_ver[64];
};
const cli::RecordDescription kXmlAddresses = {
    "xml-addresses", "XML history and phone book addresses, extension firmware (read-only)",
    cli::IndexSet{}, sizeof(XmlAddresses),
    [](int, void* r) {
      auto* data = static_cast<XmlAddresses*>(r);
      CSetting* s = Settings();
      if (s->GetXMLHistory(data->history) != 0 || s->GetXMLPhoneBook(data->phone_book) != 0 ||
          s->GetXMLHistoryMissed(data->history_missed) != 0)
        return -1;
      s->GetExtFirmwareVer(data->ext_firmware_ver);  // its result is the store's own
      return 0;
    },
    nullptr,
    {},
    {
        CLI_ONE(XmlAddresses, history, rows::kGetXMLHistory),
        CLI_ONE(XmlAddresses, phone_book, rows::kGetXMLPhoneBook),
        CLI_ONE(XmlAddresses, history_missed, rows::kGetXMLHistoryMissed),
        CLI_ONE(XmlAddresses, ext_firmware_ver, rows::kGetExtFirmwareVer),
    }};
PS_CLI_RECORD(kXmlAddresses);

}  // namespace
