// The language and time-zone lists the host ships (data/languages.txt, data/timezones.txt,
// beside the factory defaults): read once, handed out as a fresh calloc'd list per request,
// in id order.
#include <stdlib.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "host/journal.h"
#include "host/phonehost.h"
#include "host/store/list_nodes.h"
#include "platform/runtime.h"
#include "platform/store_lists.h"

namespace phonehost {
namespace {

struct ListEntry {
  int section;
  int id;
  std::string name;
};

// The directory of the host's data files: the one holding the factory defaults.
std::string DataFile(const std::string& name) {
  const std::string factory = DefaultFactoryFile();
  const size_t slash = factory.rfind('/');
  return slash == std::string::npos ? name : factory.substr(0, slash + 1) + name;
}

bool ParseNumber(const std::string& word, int* value) {
  if (word.empty() || word.size() > 9 || word.find_first_not_of("0123456789") != std::string::npos)
    return false;
  *value = atoi(word.c_str());
  return true;
}

// Splits a data line at its tabs.
std::vector<std::string> Cells(const std::string& line) {
  std::vector<std::string> cells;
  size_t begin = 0;
  for (size_t tab; (tab = line.find('\t', begin)) != std::string::npos; begin = tab + 1)
    cells.push_back(line.substr(begin, tab - begin));
  cells.push_back(line.substr(begin));
  return cells;
}

// A name must fit a node's 64-byte field whole: a cut name would name another zone.
constexpr size_t kNameMax = 63;

// Rows of a data file: "id<TAB>cells" a line, blank lines and '#' comments skipped. A row with
// another cell count, a bad id or an empty or too long name is logged and skipped.
std::vector<ListEntry> LoadRows(const std::string& name, bool has_section) {
  const std::string path = DataFile(name);
  std::vector<ListEntry> entries;
  std::ifstream in(path);
  if (!in) {
    rl_log_err("store: cannot read the list file %s.", path.c_str());
    return entries;
  }
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    const std::vector<std::string> cells = Cells(line);
    ListEntry entry{-1, 0, ""};
    const size_t expected = has_section ? 3 : 2;
    if (cells.size() != expected || !ParseNumber(cells[0], &entry.id) ||
        (has_section && !ParseNumber(cells[1], &entry.section)) || cells.back().empty() ||
        cells.back().size() > kNameMax) {
      rl_log_err("store: %s line %d is not a list row; skipped.", path.c_str(), number);
      continue;
    }
    entry.name = cells.back();
    entries.push_back(std::move(entry));
  }
  std::stable_sort(entries.begin(), entries.end(),
                   [](const ListEntry& a, const ListEntry& b) { return a.id < b.id; });
  return entries;
}

std::vector<ListEntry> LoadLanguages() { return LoadRows("languages.txt", true); }
std::vector<ListEntry> LoadTimeZones() { return LoadRows("timezones.txt", false); }

// Shipped data: read on first use, never changed afterwards.
const std::vector<ListEntry>& Languages() {
  static const auto* entries = new std::vector<ListEntry>(LoadLanguages());
  return *entries;
}
const std::vector<ListEntry>& TimeZones() {
  static const auto* entries = new std::vector<ListEntry>(LoadTimeZones());
  return *entries;
}

// A fresh list of the entries of `section` (any section when it is < 0); null when there are
// none or a node cannot be had.
template <class Node>
Node* BuildList(const std::vector<ListEntry>& entries, int section) {
  Node* head = nullptr;
  Node** tail = &head;
  for (const ListEntry& entry : entries) {
    if (section >= 0 && entry.section != section) continue;
    auto* node = static_cast<Node*>(calloc(1, sizeof(Node)));
    if (node == nullptr) {
      FreeNodes(head);
      return nullptr;
    }
    node->id = entry.id;
    CopyText(node->name, entry.name);
    *tail = node;
    tail = &node->next;
  }
  return head;
}

}  // namespace
}  // namespace phonehost

extern "C" {

LANGUAGE_LIST_T* cfg_get_lang_list(int section) {
  if (phonehost::JournalOn())
    phonehost::JournalRecord("cfg_get_lang_list", {std::to_string(section)});
  if (section < 0) return nullptr;
  return phonehost::BuildList<LANGUAGE_LIST_T>(phonehost::Languages(), section);
}

TIMEZONE_LIST_T* cfg_get_timezone_list(void) {
  if (phonehost::JournalOn()) phonehost::JournalRecord("cfg_get_timezone_list", {});
  return phonehost::BuildList<TIMEZONE_LIST_T>(phonehost::TimeZones(), -1);
}

}  // extern "C"
