// Compile-time checks of the key and dial rule records shared with the store and the
// callers: a record whose size or field offsets drift fails the build.
#include <stddef.h>
#include <stdint.h>

#include "frame/LayoutChecks.h"
#include "platform/dial_records.h"
#include "platform/key_records.h"
#include "settings/PhoneKeys.h"


PS_LAYOUT_SIZE(GENERAL_PROGRAMABLE_KEY_STR_T, 2828);
PS_LAYOUT_FIELD(GENERAL_PROGRAMABLE_KEY_STR_T, type, 0, 12);
PS_LAYOUT_FIELD(GENERAL_PROGRAMABLE_KEY_STR_T, label, 12, 64);
PS_LAYOUT_FIELD(GENERAL_PROGRAMABLE_KEY_STR_T, param1, 76, 2560);
PS_LAYOUT_FIELD(GENERAL_PROGRAMABLE_KEY_STR_T, param2, 2636, 64);
PS_LAYOUT_FIELD(GENERAL_PROGRAMABLE_KEY_STR_T, param3, 2700, 64);
PS_LAYOUT_FIELD(GENERAL_PROGRAMABLE_KEY_STR_T, spare, 2764, 64);

PS_LAYOUT_SIZE(DEFAULT_DATA_T, 80);
PS_LAYOUT_FIELD(DEFAULT_DATA_T, key_num, 0, 4);
PS_LAYOUT_FIELD(DEFAULT_DATA_T, type, 4, 12);
PS_LAYOUT_FIELD(DEFAULT_DATA_T, account, 16, 64);

// The dial menu is eight entries in a row, 1632 bytes in all.
PS_LAYOUT_SIZE(DIAL_MENU_ITEM_T, 204);
PS_LAYOUT_FIELD(DIAL_MENU_ITEM_T, index, 0, 12);
PS_LAYOUT_FIELD(DIAL_MENU_ITEM_T, text, 12, 192);
static_assert(DIAL_MENU_ITEM_COUNT * sizeof(DIAL_MENU_ITEM_T) == DIAL_MENU_SIZE,
              "the dial menu is 1632 bytes");
static_assert(DIAL_MENU_SIZE == 1632, "the dial menu is 1632 bytes");

// Fields ahead of a link or a pointer do not depend on the pointer width.
PS_LAYOUT_FIELD(SETTING_DATA_T, key_num, 0, 4);
PS_LAYOUT_FIELD(SOFTKEY_LIST_T, code, 0, 4);
PS_LAYOUT_FIELD(SOFTKEY_LIST_T, name, 4, 64);
PS_LAYOUT_FIELD(DIALNOW_DATA_T, index, 0, 4);
PS_LAYOUT_FIELD(DIALNOW_DATA_T, slot_number, 16, 4);
PS_LAYOUT_FIELD(DIALREPLACE_DATA_T, index, 0, 4);
PS_LAYOUT_FIELD(DIALREPLACE_DATA_T, slot_number, 4, 4);

// Records holding pointers have the device's layout only where pointers are 4 bytes.
#if UINTPTR_MAX == 0xffffffffu

PS_LAYOUT_SIZE(SETTING_DATA_T, 8);
PS_LAYOUT_FIELD(SETTING_DATA_T, key_data, 4, 4);

PS_LAYOUT_SIZE(SOFTKEY_LIST_T, 72);
PS_LAYOUT_FIELD(SOFTKEY_LIST_T, next, 68, 4);

PS_LAYOUT_SIZE(DIALNOW_DATA_T, 176);
PS_LAYOUT_FIELD(DIALNOW_DATA_T, next, 172, 4);

PS_LAYOUT_SIZE(DIALREPLACE_DATA_T, 460);
PS_LAYOUT_FIELD(DIALREPLACE_DATA_T, next, 456, 4);

#endif
