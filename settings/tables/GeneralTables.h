// Item tables shared by the library, which runs them, and the tool, which builds its views
// of the records from them (not installed).
#ifndef SETTINGS_TABLES_GENERAL_TABLES_H
#define SETTINGS_TABLES_GENERAL_TABLES_H

#include "settings/Setting.h"
#include "settings/tables/Binding.h"

namespace ps::tables::general {

// A value of the operation's own that a table writes.
struct OneInt {
  int32_t value;
};

// Single values.
constexpr ps::Row kGetDirectIPMode[] = {PS_GET_ONE_INT(26, 144, 1)};
constexpr ps::Row kGetCallPriorityBarge[] = {PS_GET_ONE_INT(19, 2, 3)};
constexpr ps::Row kGetPagingPriorityIsActive[] = {PS_GET_ONE_INT(19, 1, 1)};
constexpr ps::Row kGetMulticastCodec[] = {PS_GET_ONE_INT(19, 8, 0)};
constexpr ps::Row kGetCallFirstVoiceMail[] = {PS_GET_ONE_INT(26, 1033, 0)};
constexpr ps::Row kGetViewRemoteHistory[] = {PS_GET_ONE_INT(26, 1034, 0)};
constexpr ps::Row kGetShortTextType[] = {PS_GET_ONE_INT(26, 1037, 0)};
constexpr ps::Row kGetUseStarForIP[] = {PS_GET_ONE_INT(26, 149, 1)};
constexpr ps::Row kGetPlayRingType[] = {PS_GET_ONE_INT(26, 297, 0)};
constexpr ps::Row kGetHasTransferKey[] = {PS_GET_ONE_INT(49, 20, 0)};
constexpr ps::Row kGetLocalDndFwd[] = {PS_GET_ONE_INT(49, 21, 1)};
constexpr ps::Row kGetAccountLabelType[] = {PS_GET_ONE_INT(49, 22, 0)};
constexpr ps::Row kGetListFrameType[] = {PS_GET_ONE_INT(49, 23, 1)};

// Texts into the caller's buffer.
constexpr ps::Row kGetXMLHistory[] = {PS_GET_ONE_TEXT(cfg, 46, 256, 128, "")};
constexpr ps::Row kGetXMLPhoneBook[] = {PS_GET_ONE_TEXT(cfg, 46, 257, 128, "")};
constexpr ps::Row kGetXMLHistoryMissed[] = {PS_GET_ONE_TEXT(cfg, 46, 258, 128, "")};
// Run by RunTextForResult: the caller gets the store's own result.
constexpr ps::Row kGetExtFirmwareVer[] = {PS_GET_ONE_TEXT(cfg, 29, 6, 64, "")};

// Read in field order; each flag is then reduced to "holds exactly 1".
constexpr ps::Row kGetHotDeskingConfigs[] = {
    PS_GET_INT(HOT_DESKING_CONFIGS, flag_512, 26, 512, 0),
    PS_GET_INT(HOT_DESKING_CONFIGS, flag_513, 26, 513, 0),
    PS_GET_INT(HOT_DESKING_CONFIGS, flag_515, 26, 515, 0),
    PS_GET_INT(HOT_DESKING_CONFIGS, flag_516, 26, 516, 0),
    PS_GET_INT(HOT_DESKING_CONFIGS, flag_514, 26, 514, 0),
    PS_GET_INT(HOT_DESKING_CONFIGS, flag_517, 26, 517, 0),
    PS_GET_INT(HOT_DESKING_CONFIGS, flag_518, 26, 518, 0),
    PS_GET_INT(HOT_DESKING_CONFIGS, flag_519, 26, 519, 0),
    PS_GET_INT(HOT_DESKING_CONFIGS, flag_520, 26, 520, 0),
};

constexpr ps::Row kGetDateDisplayMode[] = {PS_GET_ONE_INT(26, 768, 0)};
constexpr ps::Row kSetDateDisplayMode[] = {
    PS_SET_INT(OneInt, value, 26, 768),
    PS_SAVE(26),
};

// Section = the record's account.
constexpr ps::Row kGetBLFListData[] = {
    PS_GET_TEXT(cfg, BLF_LIST_DATA, text_322, ps::kPassedSection, 322, 64, ""),
    PS_GET_TEXT(cfg, BLF_LIST_DATA, text_323, ps::kPassedSection, 323, 64, ""),
    PS_GET_TEXT(cfg, BLF_LIST_DATA, text_324, ps::kPassedSection, 324, 64, ""),
    PS_GET_TEXT(cfg, BLF_LIST_DATA, text_320, ps::kPassedSection, 320, 12, ""),
};
constexpr ps::Row kSetBLFListData[] = {
    PS_SET_TEXT(cfg, BLF_LIST_DATA, text_322, ps::kPassedSection, 322),
    PS_SET_TEXT(cfg, BLF_LIST_DATA, text_323, ps::kPassedSection, 323),
    PS_SET_TEXT(cfg, BLF_LIST_DATA, text_324, ps::kPassedSection, 324),
    PS_SET_TEXT(cfg, BLF_LIST_DATA, text_320, ps::kPassedSection, 320),
    PS_SAVE(ps::kPassedSection),
};

constexpr ps::Row kGetAreaCodeData[] = {
    PS_GET_TEXT(cfg, AREA_CODE_DATA, code_text, 23, 0, 128, ""),
    PS_GET_INT(AREA_CODE_DATA, code_value_1, 23, 1, 0),
    PS_GET_INT(AREA_CODE_DATA, code_value_2, 23, 2, 0),
    PS_GET_INT(AREA_CODE_DATA, code_value_3, 23, 3, 0),
};
constexpr ps::Row kSetAreaCodeData[] = {
    PS_SET_TEXT(cfg, AREA_CODE_DATA, code_text, 23, 0),
    PS_SET_INT(AREA_CODE_DATA, code_value_1, 23, 1),
    PS_SET_INT(AREA_CODE_DATA, code_value_2, 23, 2),
    PS_SET_INT(AREA_CODE_DATA, code_value_3, 23, 3),
    PS_SAVE(23),
};

constexpr ps::Row kGetAutopRebootSched[] = {
    PS_GET_INT(AUTOP_REBOOT_SCHEDULE_DATA_T, value_22, 16, 22, 0),
    PS_GET_INT(AUTOP_REBOOT_SCHEDULE_DATA_T, value_23, 16, 23, 0),
    PS_GET_INT(AUTOP_REBOOT_SCHEDULE_DATA_T, value_24, 16, 24, 0),
    PS_GET_INT(AUTOP_REBOOT_SCHEDULE_DATA_T, value_25, 16, 25, 0),
};
// Not saved here: provisioning saves section 16 itself.
constexpr ps::Row kSetAutopRebootSched[] = {
    PS_SET_INT(AUTOP_REBOOT_SCHEDULE_DATA_T, value_22, 16, 22),
    PS_SET_INT(AUTOP_REBOOT_SCHEDULE_DATA_T, value_23, 16, 23),
    PS_SET_INT(AUTOP_REBOOT_SCHEDULE_DATA_T, value_24, 16, 24),
    PS_SET_INT(AUTOP_REBOOT_SCHEDULE_DATA_T, value_25, 16, 25),
};

constexpr ps::Row kGetInputIdleData[] = {
    PS_GET_INT(SETTING_INPUTIDLE, value_2576, 26, 2576, 0),
    PS_GET_TEXT(cfg, SETTING_INPUTIDLE, text_2577, 26, 2577, 64, ""),
    PS_GET_TEXT(cfg, SETTING_INPUTIDLE, text_2578, 26, 2578, 64, ""),
};

// Key volume 0..15 (default 8) and the base level of the key tone 1..35 (default 18).
constexpr int kKeyVolumeMin = 0;
constexpr int kKeyVolumeMax = 15;
constexpr int kKeyVolumeDefault = 8;
constexpr int kKeyBaseMin = 1;
constexpr int kKeyBaseMax = 35;
constexpr int kKeyBaseDefault = 18;
constexpr int kKeyLevelMax = 35;
constexpr ps::Row kGetKeyVolume[] = {PS_GET_ONE_INT(26, 258, kKeyVolumeDefault)};
constexpr ps::Row kSetKeyVolume[] = {
    PS_SET_INT(OneInt, value, 26, 258),
    PS_SAVE(26),
};
constexpr ps::Row kGetKeyBaseLevel[] = {PS_GET_ONE_INT(26, 268, kKeyBaseDefault)};

// Distinctive ringing: (ring text item, ring tone item) of section 26, searched in this order.
struct RingRow {
  int text_item;
  int tone_item;
};
constexpr RingRow kRingRows[] = {
    {352, 368}, {353, 369}, {354, 370}, {355, 371}, {356, 372},   {357, 373},
    {358, 374}, {359, 375}, {360, 376}, {361, 377}, {1296, 1297}, {1298, 1299},
};
constexpr int kRingTextMax = 512;
// One item of a row, the row's item passed as the base.
constexpr ps::Row kGetRingItem[] = {PS_GET_ONE_TEXT(cfg, 26, ps::kBase, kRingTextMax, "")};

}  // namespace ps::tables::general

#endif
