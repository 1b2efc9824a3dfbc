// The key type lists (SOFTKEY_LIST_T: a code and its name) and the dial menu
// (DIAL_MENU_ITEM_T entries 0..7), each kept in the store or shipped by the host, and their
// getters.
#include <string.h>

#include <string>

#include "host/journal.h"
#include "host/keys/internal.h"
#include "host/keys/keys.h"
#include "host/record_list.h"
#include "platform/store_lists.h"

namespace phonehost {
namespace {

// Hands out the key type lists and the dial menu, each from the store's own rows or from a file
// the host ships, as keys::OwnOrShipped decides. A KeyTypeList value selects a stored and a
// shipped kind with the same columns, so KeyTypes builds the same nodes from either. The dial menu
// is not a linked list: its rows are written into the caller's buffer, each at the place its key
// gives.
const ListColumn kKeyTypeColumns[] = {
    PS_LIST_COLUMN(SOFTKEY_LIST_T, name, "name", ""),
};

PS_LIST_KIND(kSoftkeyTypes, SOFTKEY_LIST_T, code, "softkey_type", "softkey type", kKeyTypeColumns, nullptr);
PS_LIST_KIND(kLinekeyTypes, SOFTKEY_LIST_T, code, "linekey_type", "line key type", kKeyTypeColumns, nullptr);
PS_LIST_KIND(kFunckeyTypes, SOFTKEY_LIST_T, code, "funckey_type", "function key type", kKeyTypeColumns, nullptr);
PS_LIST_KIND(kDsskeyTypes, SOFTKEY_LIST_T, code, "dsskey_type", "DSS key type", kKeyTypeColumns, nullptr);
PS_SHIPPED_LIST_KIND(kShippedSoftkeyTypes, SOFTKEY_LIST_T, code, "shipped_softkey_type", "softkey type",
                     kKeyTypeColumns, "softkey_types.txt");
PS_SHIPPED_LIST_KIND(kShippedLinekeyTypes, SOFTKEY_LIST_T, code, "shipped_linekey_type", "line key type",
                     kKeyTypeColumns, "linekey_types.txt");
PS_SHIPPED_LIST_KIND(kShippedFunckeyTypes, SOFTKEY_LIST_T, code, "shipped_funckey_type", "function key type",
                     kKeyTypeColumns, "funckey_types.txt");
PS_SHIPPED_LIST_KIND(kShippedDsskeyTypes, SOFTKEY_LIST_T, code, "shipped_dsskey_type", "DSS key type",
                     kKeyTypeColumns, "dsskey_types.txt");

// Entries are keyed by their place in the menu; the node carries no key of its own.
const ListColumn kDialMenuColumns[] = {
    PS_LIST_COLUMN(DIAL_MENU_ITEM_T, index, "index", "-1"),
    PS_LIST_COLUMN(DIAL_MENU_ITEM_T, text, "text", ""),
};

// RowError runs this after the cells have passed; an empty text accepts the row, and any other
// becomes the error of AddRow or SetRow. Key 7 passes, key 8 is refused.
std::string CheckEntry(const ListRow& row) {
  return row.key >= 0 && row.key < DIAL_MENU_ITEM_COUNT ? "" : "the dial menu has entries 0 to 7";
}

// With kNoField the row's key is not written into the node, and with kNoNext BuildNodes refuses
// the kind, as the entries lie side by side in one block. The index column is a value of its own,
// apart from the key.
PS_LIST_KIND_AT(kDialMenu, DIAL_MENU_ITEM_T, kNoNext, kNoField, "dial_menu", "dial menu entry",
                kDialMenuColumns, CheckEntry, nullptr);
// Has no check of its own: changes to a shipped kind are refused before any check would run.
PS_LIST_KIND_AT(kShippedDialMenu, DIAL_MENU_ITEM_T, kNoNext, kNoField, "shipped_dial_menu",
                "dial menu entry", kDialMenuColumns, nullptr, "dial_menu.txt");

// Must name the partner of the kind that KeyTypeKind returns for the same value. The DSS key case
// shares the final return, so every path gives a kind.
const ListKind& ShippedOf(KeyTypeList list) {
  switch (list) {
    case KeyTypeList::kSoftkey: return kShippedSoftkeyTypes;
    case KeyTypeList::kLinekey: return kShippedLinekeyTypes;
    case KeyTypeList::kFunckey: return kShippedFunckeyTypes;
    case KeyTypeList::kDsskey: break;
  }
  return kShippedDsskeyTypes;
}

// The call argument is the name the journal shows, so each getter passes its own.
SOFTKEY_LIST_T* KeyTypes(KeyTypeList list, const char* call) {
  if (JournalOn()) JournalRecord(call, {});
  return BuildList<SOFTKEY_LIST_T>(keys::OwnOrShipped(KeyTypeKind(list), ShippedOf(list)));
}

}  // namespace

const ListKind& KeyTypeKind(KeyTypeList list) {
  switch (list) {
    case KeyTypeList::kSoftkey: return kSoftkeyTypes;
    case KeyTypeList::kLinekey: return kLinekeyTypes;
    case KeyTypeList::kFunckey: return kFunckeyTypes;
    case KeyTypeList::kDsskey: break;
  }
  return kDsskeyTypes;
}

// This is the stored menu, even while the getter below answers from the shipped one.
const ListKind& DialMenuKind() { return kDialMenu; }

}  // namespace phonehost

using phonehost::KeyTypeList;

extern "C" {

SOFTKEY_LIST_T* cfg_get_softkey_list(void) { return phonehost::KeyTypes(KeyTypeList::kSoftkey, "cfg_get_softkey_list"); }
SOFTKEY_LIST_T* cfg_get_linekey_list(void) { return phonehost::KeyTypes(KeyTypeList::kLinekey, "cfg_get_linekey_list"); }
SOFTKEY_LIST_T* cfg_get_funckey_list(void) { return phonehost::KeyTypes(KeyTypeList::kFunckey, "cfg_get_funckey_list"); }
SOFTKEY_LIST_T* cfg_get_dsskey_list(void) { return phonehost::KeyTypes(KeyTypeList::kDsskey, "cfg_get_dsskey_list"); }

// The eight entries at their places; an entry the menu does not hold is all zero. A shorter
// buffer is refused untouched.
int cfg_get_whole_dial_menu_item(void* buffer, int size) {
  if (phonehost::JournalOn()) phonehost::JournalRecord("cfg_get_whole_dial_menu_item", {std::to_string(size)});
  if (buffer == nullptr || size < DIAL_MENU_SIZE) return -1;
  // FillNode writes only the fields of rows that exist, so clearing first is what leaves the other
  // entries zero.
  memset(buffer, 0, DIAL_MENU_SIZE);
  const phonehost::ListKind& kind = phonehost::keys::OwnOrShipped(phonehost::kDialMenu, phonehost::kShippedDialMenu);
  auto* entries = static_cast<DIAL_MENU_ITEM_T*>(buffer);
  // Neither shipped lines nor stored records have their key range checked when they are read, so
  // it is tested here. A row with key 8 would otherwise be written behind the last entry.
  for (const phonehost::ListRow& row : phonehost::ListRows(kind))
    if (row.key >= 0 && row.key < DIAL_MENU_ITEM_COUNT) phonehost::FillNode(kind, row, &entries[row.key]);
  return 0;
}

}  // extern "C"
