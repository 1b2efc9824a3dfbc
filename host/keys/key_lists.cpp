// The key type lists and the dial menu in the store's records ("softkey_type",
// "linekey_type", "funckey_type", "dsskey_type": one row per code holding its name;
// "dial_menu": one row per entry, "index<TAB>text"), and their platform calls.
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "host/journal.h"
#include "host/keys/internal.h"
#include "host/keys/keys.h"
#include "host/phonehost.h"
#include "host/store/list_nodes.h"
#include "platform/runtime.h"
#include "platform/store_lists.h"

namespace phonehost {
namespace {

// Serves the key type lists and the dial menu from the store's records, falling back to a shipped
// text file while the store holds no rows for the list. The C getters build their linked lists or
// fill the caller's buffer from the same C++ listing functions, so both sides see the same
// fallback. Writes check the texts first and go to the store alone. The first write to the dial
// menu also copies the other entries into the store, whereas a key type write stores just its own
// row.
constexpr const char* kDialMenuKind = "dial_menu";
// These widths are whole array sizes, ending NUL included.
constexpr size_t kNameWidth = sizeof(SOFTKEY_LIST_T::name);
constexpr size_t kIndexWidth = sizeof(DIAL_MENU_ITEM_T::index);
constexpr size_t kTextWidth = sizeof(DIAL_MENU_ITEM_T::text);

const char* KindOf(KeyTypeList list) {
  switch (list) {
    case KeyTypeList::kSoftkey: return "softkey_type";
    case KeyTypeList::kLinekey: return "linekey_type";
    case KeyTypeList::kFunckey: return "funckey_type";
    // The last list is answered after the switch, so each path returns a value without a default
    // label.
    case KeyTypeList::kDsskey: break;
  }
  return "dsskey_type";
}
// The word that starts this list's lines in the shipped file, which differs from its record kind
// in the store.
const char* ShippedNameOf(KeyTypeList list) {
  switch (list) {
    case KeyTypeList::kSoftkey: return "softkey";
    case KeyTypeList::kLinekey: return "linekey";
    case KeyTypeList::kFunckey: return "funckey";
    case KeyTypeList::kDsskey: break;
  }
  return "dsskey";
}

// Refuses an empty word or trailing characters: "7" passes, "7a" does not.
bool ParseInt(const std::string& word, int* value) {
  if (word.empty()) return false;
  char* end = nullptr;
  const long parsed = strtol(word.c_str(), &end, 10);
  if (*end != '\0' || parsed < INT32_MIN || parsed > INT32_MAX) return false;
  *value = static_cast<int>(parsed);
  return true;
}

// The shipped lists, beside the factory defaults file: (list, number, rest of the line).
struct ShippedLine {
  std::string list;
  int number;
  std::string rest;
};
// Reads the file afresh on each call. A line "softkey 12 Do Not Disturb" gives list "softkey",
// number 12 and rest "Do Not Disturb".
std::vector<ShippedLine> ShippedLines() {
  std::vector<ShippedLine> lines;
  // Without a data directory there are no shipped lists, so a list with no rows of its own stays
  // empty.
  if (DataDir().empty()) return lines;
  std::string path = DefaultFactoryFile();
  const size_t slash = path.rfind('/');
  // Swaps the file name and keeps the directory: "/data/factory.txt" becomes
  // "/data/key_lists.txt".
  path = (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + "key_lists.txt";
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    ShippedLine shipped;
    std::string number;
    words >> shipped.list >> number;
    if (!ParseInt(number, &shipped.number)) {
      rl_log_err("key lists: %s: malformed line \"%s\" skipped", path.c_str(), line.c_str());
      continue;
    }
    // Skips the blanks after the number, then takes the rest whole, inner spaces included. With
    // nothing left, rest stays empty.
    std::getline(words >> std::ws, shipped.rest);
    lines.push_back(shipped);
  }
  return lines;
}

template <class Node>
Node* NewNode() {
  // Zeroed memory leaves next null, which ends the list at whichever node comes last.
  return static_cast<Node*>(calloc(1, sizeof(Node)));
}

// The call is journalled under the name of the C getter that was used. Null means an empty list or
// lack of memory; in the second case the nodes already built are freed.
SOFTKEY_LIST_T* BuildKeyTypeList(KeyTypeList list, const char* call) {
  if (JournalOn()) JournalRecord(call, {});
  SOFTKEY_LIST_T* head = nullptr;
  SOFTKEY_LIST_T** tail = &head;
  for (const KeyTypeRow& row : ListKeyTypes(list)) {
    auto* node = NewNode<SOFTKEY_LIST_T>();
    if (node == nullptr) {
      FreeNodes(head);
      return nullptr;
    }
    node->code = row.code;
    CopyText(node->name, row.name);
    *tail = node;
    tail = &node->next;
  }
  return head;
}

}  // namespace

// A single row in the store hides the whole shipped list; the two are never merged.
std::vector<KeyTypeRow> ListKeyTypes(KeyTypeList list) {
  std::vector<KeyTypeRow> rows;
  for (const auto& record : ListRecords(KindOf(list))) rows.push_back(KeyTypeRow{record.first, record.second});
  if (!rows.empty()) return rows;
  // Shipped names are cut to fit the node's field with its NUL, since they do not pass the check
  // made in PutKeyType.
  for (const ShippedLine& line : ShippedLines())
    if (line.list == ShippedNameOf(list)) rows.push_back(KeyTypeRow{line.number, line.rest.substr(0, kNameWidth - 1)});
  // The file may list codes in any order. The stable sort keeps lines with the same code in file
  // order.
  std::stable_sort(rows.begin(), rows.end(),
                   [](const KeyTypeRow& a, const KeyTypeRow& b) { return a.code < b.code; });
  return rows;
}

// Once the first row is stored, ListKeyTypes no longer shows the shipped rows, so a caller who
// wants to keep them must store them too.
int PutKeyType(KeyTypeList list, const KeyTypeRow& row, std::string* error) {
  const std::string why = keys::FieldError("name", row.name, kNameWidth);
  if (!why.empty()) {
    if (error != nullptr) *error = why;
    return -1;
  }
  if (PutRecord(KindOf(list), row.code, row.name) != 0) {
    if (error != nullptr) *error = "the store did not keep code " + std::to_string(row.code);
    return -1;
  }
  return 0;
}

int RemoveKeyType(KeyTypeList list, int code) { return DeleteRecord(KindOf(list), code); }

// Gives kDialMenuEntries rows whatever the source holds; entries without a record or line stay at
// their default, so callers may index by entry.
std::vector<DialMenuRow> ListDialMenu() {
  std::vector<DialMenuRow> rows(kDialMenuEntries);
  const auto records = ListRecords(kDialMenuKind);
  if (!records.empty()) {
    for (const auto& record : records) {
      if (record.first < 0 || record.first >= kDialMenuEntries) continue;
      std::vector<std::string> fields = keys::SplitTabs(record.second);
      rows[record.first].index = fields[0];
      // A record without a tab is taken as an index with no text.
      if (fields.size() > 1) rows[record.first].text = fields[1];
    }
    return rows;
  }
  for (const ShippedLine& line : ShippedLines()) {
    // For the menu, the line's number is the entry's position: "dialmenu 3 4 Call back" fills
    // entry 3 with index "4" and text "Call back".
    if (line.list != "dialmenu" || line.number < 0 || line.number >= kDialMenuEntries) continue;
    std::istringstream words(line.rest);
    DialMenuRow& row = rows[line.number];
    words >> row.index;
    std::getline(words >> std::ws, row.text);
  }
  return rows;
}

int PutDialMenuEntry(int entry, const DialMenuRow& row, std::string* error) {
  std::string why;
  if (entry < 0 || entry >= kDialMenuEntries) why = "the dial menu has entries 0 to 7";
  // Each check runs only while no reason has been found, so the first failure is the one reported.
  if (why.empty()) why = keys::FieldError("index", row.index, kIndexWidth);
  if (why.empty()) why = keys::FieldError("text", row.text, kTextWidth);
  if (!why.empty()) {
    if (error != nullptr) *error = why;
    return -1;
  }
  // The first write of a menu keeps the entries it starts from, so the others stay as shown.
  bool kept = true;
  // Without this, storing entry 2 alone would make ListDialMenu stop using the shipped menu and
  // show the other seven blank. All eight are stored first, then entry 2 is overwritten.
  if (ListRecords(kDialMenuKind).empty()) {
    const std::vector<DialMenuRow> current = ListDialMenu();
    for (int i = 0; i < kDialMenuEntries && kept; ++i)
      kept = PutRecord(kDialMenuKind, i, current[i].index + "\t" + current[i].text) == 0;
  }
  if (kept) kept = PutRecord(kDialMenuKind, entry, row.index + "\t" + row.text) == 0;
  if (!kept) {
    if (error != nullptr) *error = "the store did not keep the dial menu";
    return -1;
  }
  return 0;
}

}  // namespace phonehost

using phonehost::KeyTypeList;

extern "C" {

SOFTKEY_LIST_T* cfg_get_softkey_list(void) {
  return phonehost::BuildKeyTypeList(KeyTypeList::kSoftkey, "cfg_get_softkey_list");
}
SOFTKEY_LIST_T* cfg_get_linekey_list(void) {
  return phonehost::BuildKeyTypeList(KeyTypeList::kLinekey, "cfg_get_linekey_list");
}
SOFTKEY_LIST_T* cfg_get_funckey_list(void) {
  return phonehost::BuildKeyTypeList(KeyTypeList::kFunckey, "cfg_get_funckey_list");
}
SOFTKEY_LIST_T* cfg_get_dsskey_list(void) {
  return phonehost::BuildKeyTypeList(KeyTypeList::kDsskey, "cfg_get_dsskey_list");
}

// The eight entries laid out as the device's menu; a shorter buffer is refused untouched.
int cfg_get_whole_dial_menu_item(void* buffer, int size) {
  if (phonehost::JournalOn())
    phonehost::JournalRecord("cfg_get_whole_dial_menu_item", {std::to_string(size)});
  if (buffer == nullptr || size < DIAL_MENU_SIZE) return -1;
  // Clears the whole menu, so no earlier bytes of the caller's buffer remain behind the texts.
  memset(buffer, 0, DIAL_MENU_SIZE);
  auto* entries = static_cast<DIAL_MENU_ITEM_T*>(buffer);
  const std::vector<phonehost::DialMenuRow> rows = phonehost::ListDialMenu();
  // Relies on ListDialMenu returning at least DIAL_MENU_ITEM_COUNT rows, so that constant and
  // kDialMenuEntries must change together.
  for (int i = 0; i < DIAL_MENU_ITEM_COUNT; ++i) {
    phonehost::CopyText(entries[i].index, rows[i].index);
    phonehost::CopyText(entries[i].text, rows[i].text);
  }
  return 0;
}

}  // extern "C"
