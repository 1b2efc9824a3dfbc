// The dial-now and dial-replace rule lists in the store's records, one row per rule keyed by
// its index: "dialnow:<place>" (the list's file path below the store's home) holding
// "slot<TAB>rule<TAB>line", and "dialreplace" holding "slot<TAB>prefix<TAB>replace<TAB>line".
// The rules live in the store alone; no file is written for them.
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include "host/journal.h"
#include "host/keys/internal.h"
#include "host/keys/keys.h"
#include "host/phonehost.h"
#include "host/store/list_nodes.h"
#include "platform/runtime.h"
#include "platform/store_lists.h"

namespace phonehost {
namespace {

// Keeps the dial-now and dial-replace rules as tab-separated store rows and hands them out as
// linked lists of C structs. A codec per rule type names its text fields, and the shared templates
// use that layout to encode, decode, list, add and set. Each C entry point records its call in the
// journal, asks the test hook whether to fail, and then runs the shared code on the list's record
// kind. A dial-now path is first turned into a kind; a refused path becomes an empty kind, which
// the shared functions answer with null or -1.
bool ParseInt(const std::string& word, int32_t* value) {
  if (word.empty()) return false;
  char* end = nullptr;
  const long long parsed = strtoll(word.c_str(), &end, 10);
  if (*end != '\0' || parsed < INT32_MIN || parsed > INT32_MAX) return false;
  *value = static_cast<int32_t>(parsed);
  return true;
}

// Each kind's text fields, in row order after the slot number.
struct TextField {
  const char* name;
  size_t offset;
  // The array's full size, ending NUL included.
  size_t width;
};
// The member's own name also serves as the field name in error messages.
#define RULE_TEXT(Rule, field) TextField{#field, offsetof(Rule, field), sizeof(Rule::field)}
// The order in Fields() is the order of the stored columns, so changing it would misread rows
// already kept.
struct DialNowCodec {
  using Rule = DIALNOW_DATA_T;
  static std::vector<TextField> Fields() { return {RULE_TEXT(Rule, rule), RULE_TEXT(Rule, line)}; }
};
struct DialReplaceCodec {
  using Rule = DIALREPLACE_DATA_T;
  static std::vector<TextField> Fields() {
    return {RULE_TEXT(Rule, prefix), RULE_TEXT(Rule, replace), RULE_TEXT(Rule, line)};
  }
};

// "" and the row text, or why the rule cannot be kept.
template <class Codec>
std::string Encode(const typename Codec::Rule& rule, std::string* row) {
  *row = std::to_string(rule.slot_number);
  for (const TextField& field : Codec::Fields()) {
    const char* text = reinterpret_cast<const char*>(&rule) + field.offset;
    // The struct comes from a C caller and may hold no NUL. This must come before the text is used
    // as a string below, which would read past the field.
    if (memchr(text, '\0', field.width) == nullptr)
      return std::string("the ") + field.name + " text fills its field without an end";
    const std::string why = keys::FieldError(field.name, text, field.width);
    // *row may be half built here; SetRule drops it when a reason comes back.
    if (!why.empty()) return why;
    *row += "\t";
    *row += text;
  }
  return "";
}

// For a dial-replace rule, "2\t9\t0\t1" reads as slot 2, prefix "9", replace "0" and line "1". The
// index is not in the row; it comes from the record's key.
template <class Codec>
bool Decode(int32_t index, const std::string& row, typename Codec::Rule* rule) {
  std::vector<std::string> fields = keys::SplitTabs(row);
  const std::vector<TextField> layout = Codec::Fields();
  // One more than the text fields, for the slot number: three columns for dial-now, four for
  // dial-replace.
  if (fields.size() != layout.size() + 1) return false;
  memset(rule, 0, sizeof(*rule));
  rule->index = index;
  if (!ParseInt(fields[0], &rule->slot_number)) return false;
  for (size_t i = 0; i < layout.size(); ++i) {
    char* text = reinterpret_cast<char*>(rule) + layout[i].offset;
    const size_t width = layout[i].width;
    // A text too long for its field is cut to leave room for the NUL: with a width of 8, seven
    // characters are kept.
    const size_t length = fields[i + 1].size() < width ? fields[i + 1].size() : width - 1;
    memcpy(text, fields[i + 1].data(), length);
    text[length] = '\0';
  }
  return true;
}

// Short form of a rule for the journal; null is accepted because calls are recorded before their
// arguments are checked.
template <class Rule>
std::string Summary(const Rule* rule) {
  if (rule == nullptr) return "null";
  return "index=" + std::to_string(rule->index) + " slot_number=" + std::to_string(rule->slot_number);
}

// The list's record kind; "" (logged) for a dial-now path that does not name a place below
// the store's home.
std::string NowKind(const char* path) {
  const std::string place = DialNowPlace(path);
  if (place.empty()) {
    rl_log_err("dial rules: refused the dial-now list path \"%s\"", path != nullptr ? path : "(null)");
    return "";
  }
  return "dialnow:" + place;
}
constexpr const char* kReplaceKind = "dialreplace";

// Returns a malloc'd list in record order, or null when the kind is empty, no record decodes or
// memory runs out. The C getters pass it straight to their caller.
template <class Codec>
typename Codec::Rule* BuildList(const std::string& kind) {
  using Rule = typename Codec::Rule;
  Rule* head = nullptr;
  // tail points at the link to fill next, first head and then the last node's next, so appending
  // needs no special case for the first node.
  Rule** tail = &head;
  if (kind.empty()) return nullptr;
  std::vector<std::pair<int, std::string>> records = ListRecords(kind);
  if (keys::DialListsReversed()) std::reverse(records.begin(), records.end());
  for (const auto& record : records) {
    Rule decoded;
    if (!Decode<Codec>(record.first, record.second, &decoded)) {
      rl_log_err("dial rules: record %d of %s does not read as a rule.", record.first, kind.c_str());
      // One unreadable record is logged and left out; the rest of the list still comes back.
      continue;
    }
    auto* node = static_cast<Rule*>(malloc(sizeof(Rule)));
    if (node == nullptr) {
      // Frees the nodes built so far, so the caller gets the list or null, never a part cut short
      // by lack of memory.
      FreeNodes(head);
      return nullptr;
    }
    *node = decoded;
    node->next = nullptr;
    *tail = node;
    tail = &node->next;
  }
  return head;
}

// The row is stored under the index argument; the rule's own index field is not used.
template <class Codec>
int SetRule(const std::string& kind, int index, const typename Codec::Rule* rule) {
  if (kind.empty() || rule == nullptr) return -1;
  std::string row;
  const std::string why = Encode<Codec>(*rule, &row);
  if (!why.empty()) {
    rl_log_err("dial rules: rule %d not kept: %s", index, why.c_str());
    return -1;
  }
  return PutRecord(kind, index, row) == 0 ? 0 : -1;
}

// A new rule follows the last one; the first is rule 1.
template <class Codec>
int AddRule(const std::string& kind, const typename Codec::Rule* rule) {
  if (kind.empty() || rule == nullptr) return -1;
  const auto records = ListRecords(kind);
  // Takes the last record as the highest index, so it relies on ListRecords giving ascending keys.
  // With rules 1, 2 and 5 the new one is 6; gaps are not refilled.
  const int32_t last = records.empty() ? 0 : records.back().first;
  // Adding one to the largest index would overflow.
  if (last == INT32_MAX) return -1;
  return SetRule<Codec>(kind, last + 1, rule);
}

int RemoveRule(const std::string& kind, int index) {
  if (kind.empty()) return -1;
  return DeleteRecord(kind, index) == 0 ? 0 : -1;
}

std::string Text(const char* path) { return path != nullptr ? path : "(null)"; }

}  // namespace

// Walks the path part by part: "/config/rules.xml" gives "config/rules.xml", while "/a/../b",
// "/a//b", "/a/" and "/" give "".
std::string DialNowPlace(const char* path) {
  if (path == nullptr || path[0] != '/') return "";
  std::string place;
  const std::string whole = path + 1;
  size_t begin = 0;
  while (true) {
    const size_t slash = whole.find('/', begin);
    const std::string part = whole.substr(begin, slash == std::string::npos ? std::string::npos : slash - begin);
    if (part.empty() || part == "." || part == "..") return "";
    // Read as unsigned so that bytes of 0x80 and above, as in UTF-8 names, do not turn negative
    // and count as control characters.
    for (unsigned char c : part)
      if (c < 0x20 || c == 0x7f) return "";
    place += (place.empty() ? "" : "/") + part;
    if (slash == std::string::npos) return place;
    begin = slash + 1;
  }
}

}  // namespace phonehost

using phonehost::DialReplaceCodec;
using phonehost::DialNowCodec;
namespace keys = phonehost::keys;

extern "C" {

// Null can mean a refused path, a list without readable rules, lack of memory or the test hook.
DIALNOW_DATA_T* cfg_get_dialnow_list(const char* path) {
  if (phonehost::JournalOn()) phonehost::JournalRecord("cfg_get_dialnow_list", {phonehost::Text(path)});
  // Asked after journalling, so a call made to fail still shows in the journal, and just once per
  // call, because each matching question counts down the hook.
  if (keys::ShouldFail("cfg_get_dialnow_list")) return nullptr;
  return phonehost::BuildList<DialNowCodec>(phonehost::NowKind(path));
}

// The new index is not written back to the rule; callers find it by reading the list again.
int cfg_add_dialnow_data(const char* path, DIALNOW_DATA_T* rule) {
  if (phonehost::JournalOn())
    phonehost::JournalRecord("cfg_add_dialnow_data", {phonehost::Text(path), phonehost::Summary(rule)});
  if (keys::ShouldFail("cfg_add_dialnow_data")) return -1;
  return phonehost::AddRule<DialNowCodec>(phonehost::NowKind(path), rule);
}

int cfg_set_dialnow_data(const char* path, int index, DIALNOW_DATA_T* rule) {
  if (phonehost::JournalOn())
    phonehost::JournalRecord("cfg_set_dialnow_data",
                             {phonehost::Text(path), std::to_string(index), phonehost::Summary(rule)});
  if (keys::ShouldFail("cfg_set_dialnow_data")) return -1;
  return phonehost::SetRule<DialNowCodec>(phonehost::NowKind(path), index, rule);
}

int cfg_remove_dialnow_data(const char* path, int index) {
  if (phonehost::JournalOn())
    phonehost::JournalRecord("cfg_remove_dialnow_data", {phonehost::Text(path), std::to_string(index)});
  if (keys::ShouldFail("cfg_remove_dialnow_data")) return -1;
  return phonehost::RemoveRule(phonehost::NowKind(path), index);
}

// There is one dial-replace list, under a fixed kind, so no path is needed or checked.
DIALREPLACE_DATA_T* cfg_get_dialreplace_list(void) {
  if (phonehost::JournalOn()) phonehost::JournalRecord("cfg_get_dialreplace_list", {});
  if (keys::ShouldFail("cfg_get_dialreplace_list")) return nullptr;
  return phonehost::BuildList<DialReplaceCodec>(phonehost::kReplaceKind);
}

int cfg_add_dialreplace_data(DIALREPLACE_DATA_T* rule) {
  if (phonehost::JournalOn())
    phonehost::JournalRecord("cfg_add_dialreplace_data", {phonehost::Summary(rule)});
  if (keys::ShouldFail("cfg_add_dialreplace_data")) return -1;
  return phonehost::AddRule<DialReplaceCodec>(phonehost::kReplaceKind, rule);
}

int cfg_set_dialreplace_data(int index, DIALREPLACE_DATA_T* rule) {
  if (phonehost::JournalOn())
    phonehost::JournalRecord("cfg_set_dialreplace_data", {std::to_string(index), phonehost::Summary(rule)});
  if (keys::ShouldFail("cfg_set_dialreplace_data")) return -1;
  return phonehost::SetRule<DialReplaceCodec>(phonehost::kReplaceKind, index, rule);
}

int cfg_remove_dialreplace_data(int index) {
  if (phonehost::JournalOn())
    phonehost::JournalRecord("cfg_remove_dialreplace_data", {std::to_string(index)});
  if (keys::ShouldFail("cfg_remove_dialreplace_data")) return -1;
  return phonehost::RemoveRule(phonehost::kReplaceKind, index);
}

}  // extern "C"
