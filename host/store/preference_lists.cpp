// The language and time-zone lists the host ships (data/languages.txt, data/timezones.txt,
// beside the factory defaults): read once, handed out as a fresh malloc'd list per request.
#include <stdlib.h>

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

// Lines that are neither blank nor comments, with their line numbers.
std::vector<std::pair<int, std::string>> DataLines(const std::string& path) {
  std::vector<std::pair<int, std::string>> lines;
  std::ifstream in(path);
  if (!in) {
    rl_log_err("store: cannot read the list file %s.", path.c_str());
    return lines;
  }
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    lines.emplace_back(number, line);
  }
  return lines;
}

// A name must fit a node's 64-byte field whole: a cut name would name another zone.
constexpr size_t kNameMax = 63;

// "section id name", the name being the rest of the line.
std::vector<ListEntry> LoadLanguages() {
  const std::string path = DataFile("languages.txt");
  std::vector<ListEntry> entries;
  for (const auto& [number, line] : DataLines(path)) {
    const size_t first = line.find(' ');
    const size_t second = first == std::string::npos ? first : line.find(' ', first + 1);
    ListEntry entry;
    if (second == std::string::npos || !ParseNumber(line.substr(0, first), &entry.section) ||
        !ParseNumber(line.substr(first + 1, second - first - 1), &entry.id) ||
        second + 1 >= line.size() || line.size() - second - 1 > kNameMax) {
      rl_log_err("store: %s line %d is not \"section id name\"; skipped.", path.c_str(), number);
      continue;
    }
    entry.name = line.substr(second + 1);
    entries.push_back(std::move(entry));
  }
  return entries;
}

// One zone name a line; its id is its position.
std::vector<ListEntry> LoadTimeZones() {
  const std::string path = DataFile("timezones.txt");
  std::vector<ListEntry> entries;
  for (const auto& [number, line] : DataLines(path)) {
    if (line.size() > kNameMax || line.find_first_of(" \t") != std::string::npos) {
      rl_log_err("store: %s line %d is not a zone name; skipped.", path.c_str(), number);
      continue;
    }
    entries.push_back(ListEntry{-1, static_cast<int>(entries.size()), line});
  }
  return entries;
}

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
