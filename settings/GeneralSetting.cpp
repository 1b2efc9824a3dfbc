// CSetting's general settings: single flags and numbers, key volume, distinctive ringing, hot
// desking, date display, key-info lists, BLF list, area code, reboot schedule, input idle.
#include <stddef.h>
#include <stdint.h>

#include "frame/LayoutChecks.h"
#include "settings/Setting.h"
#include "platform/runtime.h"
#include "platform/store.h"
#include "platform/store_lists.h"
#include "settings/tables/Binding.h"

// Layouts shared with the device's callers.
PS_LAYOUT_SIZE(HOT_DESKING_CONFIGS, 36);
// The numbers are the field's offset and size; nine flags of 4 bytes make the 36. flag_514 sits at
// 16, after flag_516, so sorting the fields by item number would break the shared layout.
PS_LAYOUT_FIELD(HOT_DESKING_CONFIGS, flag_512, 0, 4);
PS_LAYOUT_FIELD(HOT_DESKING_CONFIGS, flag_513, 4, 4);
PS_LAYOUT_FIELD(HOT_DESKING_CONFIGS, flag_515, 8, 4);
PS_LAYOUT_FIELD(HOT_DESKING_CONFIGS, flag_516, 12, 4);
PS_LAYOUT_FIELD(HOT_DESKING_CONFIGS, flag_514, 16, 4);
PS_LAYOUT_FIELD(HOT_DESKING_CONFIGS, flag_517, 20, 4);
PS_LAYOUT_FIELD(HOT_DESKING_CONFIGS, flag_518, 24, 4);
PS_LAYOUT_FIELD(HOT_DESKING_CONFIGS, flag_519, 28, 4);
PS_LAYOUT_FIELD(HOT_DESKING_CONFIGS, flag_520, 32, 4);

// The fields add up without gaps: 4 + 12 + 64 + 12 + 64 + 64 = 220. spare_80 has no row in the
// tables below, but it must stay, since it keeps text_323 at 92.
PS_LAYOUT_SIZE(BLF_LIST_DATA, 220);
PS_LAYOUT_FIELD(BLF_LIST_DATA, account, 0, 4);
PS_LAYOUT_FIELD(BLF_LIST_DATA, text_320, 4, 12);
PS_LAYOUT_FIELD(BLF_LIST_DATA, text_322, 16, 64);
PS_LAYOUT_FIELD(BLF_LIST_DATA, spare_80, 80, 12);
PS_LAYOUT_FIELD(BLF_LIST_DATA, text_323, 92, 64);
PS_LAYOUT_FIELD(BLF_LIST_DATA, text_324, 156, 64);

// code_value_2 lies ahead of code_value_1, at 128 and 132. Putting them in numeric order would
// swap the two values for callers built on this layout.
PS_LAYOUT_SIZE(AREA_CODE_DATA, 140);
PS_LAYOUT_FIELD(AREA_CODE_DATA, code_text, 0, 128);
PS_LAYOUT_FIELD(AREA_CODE_DATA, code_value_2, 128, 4);
PS_LAYOUT_FIELD(AREA_CODE_DATA, code_value_1, 132, 4);
PS_LAYOUT_FIELD(AREA_CODE_DATA, code_value_3, 136, 4);

// value_25 is second in the record, at offset 4, although its item is the last one read and
// written.
PS_LAYOUT_SIZE(AUTOP_REBOOT_SCHEDULE_DATA_T, 16);
PS_LAYOUT_FIELD(AUTOP_REBOOT_SCHEDULE_DATA_T, value_22, 0, 4);
PS_LAYOUT_FIELD(AUTOP_REBOOT_SCHEDULE_DATA_T, value_25, 4, 4);
PS_LAYOUT_FIELD(AUTOP_REBOOT_SCHEDULE_DATA_T, value_23, 8, 4);
PS_LAYOUT_FIELD(AUTOP_REBOOT_SCHEDULE_DATA_T, value_24, 12, 4);

PS_LAYOUT_SIZE(SETTING_INPUTIDLE, 132);
PS_LAYOUT_FIELD(SETTING_INPUTIDLE, value_2576, 0, 4);
PS_LAYOUT_FIELD(SETTING_INPUTIDLE, text_2577, 4, 64);
PS_LAYOUT_FIELD(SETTING_INPUTIDLE, text_2578, 68, 64);

// The key-info node's fields ahead of its link do not depend on the pointer width.
PS_LAYOUT_FIELD(KEY_INFO_LIST_T, key_num, 0, 4);
PS_LAYOUT_FIELD(KEY_INFO_LIST_T, type, 4, 4);
PS_LAYOUT_FIELD(KEY_INFO_LIST_T, label, 8, 64);
PS_LAYOUT_FIELD(KEY_INFO_LIST_T, value, 72, 64);
#if UINTPTR_MAX == 0xffffffffu
PS_LAYOUT_FIELD(KEY_INFO_LIST_T, next, 136, 4);
PS_LAYOUT_SIZE(KEY_INFO_LIST_T, 140);
#endif

#include "settings/tables/GeneralTables.h"

using namespace ps::tables::general;

namespace {

// A single-text table run for the store's own result, which RunItems does not hand back.
int RunTextForResult(const ps::Row (&rows)[1], char* buffer) {
  // The parameter type accepts only tables of exactly one row, so a longer table fails to compile
  // instead of having its other rows ignored.
  const ps::Row& row = rows[0];
  // Section and item are passed on as they stand in the row. A table using kPassedSection or kBase
  // cannot be run this way, since nothing here replaces those markers.
  return cfg_get_string(row.section, row.item, buffer, row.limit, row.def_text);
}

// Takes any pointer type, so text buffers, the int of GetDateDisplayMode and whole records share
// the same check and message. True means the caller may go on.
bool BufferGiven(const char* operation, const void* buffer) {
  if (buffer != nullptr) return true;
  rl_log_err("%s failed, the buffer is NULL.", operation);
  return false;
}

int TextInto(const char* operation, const ps::Row (&rows)[1], char* buffer) {
  if (!BufferGiven(operation, buffer)) return -1;
  // The outcome of the read is not passed on: 0 tells the caller that a buffer was given, not that
  // the store held a text.
  ps::RunItems(rows, buffer);
  return 0;
}

// The BLF list's section is its record's account: only the two accounts' sections qualify,
// never another section that happens to hold items of the same numbers.
bool BlfArgsValid(const char* operation, const BLF_LIST_DATA* data) {
  // The null test has to come first, because the account is read from the record next.
  if (data == nullptr) {
    rl_log_info("%s failed, pBlfListData is null", operation);
    return false;
  }
  // The number is used directly as the section, 0 or 1, so it must be checked before either BLF
  // table runs.
  if (data->account != 0 && data->account != 1) {
    rl_log_info("%s failed, invalid account %d.", operation, static_cast<int>(data->account));
    return false;
  }
  return true;
}

// A value out of range is replaced by the default, not moved to the nearest limit: a stored 20
// reads as 8, not 15. The store itself is not corrected.
int32_t CurrentKeyVolume() {
  const int32_t volume = ps::RunInt(kGetKeyVolume);
  return volume < kKeyVolumeMin || volume > kKeyVolumeMax ? kKeyVolumeDefault : volume;
}

}  // namespace

// Each of these returns the stored number as it is, without the range check the key volume gets,
// so a caller that needs a range has to test it.
int CSetting::GetDirectIPMode() { return ps::RunInt(kGetDirectIPMode); }
int CSetting::GetCallPriorityBarge() { return ps::RunInt(kGetCallPriorityBarge); }
int CSetting::GetPagingPriorityIsActive() { return ps::RunInt(kGetPagingPriorityIsActive); }
int CSetting::GetMulticastCodec() { return ps::RunInt(kGetMulticastCodec); }
int CSetting::GetCallFirstVoiceMail() { return ps::RunInt(kGetCallFirstVoiceMail); }
int CSetting::GetViewRemoteHistory() { return ps::RunInt(kGetViewRemoteHistory); }
int CSetting::GetShortTextType() { return ps::RunInt(kGetShortTextType); }
int CSetting::GetUseStarForIP() { return ps::RunInt(kGetUseStarForIP); }
int CSetting::GetPlayRingType() { return ps::RunInt(kGetPlayRingType); }
int CSetting::GetHasTransferKey() { return ps::RunInt(kGetHasTransferKey); }
int CSetting::GetLocalDndFwd() { return ps::RunInt(kGetLocalDndFwd); }
int CSetting::GetAccountLabelType() { return ps::RunInt(kGetAccountLabelType); }
int CSetting::GetListFrameType() { return ps::RunInt(kGetListFrameType); }

int CSetting::GetXMLHistory(char* buffer) { return TextInto("GetXMLHistory", kGetXMLHistory, buffer); }
int CSetting::GetXMLPhoneBook(char* buffer) {
  return TextInto("GetXMLPhoneBook", kGetXMLPhoneBook, buffer);
}
int CSetting::GetXMLHistoryMissed(char* buffer) {
  return TextInto("GetXMLHistoryMissed", kGetXMLHistoryMissed, buffer);
}
// Unlike the three getters above, a given buffer brings back the store's own result, so success is
// not necessarily 0. The buffer needs 64 bytes, the row's limit.
int CSetting::GetExtFirmwareVer(char* buffer) {
  if (!BufferGiven("GetExtFirmwareVer", buffer)) return -1;
  return RunTextForResult(kGetExtFirmwareVer, buffer);
}

int CSetting::GetHotDeskingConfigs(HOT_DESKING_CONFIGS* configs) {
  if (configs == nullptr) return -1;
  ps::Run<kGetHotDeskingConfigs>(configs);
  // Lists each flag by name. One added to the table but not here would keep its raw stored value
  // while the others are reduced to 0 or 1.
  int32_t* flags[] = {&configs->flag_512, &configs->flag_513, &configs->flag_515,
                      &configs->flag_516, &configs->flag_514, &configs->flag_517,
                      &configs->flag_518, &configs->flag_519, &configs->flag_520};
  // Only 1 counts as on; a stored 2 or -1 becomes 0, unlike a plain test for non-zero.
  for (int32_t* flag : flags) *flag = *flag == 1 ? 1 : 0;
  return 0;
}

// The mode goes out through the pointer, leaving the return value free to report a null pointer.
// That sets it apart from the single-value getters, which return the setting.
int CSetting::GetDateDisplayMode(int* mode) {
  if (!BufferGiven("GetDateDisplayMode", mode)) return -1;
  *mode = ps::RunInt(kGetDateDisplayMode);
  return 0;
}

// Stores and saves whatever number is given, with no range check, and returns nothing to the
// caller.
void CSetting::SetDateDisplayMode(int mode) {
  OneInt value = {mode};
  ps::Run<kSetDateDisplayMode>(&value);
}

int CSetting::GetAllDsskey(KEY_INFO_LIST_T** list) {
  if (list == nullptr) {
    rl_log_info("GetAllDsskey failed, the list is null");
    return -1;
  }
  *list = cfg_get_dsskeyinfo_list();
  // 0 is returned whatever the store handed over, so the caller should test the list for null
  // before walking it. The caller's pointer is overwritten, so a list it still holds from an
  // earlier call must be dealt with first.
  return 0;
}

// Works as GetAllDsskey does, but fetches the line keys through a separate store call; both lists
// use the same node type.
int CSetting::GetAllLinekey(KEY_INFO_LIST_T** list) {
  if (list == nullptr) {
    rl_log_info("GetAllLinekey failed, the list is null");
    return -1;
  }
  *list = cfg_get_linekeyinfo_list();
  return 0;
}

int CSetting::GetBLFListData(BLF_LIST_DATA* data) {
  if (!BlfArgsValid("GetBLFListData", data)) return -1;
  // The account is an input even for a read: the caller sets it beforehand, and no row of the
  // table writes it.
  ps::Run<kGetBLFListData>(data, data->account);
  return 0;
}

int CSetting::SetBLFListData(BLF_LIST_DATA* data) {
  if (!BlfArgsValid("SetBLFListData", data)) return -1;
  // Writes all four texts and saves the account's section, so a caller changing one text should
  // fill the record with GetBLFListData first.
  ps::Run<kSetBLFListData>(data, data->account);
  return 0;
}

int CSetting::GetAreaCodeData(AREA_CODE_DATA* data) {
  if (data == nullptr) {
    rl_log_info("GetAreaCodeData failed, pAreaCodeData is null");
    return -1;
  }
  ps::Run<kGetAreaCodeData>(data);
  return 0;
}

int CSetting::SetAreaCodeData(AREA_CODE_DATA* data) {
  if (data == nullptr) {
    rl_log_info("SetAreaCodeData failed, pAreaCodeData is null");
    return -1;
  }
  // Replaces the text and all three values, then saves section 23 once for the four writes.
  ps::Run<kSetAreaCodeData>(data);
  return 0;
}

int CSetting::GetAutopRebootSched(AUTOP_REBOOT_SCHEDULE_DATA_T* data) {
  if (data == nullptr) return -1;
  ps::Run<kGetAutopRebootSched>(data);
  return 0;
}

int CSetting::SetAutopRebootSched(AUTOP_REBOOT_SCHEDULE_DATA_T* data) {
  if (data == nullptr) return -1;
  // The following 0 means that the record was given and its table run; the values still depend on
  // a later save of section 16.
  ps::Run<kSetAutopRebootSched>(data);
  return 0;
}

int CSetting::GetInputIdleData(SETTING_INPUTIDLE* data) {
  if (!BufferGiven("GetInputIdleData", data)) return -1;
  ps::Run<kGetInputIdleData>(data);
  return 0;
}

int CSetting::GetKeyVolume() { return CurrentKeyVolume(); }

// Returns the key tone level for the resulting volume, not a status. With both defaults it is 18 -
// 7 + 8 = 19.
int CSetting::SetKeyVolume(int volume) {
  const int32_t current = CurrentKeyVolume();
  // A volume out of range is treated as the current one: nothing is written, but the caller still
  // gets the level that applies.
  if (volume < kKeyVolumeMin || volume > kKeyVolumeMax) volume = current;
  // Skips the write and the save when nothing changes. The comparison uses the corrected volume,
  // so with a stored 20 a request for 8 writes nothing, and later reads still give 8.
  if (volume != current) {
    OneInt value = {volume};
    ps::Run<kSetKeyVolume>(&value);
  }
  int32_t base = ps::RunInt(kGetKeyBaseLevel);
  // The base gets the same treatment as the volume: anything outside 1 to 35 becomes 18, which
  // also bounds the sum below.
  if (base < kKeyBaseMin || base > kKeyBaseMax) base = kKeyBaseDefault;
  // Both terms are bounded above, so the sum cannot overflow.
  const int level = base - 7 + volume;
  // The sum runs from 1 - 7 + 0 = -6 to 35 - 7 + 15 = 43, so both ends need a limit: the first
  // gives 0 and the second 35.
  if (level <= 0) return 0;
  return level > kKeyLevelMax ? kKeyLevelMax : level;
}

// Looks for the first row whose text equals ring_text and whose tone is not empty, and copies that
// tone out. On -1 ring_tone is left untouched, so the caller must not read it without having set
// it.
int CSetting::GetLocalDistinctiveRinging(char* ring_text, char* ring_tone, int size) {
  // A null ring text counts as empty; a size below 1 leaves no room for the terminator.
  if (ring_text == nullptr || rl_str_isempty(ring_text) || ring_tone == nullptr || size < 1) return -1;
  char stored[kRingTextMax];
  for (const RingRow& row : kRingRows) {
    // The item goes in as the base that kGetRingItem expects. The row fixes the section at 26, so
    // the section argument only fills its place.
    ps::Run<kGetRingItem>(stored, ps::kPassedSection, row.text_item);
    // An unset row reads as an empty text and cannot match, because an empty ring_text was refused
    // above.
    if (rl_strcmp(stored, ring_text) != 0) continue;
    // Reuses the buffer: the row's text is no longer needed once it has matched.
    ps::Run<kGetRingItem>(stored, ps::kPassedSection, row.tone_item);
    // A matching row without a tone does not end the search, since a later row may hold the same
    // text with a tone.
    if (rl_str_isempty(stored)) continue;
    rl_log_debug("Matched ringtone %s", stored);
    rl_strcpy_s(ring_tone, static_cast<size_t>(size), stored);
    return 0;
  }
  return -1;
}
