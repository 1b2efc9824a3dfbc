// The language list the host ships (data/languages.txt): LANGUAGE_LIST_T nodes of one section,
// listed by id.
#include <string>

#include "host/journal.h"
#include "host/record_list.h"
#include "platform/store_lists.h"

namespace phonehost {
namespace {

enum Column { kSection, kName };

// The section has no field in the node: the getter selects by it.
const ListColumn kColumns[] = {
    PS_LIST_INT_CELL("section", "49"),
    PS_LIST_COLUMN(LANGUAGE_LIST_T, name, "name", ""),
};

PS_SHIPPED_LIST_KIND(kLanguages, LANGUAGE_LIST_T, id, "language", "language", kColumns,
                     "languages.txt");

}  // namespace
}  // namespace phonehost

extern "C" {

// A fresh list of the section's languages (49: the model's); null when it has none.
LANGUAGE_LIST_T* cfg_get_lang_list(int section) {
  if (phonehost::JournalOn())
    phonehost::JournalRecord("cfg_get_lang_list", {std::to_string(section)});
  return phonehost::BuildList<LANGUAGE_LIST_T>(
      phonehost::kLanguages,
      [section](const phonehost::ListRow& row) { return row.Int(phonehost::kSection) == section; });
}

}  // extern "C"
