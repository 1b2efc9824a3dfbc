// The dial-now and dial-replace rule lists: DIALNOW_DATA_T and DIALREPLACE_DATA_T rows keyed
// by the rule's index. Each dial-now list is named by its file path, resolved below the
// store's home ("dialnow:<place>"); the rules live in the store alone, no file is written.
#include <string.h>

#include <string>

#include "host/journal.h"
#include "host/keys/internal.h"
#include "host/keys/keys.h"
#include "host/record_list.h"
#include "host/runtime/internal.h"
#include "platform/store_lists.h"

namespace phonehost {
namespace {

// Serves the dial-now and dial-replace rules to the C calls that read, add, replace and remove
// them. Each C call notes itself in the journal, then lets keys::ShouldFail make it fail, and then
// works on a ListKind: a fixed one for dial-replace, or one made for the call from the path for
// dial-now. The templates read a rule through the offsets in these column tables, so the same code
// handles both record types.
const ListColumn kDialNowColumns[] = {
    PS_LIST_COLUMN(DIALNOW_DATA_T, slot_number, "slot_number", "0"),
    PS_LIST_COLUMN(DIALNOW_DATA_T, rule, "rule", ""),
    PS_LIST_COLUMN(DIALNOW_DATA_T, line, "line", ""),
};
const ListColumn kDialReplaceColumns[] = {
    PS_LIST_COLUMN(DIALREPLACE_DATA_T, slot_number, "slot_number", "0"),
    PS_LIST_COLUMN(DIALREPLACE_DATA_T, prefix, "prefix", ""),
    PS_LIST_COLUMN(DIALREPLACE_DATA_T, replace, "replace", ""),
    PS_LIST_COLUMN(DIALREPLACE_DATA_T, line, "line", ""),
};

PS_LIST_KIND(kDialReplace, DIALREPLACE_DATA_T, index, "dialreplace", "dial-replace rule", kDialReplaceColumns,
             nullptr);
// The dial-now kind of one path is this one with its own store kind; it is not registered,
// since no single store kind holds every dial-now list.
const ListKind kDialNowTemplate = {
    "dialnow", "dial-now rule", sizeof(DIALNOW_DATA_T), offsetof(DIALNOW_DATA_T, next),
    offsetof(DIALNOW_DATA_T, index), kDialNowColumns, CountOf(kDialNowColumns), nullptr, nullptr};

// The kind of the dial-now list at `path`; false (logged) for a path outside the home.
bool DialNowKind(const char* path, std::string* store_kind, ListKind* kind) {
  // An empty place stands for every refused path, null included, which is why the log line below
  // has to test for null. The path "/config/dialnow.xml" gives the store kind
  // "dialnow:config/dialnow.xml".
  const std::string place = DialNowPlace(path);
  if (place.empty()) {
    HostLogError("dial rules: refused the dial-now list path \"%s\".", path != nullptr ? path : "(null)");
    return false;
  }
  *store_kind = "dialnow:" + place;
  *kind = kDialNowTemplate;
  // The kind only points at the text in *store_kind, so the caller must keep that string alive and
  // unchanged for as long as it uses the kind.
  kind->store_kind = store_kind->c_str();
  return true;
}

// A rule record as a row: every text must end within its field.
template <class Rule>
bool RowOf(const ListKind& kind, int index, const Rule& rule, ListRow* row) {
  // The row's key is the index argument; the index inside the record is not used for storing.
  row->key = index;
  row->cells.clear();
  for (size_t i = 0; i < kind.column_count; ++i) {
    const ListColumn& column = kind.columns[i];
    const char* field = reinterpret_cast<const char*>(&rule) + column.offset;
    if (column.kind == ColumnKind::Int) {
      int32_t value;
      // Copied rather than read through a cast pointer, since the field is reached as plain bytes.
      memcpy(&value, field, sizeof(value));
      row->cells.push_back(std::to_string(value));
    } else {
      // The text is taken up to its terminator below, so a field without one would be read past
      // its end. A field of 32 bytes can thus bring in at most 31 characters.
      if (memchr(field, '\0', column.width) == nullptr) {
        HostLogError("dial rules: the %s text of %s %d fills its field without an end.", column.name, kind.noun,
                     index);
        return false;
      }
      row->cells.push_back(field);
    }
  }
  return true;
}

// Stores the rule as entry `index`, added or replaced.
template <class Rule>
int PutRule(const ListKind& kind, int index, const Rule* rule) {
  ListRow row;
  // A null rule is refused without a log line; RowOf logs its own refusal.
  if (rule == nullptr || !RowOf(kind, index, *rule, &row)) return -1;
  ListRow existing;
  std::string error;
  // SetRow refuses a key that is missing and AddRow one that is taken, so the lookup picks the
  // call that fits.
  const int result = FindRow(kind, index, &existing) ? SetRow(kind, row, &error) : AddRow(kind, row, &error);
  if (result != 0) HostLogError("dial rules: %s", error.c_str());
  // AddRow and SetRow also answer -2; the C calls give out only 0 and -1.
  return result == 0 ? 0 : -1;
}

// A new rule follows the last one; the first is rule 1.
template <class Rule>
int AddRule(const ListKind& kind, const Rule* rule) {
  // ListRows sorts by key, so the last row has the highest index. Rules 1, 2 and 5 make the new
  // one 6: gaps are not filled.
  const std::vector<ListRow> rows = ListRows(kind);
  const int last = rows.empty() ? 0 : rows.back().key;
  // Adding one to the largest index would overflow, so the list counts as full.
  if (last == INT32_MAX) return -1;
  return PutRule(kind, last + 1, rule);
}

// Turns the list around in place by moving each node to the front of a new one: 1, 2, 3 becomes 3,
// 2, 1. The old head ends up last, so the caller must go on with the returned pointer. Null stays
// null.
template <class Rule>
Rule* Reversed(Rule* head) {
  Rule* reversed = nullptr;
  while (head != nullptr) {
    Rule* next = head->next;
    head->next = reversed;
    reversed = head;
    head = next;
  }
  return reversed;
}

// BuildList links the rules by rising index; the switch in keys changes only the order handed out,
// not what is stored.
template <class Rule>
Rule* RuleList(const ListKind& kind) {
  Rule* head = BuildList<Rule>(kind);
  return keys::DialListsReversed() ? Reversed(head) : head;
}

// The journal entry is made before RowOf has checked that the texts end, so only the two numbers
// are read here.
template <class Rule>
std::string Summary(const Rule* rule) {
  if (rule == nullptr) return "null";
  return "index=" + std::to_string(rule->index) + " slot_number=" + std::to_string(rule->slot_number);
}
std::string PathText(const char* path) { return path != nullptr ? path : "(null)"; }

}  // namespace

// Checks an absolute path part by part and returns it without its leading slash, or "" when it is
// refused. "/a/b.xml" gives "a/b.xml", while "/", "/a/", "/a//b" and "/a/../b" are refused for an
// empty part or a "..".
std::string DialNowPlace(const char* path) {
  if (path == nullptr || path[0] != '/') return "";
  const std::string whole = path + 1;
  std::string place;
  size_t begin = 0;
  while (true) {
    const size_t slash = whole.find('/', begin);
    const std::string part = whole.substr(begin, slash == std::string::npos ? std::string::npos : slash - begin);
    // With these parts refused, an accepted path cannot climb out of the home, and two different
    // accepted paths cannot name the same place.
    if (part.empty() || part == "." || part == "..") return "";
    // Read as unsigned, so that bytes from 0x80 up, as in UTF-8 names, do not turn negative and
    // fall below 0x20.
    for (unsigned char c : part)
      if (c < 0x20 || c == 0x7f) return "";
    place += (place.empty() ? "" : "/") + part;
    if (slash == std::string::npos) return place;
    begin = slash + 1;
  }
}

const ListKind& DialNowColumns() { return kDialNowTemplate; }

}  // namespace phonehost

namespace host = phonehost;

extern "C" {

// Null stands for a refused path and a forced failure as well as for a list without rules.
DIALNOW_DATA_T* cfg_get_dialnow_list(const char* path) {
  if (host::JournalOn()) host::JournalRecord("cfg_get_dialnow_list", {host::PathText(path)});
  std::string store_kind;
  host::ListKind kind;
  if (host::keys::ShouldFail("cfg_get_dialnow_list") || !host::DialNowKind(path, &store_kind, &kind)) return nullptr;
  return host::RuleList<DIALNOW_DATA_T>(kind);
}

int cfg_add_dialnow_data(const char* path, DIALNOW_DATA_T* rule) {
  if (host::JournalOn()) host::JournalRecord("cfg_add_dialnow_data", {host::PathText(path), host::Summary(rule)});
  std::string store_kind;
  host::ListKind kind;
  if (host::keys::ShouldFail("cfg_add_dialnow_data") || !host::DialNowKind(path, &store_kind, &kind)) return -1;
  return host::AddRule(kind, rule);
}

// An index that holds no rule yet is not an error: PutRule then adds the rule there.
int cfg_set_dialnow_data(const char* path, int index, DIALNOW_DATA_T* rule) {
  if (host::JournalOn())
    host::JournalRecord("cfg_set_dialnow_data", {host::PathText(path), std::to_string(index), host::Summary(rule)});
  std::string store_kind;
  host::ListKind kind;
  if (host::keys::ShouldFail("cfg_set_dialnow_data") || !host::DialNowKind(path, &store_kind, &kind)) return -1;
  return host::PutRule(kind, index, rule);
}

// Also -1 when no rule has this index.
int cfg_remove_dialnow_data(const char* path, int index) {
  if (host::JournalOn()) host::JournalRecord("cfg_remove_dialnow_data", {host::PathText(path), std::to_string(index)});
  std::string store_kind;
  host::ListKind kind;
  if (host::keys::ShouldFail("cfg_remove_dialnow_data") || !host::DialNowKind(path, &store_kind, &kind)) return -1;
  return host::RemoveRow(kind, index) == 0 ? 0 : -1;
}

DIALREPLACE_DATA_T* cfg_get_dialreplace_list(void) {
  if (host::JournalOn()) host::JournalRecord("cfg_get_dialreplace_list", {});
  if (host::keys::ShouldFail("cfg_get_dialreplace_list")) return nullptr;
  return host::RuleList<DIALREPLACE_DATA_T>(host::kDialReplace);
}

// The rule gets the next free index after the last one, whatever index the record carries; the
// caller's record is not updated with it.
int cfg_add_dialreplace_data(DIALREPLACE_DATA_T* rule) {
  if (host::JournalOn()) host::JournalRecord("cfg_add_dialreplace_data", {host::Summary(rule)});
  if (host::keys::ShouldFail("cfg_add_dialreplace_data")) return -1;
  return host::AddRule(host::kDialReplace, rule);
}

int cfg_set_dialreplace_data(int index, DIALREPLACE_DATA_T* rule) {
  if (host::JournalOn()) host::JournalRecord("cfg_set_dialreplace_data", {std::to_string(index), host::Summary(rule)});
  if (host::keys::ShouldFail("cfg_set_dialreplace_data")) return -1;
  return host::PutRule(host::kDialReplace, index, rule);
}

int cfg_remove_dialreplace_data(int index) {
  if (host::JournalOn()) host::JournalRecord("cfg_remove_dialreplace_data", {std::to_string(index)});
  if (host::keys::ShouldFail("cfg_remove_dialreplace_data")) return -1;
  return host::RemoveRow(host::kDialReplace, index) == 0 ? 0 : -1;
}

}  // extern "C"
