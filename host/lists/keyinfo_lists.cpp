// The key-info lists: what the store tells of each DSS key and each line key (type code,
// label, value), keyed by key number, and the getters that hand them to the library.
#include "host/journal.h"
#include "host/record_list.h"
#include "platform/store_lists.h"

namespace phonehost {
namespace {

const ListColumn kColumns[] = {
    PS_LIST_COLUMN(KEY_INFO_LIST_T, type, "type", "0"),
    PS_LIST_COLUMN(KEY_INFO_LIST_T, label, "label", ""),
    PS_LIST_COLUMN(KEY_INFO_LIST_T, value, "value", ""),
};

PS_LIST_KIND(kDssKeyInfo, KEY_INFO_LIST_T, key_num, "dsskey_info", "DSS key info", kColumns,
             nullptr);
PS_LIST_KIND(kLineKeyInfo, KEY_INFO_LIST_T, key_num, "linekey_info", "line key info", kColumns,
             nullptr);

}  // namespace
}  // namespace phonehost

extern "C" {

// Null when the list is empty (or a node could not be allocated).
KEY_INFO_LIST_T* cfg_get_dsskeyinfo_list(void) {
  if (phonehost::JournalOn()) phonehost::JournalRecord("cfg_get_dsskeyinfo_list", {});
  return phonehost::BuildList<KEY_INFO_LIST_T>(phonehost::kDssKeyInfo);
}

KEY_INFO_LIST_T* cfg_get_linekeyinfo_list(void) {
  if (phonehost::JournalOn()) phonehost::JournalRecord("cfg_get_linekeyinfo_list", {});
  return phonehost::BuildList<KEY_INFO_LIST_T>(phonehost::kLineKeyInfo);
}

}  // extern "C"
