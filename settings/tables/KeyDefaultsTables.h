// Item tables shared by the library, which runs them, and the tool, which builds its views
// of the records from them (not installed).
#ifndef SETTINGS_TABLES_KEY_DEFAULTS_TABLES_H
#define SETTINGS_TABLES_KEY_DEFAULTS_TABLES_H

#include "settings/tables/Binding.h"
#include "settings/PhoneSetting.h"
#include "settings/tables/KeyMap.h"

namespace ps::tables::key_defaults {

using ps::keys::kDefaultSection;

// Item kBase is the key's type item t from the default table.
constexpr ps::Row kGetDefaultType[] = {
    PS_GET_TEXT(cfg, DEFAULT_DATA_T, type, kDefaultSection, ps::kBase + ps::keys::kDefaultTypeItem, 12, ""),
};
constexpr ps::Row kGetDefaultAccount[] = {
    PS_GET_TEXT(cfg, DEFAULT_DATA_T, account, kDefaultSection, ps::kBase + ps::keys::kDefaultAccountItem, 64, ""),
};

}  // namespace ps::tables::key_defaults

#endif
