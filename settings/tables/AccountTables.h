// Item tables shared by the library, which runs them, and the tool, which builds its views
// of the records from them (not installed).
#ifndef SETTINGS_TABLES_ACCOUNT_TABLES_H
#define SETTINGS_TABLES_ACCOUNT_TABLES_H

#include "settings/AccountSetting.h"
#include "settings/tables/Binding.h"

namespace ps::tables::account {

// The getter reads in record order; item 5 comes before item 4.
constexpr ps::Row kGetAccountData[] = {
    PS_GET_INT(ACCOUNT_DATA, value_1, ps::kPassedSection, 1, 0),
    PS_GET_TEXT(cfg, ACCOUNT_DATA, text_2, ps::kPassedSection, 2, 64, ""),
    PS_GET_TEXT(cfg, ACCOUNT_DATA, text_3, ps::kPassedSection, 3, 64, ""),
    PS_GET_TEXT(cfg, ACCOUNT_DATA, text_5, ps::kPassedSection, 5, 64, ""),
    PS_GET_TEXT(cfg, ACCOUNT_DATA, text_4, ps::kPassedSection, 4, 64, ""),
    PS_GET_TEXT(cfg, ACCOUNT_DATA, text_6, ps::kPassedSection, 6, 64, ""),
    PS_GET_TEXT(cfg, ACCOUNT_DATA, server_1_address, ps::kPassedSection, 16, 64, ""),
    PS_GET_INT(ACCOUNT_DATA, server_1_port, ps::kPassedSection, 18, 5060),
    PS_GET_TEXT(cfg, ACCOUNT_DATA, server_2_address, ps::kPassedSection, 17, 64, ""),
    PS_GET_INT(ACCOUNT_DATA, server_2_port, ps::kPassedSection, 19, 5060),
    PS_GET_INT(ACCOUNT_DATA, value_32, ps::kPassedSection, 32, 0),
    PS_GET_TEXT(cfg, ACCOUNT_DATA, server_3_address, ps::kPassedSection, 33, 64, ""),
    PS_GET_INT(ACCOUNT_DATA, server_3_port, ps::kPassedSection, 34, 5060),
    PS_GET_TEXT(cfg, ACCOUNT_DATA, server_4_address, ps::kPassedSection, 35, 64, ""),
    PS_GET_INT(ACCOUNT_DATA, server_4_port, ps::kPassedSection, 36, 5060),
    PS_GET_INT(ACCOUNT_DATA, value_64, ps::kPassedSection, 64, 0),
};
// The setter writes both server addresses before their ports.
constexpr ps::Row kSetAccountData[] = {
    PS_SET_INT(ACCOUNT_DATA, value_1, ps::kPassedSection, 1),
    PS_SET_TEXT(cfg, ACCOUNT_DATA, text_2, ps::kPassedSection, 2),
    PS_SET_TEXT(cfg, ACCOUNT_DATA, text_3, ps::kPassedSection, 3),
    PS_SET_TEXT(cfg, ACCOUNT_DATA, text_5, ps::kPassedSection, 5),
    PS_SET_TEXT(cfg, ACCOUNT_DATA, text_4, ps::kPassedSection, 4),
    PS_SET_TEXT(cfg, ACCOUNT_DATA, text_6, ps::kPassedSection, 6),
    PS_SET_TEXT(cfg, ACCOUNT_DATA, server_1_address, ps::kPassedSection, 16),
    PS_SET_TEXT(cfg, ACCOUNT_DATA, server_2_address, ps::kPassedSection, 17),
    PS_SET_INT(ACCOUNT_DATA, server_1_port, ps::kPassedSection, 18),
    PS_SET_INT(ACCOUNT_DATA, server_2_port, ps::kPassedSection, 19),
    PS_SET_INT(ACCOUNT_DATA, value_32, ps::kPassedSection, 32),
    PS_SET_TEXT(cfg, ACCOUNT_DATA, server_3_address, ps::kPassedSection, 33),
    PS_SET_INT(ACCOUNT_DATA, server_3_port, ps::kPassedSection, 34),
    PS_SET_TEXT(cfg, ACCOUNT_DATA, server_4_address, ps::kPassedSection, 35),
    PS_SET_INT(ACCOUNT_DATA, server_4_port, ps::kPassedSection, 36),
    PS_SET_INT(ACCOUNT_DATA, value_64, ps::kPassedSection, 64),
    PS_SAVE(ps::kPassedSection),
    PS_CHANGED(ps::kPassedSection),
};

constexpr ps::Row kGetHotelingData[] = {
    PS_GET_INT(HOTELING_DATA_T, enable, ps::kPassedSection, 1088, 0),
    PS_GET_INT(HOTELING_DATA_T, value_1091, ps::kPassedSection, 1091, 0),
    PS_GET_TEXT(cfg, HOTELING_DATA_T, text_1089, ps::kPassedSection, 1089, 64, ""),
    PS_GET_TEXT(cfg, HOTELING_DATA_T, text_1090, ps::kPassedSection, 1090, 64, ""),
};
// Saved, but no broadcast.
constexpr ps::Row kSetHotelingData[] = {
    PS_SET_INT(HOTELING_DATA_T, enable, ps::kPassedSection, 1088),
    PS_SET_INT(HOTELING_DATA_T, value_1091, ps::kPassedSection, 1091),
    PS_SET_TEXT(cfg, HOTELING_DATA_T, text_1089, ps::kPassedSection, 1089),
    PS_SET_TEXT(cfg, HOTELING_DATA_T, text_1090, ps::kPassedSection, 1090),
    PS_SAVE(ps::kPassedSection),
};

constexpr ps::Row kGetConferenceData[] = {
    PS_GET_INT(CONFERENCE_DATA_T, value_240, ps::kPassedSection, 240, 0),
    PS_GET_TEXT(cfg, CONFERENCE_DATA_T, text_241, ps::kPassedSection, 241, 64, ""),
};

constexpr ps::Row kGetAocEnable[] = {PS_GET_ONE_INT(ps::kPassedSection, 1024, 0)};
constexpr ps::Row kGetHotelingEnable[] = {PS_GET_ONE_INT(ps::kPassedSection, 1088, 0)};

}  // namespace ps::tables::account

#endif
