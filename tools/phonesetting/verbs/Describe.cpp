// `describe RECORD`: the record table's own data for one record (field names, kinds, widths),
// with the defaults and the store items found by asking the library's getter itself: in a
// switch to an in-memory store that holds only the factory defaults, the getter is run once
// under the host's call journal (which items it reads) and once more with a distinct value in
// each of those items (which field shows which item). The user's store is never written, and
// nothing of the library's item tables is copied here.
#include "tools/phonesetting/verbs/Describe.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "host/phonehost.h"
#include "platform/store.h"

namespace cli {
namespace {

int32_t ReadInt(const unsigned char* at) {
  int32_t value;
  std::memcpy(&value, at, sizeof(value));
  return value;
}

std::string TypeText(const FieldDescription& field) {
  switch (field.kind) {
    case FieldKind::Int: return "int";
    case FieldKind::Text: return "text";
    case FieldKind::Bytes: return "bytes";
    case FieldKind::IntArray: return "int[" + std::to_string(field.count) + "]";
    case FieldKind::SubRecords: break;
  }
  return "record";
}

// What the field holds: characters of a text, bytes, or the element count.
std::string WidthText(const FieldDescription& field) {
  switch (field.kind) {
    case FieldKind::Text: return std::to_string(field.width - 1);
    case FieldKind::Bytes: return std::to_string(field.width);
    case FieldKind::IntArray: return std::to_string(field.count);
    default: return "4";
  }
}

// The leaf's element values: one for a number or text, `count` for an int array.
std::vector<std::string> Elements(const Leaf& leaf, const unsigned char* record) {
  const FieldDescription& field = *leaf.field;
  const unsigned char* at = record + leaf.offset;
  switch (field.kind) {
    case FieldKind::Int:
      return {std::to_string(ReadInt(at))};
    case FieldKind::Text:
      return {std::string(reinterpret_cast<const char*>(at),
                          strnlen(reinterpret_cast<const char*>(at), field.width))};
    case FieldKind::Bytes: {
      static const char kHex[] = "0123456789abcdef";
      std::string hex;
      for (size_t i = 0; i < field.width; ++i) {
        hex += kHex[at[i] >> 4];
        hex += kHex[at[i] & 15];
      }
      return {hex};
    }
    case FieldKind::IntArray: {
      std::vector<std::string> values;
      for (size_t i = 0; i < field.count; ++i)
        values.push_back(std::to_string(ReadInt(at + i * sizeof(int32_t))));
      return values;
    }
    case FieldKind::SubRecords:
      break;
  }
  return {};
}

// A store read the getter makes, and the value the probe puts in its item.
struct Read {
  std::string family;  // "int", "cfg", "network", "setting"
  int section;
  int item;
  std::string probe;
};

std::string ItemText(const Read& read) {
  return std::to_string(read.section) + "." + std::to_string(read.item);
}

// In the child: the leaves' defaults and items, one "name\tdefault\titems" line each.
std::string ProbeRecord(const RecordDescription& record, const std::vector<Leaf>& leaves,
                        int index) {
  if (phonehost::UseMemoryStore(phonehost::DefaultFactoryFile()) != 0) return "";
  std::vector<unsigned char> defaults(record.size, 0), probed(record.size, 0);
  phonehost::EnableJournal(true);
  const int got = record.get(index, defaults.data());
  const std::vector<phonehost::JournalEntry> journal = phonehost::Journal();
  phonehost::EnableJournal(false);
  if (got != 0) return "";

  std::vector<Read> reads;
  for (const phonehost::JournalEntry& entry : journal) {
    static const std::map<std::string, std::string> kFamilies = {
        {"cfg_get_int", "int"}, {"cfg_get_string", "cfg"}, {"network_get_string", "network"},
        {"setting_get_string", "setting"}};
    const auto family = kFamilies.find(entry.call);
    if (family == kFamilies.end() || entry.args.size() < 2) continue;
    Read read{family->second, std::atoi(entry.args[0].c_str()), std::atoi(entry.args[1].c_str()),
              ""};
    bool seen = false;
    for (const Read& other : reads) seen = seen || (other.section == read.section && other.item == read.item);
    if (!seen) reads.push_back(read);
  }
  // Distinct values that no default is likely to hold, short enough for narrow texts.
  for (size_t k = 0; k < reads.size(); ++k) {
    reads[k].probe = std::to_string(7000000 + static_cast<int>(k) * 13);
    const char* value = reads[k].probe.c_str();
    if (reads[k].family == "int") cfg_set_int(reads[k].section, reads[k].item, 7000000 + static_cast<int>(k) * 13);
    else if (reads[k].family == "network") network_set_string(reads[k].section, reads[k].item, value);
    else if (reads[k].family == "setting") setting_set_string(reads[k].section, reads[k].item, value);
    else cfg_set_string(reads[k].section, reads[k].item, value);
  }
  if (record.get(index, probed.data()) != 0) return "";

  std::string lines;
  for (const Leaf& leaf : leaves) {
    const std::vector<std::string> values = Elements(leaf, defaults.data());
    const std::vector<std::string> seen = Elements(leaf, probed.data());
    std::string shown = leaf.field->kind == FieldKind::IntArray ? "" : values.empty() ? "" : values[0];
    if (leaf.field->kind == FieldKind::IntArray) {
      size_t used = values.size();
      while (used > 0 && values[used - 1] == "0") --used;
      for (size_t i = 0; i < used; ++i) shown += (i ? "," : "") + values[i];
    }
    std::string items;
    for (const std::string& value : seen)
      for (const Read& read : reads)
        if (value == read.probe) items += (items.empty() ? "" : ",") + ItemText(read);
    lines += leaf.name + "\t" + shown + "\t" + items + "\n";
  }
  return lines;
}

// The probe's lines read back into name -> (default, items).
std::map<std::string, std::pair<std::string, std::string>> ParseProbe(const std::string& text) {
  std::map<std::string, std::pair<std::string, std::string>> found;
  size_t begin = 0;
  while (begin < text.size()) {
    const size_t end = text.find('\n', begin);
    const std::string line = text.substr(begin, end - begin);
    const size_t tab1 = line.find('\t'), tab2 = line.find('\t', tab1 + 1);
    if (tab1 != std::string::npos && tab2 != std::string::npos)
      found[line.substr(0, tab1)] = {line.substr(tab1 + 1, tab2 - tab1 - 1), line.substr(tab2 + 1)};
    if (end == std::string::npos) break;
    begin = end + 1;
  }
  return found;
}

// On the in-memory store a child process runs the probe, so that this process keeps its
// store (which lives only here) as it is.
std::string ProbeInChild(const RecordDescription& record, const std::vector<Leaf>& leaves,
                         int index) {
  int pipe_ends[2];
  if (pipe(pipe_ends) != 0) return "";
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child < 0) {
    close(pipe_ends[0]);
    close(pipe_ends[1]);
    return "";
  }
  if (child == 0) {
    close(pipe_ends[0]);
    const std::string lines = ProbeRecord(record, leaves, index);
    size_t done = 0;
    while (done < lines.size()) {
      const ssize_t n = write(pipe_ends[1], lines.data() + done, lines.size() - done);
      if (n <= 0) break;
      done += static_cast<size_t>(n);
    }
    _exit(lines.empty() ? 1 : 0);
  }
  close(pipe_ends[1]);
  std::string text;
  char buffer[4096];
  ssize_t n;
  while ((n = read(pipe_ends[0], buffer, sizeof(buffer))) > 0)
    text.append(buffer, static_cast<size_t>(n));
  close(pipe_ends[0]);
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? text : "";
}

std::string Shown(const std::string& value, const FieldDescription& field) {
  if (field.kind == FieldKind::Text) return "\"" + value + "\"";
  if (field.kind == FieldKind::Bytes && value.find_first_not_of('0') == std::string::npos)
    return "00 x" + std::to_string(field.width);
  return value;
}

}  // namespace

std::map<std::string, std::pair<std::string, std::string>> ProbeFields(
    const RecordDescription& record, int index, std::string* why) {
  std::vector<Leaf> leaves;
  Flatten(record.fields, 0, "", &leaves);
  const phonehost::LogLevel level = phonehost::GetLogLevel();
  phonehost::SetLogLevel(phonehost::LogLevel::None);
  std::string text;
  const std::string dir = phonehost::DataDir();
  if (dir.empty()) {
    text = ProbeInChild(record, leaves, index);
  } else {
    // A durable store is closed for the probe and opened again: a child must not touch the
    // SQLite connection it would inherit. The tool's other threads (a shell's downloads)
    // never use the store, and a call still inside the closed one answers as an empty store.
    text = ProbeRecord(record, leaves, index);
    if (phonehost::UseSqliteStore(dir) != 0) *why = "the store in " + dir + " did not open again";
  }
  phonehost::SetLogLevel(level);
  if (text.empty() && why->empty()) *why = "the library's getter did not answer";
  return ParseProbe(text);
}

const RecordDescription* RecordOf(const Command& command) {
  // The record table registers its verbs with their description as the row's data and a
  // usage that starts with "show"; the list verbs' usage starts with "list".
  if (command.data == nullptr || std::strncmp(command.usage, "show", 4) != 0) return nullptr;
  return static_cast<const RecordDescription*>(command.data);
}

std::vector<std::string> FieldNames(const RecordDescription& record) {
  std::vector<Leaf> leaves;
  Flatten(record.fields, 0, "", &leaves);
  std::vector<std::string> names;
  for (const Leaf& leaf : leaves)
    if (leaf.field->writable) names.push_back(leaf.name);
  return names;
}

void PrintRecordFields(FILE* out, const RecordDescription& record) {
  std::vector<Leaf> leaves;
  Flatten(record.fields, 0, "", &leaves);
  std::string why;
  const auto probed = ProbeFields(
      record, record.indices.indexed() ? record.indices.ranges.front().first : 0, &why);
  const std::string index_text =
      record.indices.indexed() ? std::to_string(record.indices.ranges.front().first) : "";
  std::fprintf(out, "\nfields%s:\n  %-28s %-8s %5s  %-16s %s\n",
               record.indices.indexed() ? (" (store items of index " + index_text + ")").c_str() : "",
               "name", "type", "width", "default", "item");
  for (const Leaf& leaf : leaves) {
    const auto found = probed.find(leaf.name);
    std::string shown_default = "?", item = "?";
    if (found != probed.end()) {
      shown_default = Shown(found->second.first, *leaf.field);
      item = found->second.second.empty() ? "-" : found->second.second;
    }
    if (!leaf.field->writable) item += " (shown, not set)";
    std::fprintf(out, "  %-28s %-8s %5s  %-16s %s\n", leaf.name.c_str(), TypeText(*leaf.field).c_str(),
                 WidthText(*leaf.field).c_str(), shown_default.c_str(), item.c_str());
  }
  if (probed.empty())
    std::fprintf(out, "  (defaults and store items not shown: %s)\n", why.c_str());
  else
    std::fprintf(out, "  width: characters of a text, bytes of bytes (typed as hex), elements of "
                      "an array; item \"-\": the field reads no store item of its own\n");
  const std::string index = record.indices.indexed() ? " " + index_text : "";
  std::fprintf(out, "\nexamples:\n  phonesetting %s show%s\n", record.name, index.c_str());
  for (const Leaf& leaf : leaves) {
    if (record.set == nullptr || !leaf.field->writable) continue;
    const char* sample = leaf.field->kind == FieldKind::Int        ? "1"
                         : leaf.field->kind == FieldKind::Text     ? "\"some text\""
                         : leaf.field->kind == FieldKind::Bytes    ? "0a0b"
                         : leaf.field->kind == FieldKind::IntArray ? "3,9"
                                                                   : "1";
    std::fprintf(out, "  phonesetting %s set%s %s=%s\n", record.name, index.c_str(),
                 leaf.name.c_str(), sample);
    std::fprintf(out, "  phonesetting %s reset%s %s   # back to its factory default\n",
                 record.name, index.c_str(), leaf.name.c_str());
    break;
  }
  std::fprintf(out, "  phonesetting --json %s show%s\n", record.name, index.c_str());
}

const ListDescription* ListOf(const Command& command) {
  if (command.data == nullptr || std::strncmp(command.usage, "list", 4) != 0) return nullptr;
  return static_cast<const ListDescription*>(command.data);
}

namespace {

// The words a list takes: its own, or one per column of its kind.
std::vector<std::pair<std::string, std::string>> WordsAndColumns(const ListDescription& list,
                                                                 const phonehost::ListKind& kind) {
  std::vector<std::pair<std::string, std::string>> words;
  for (const ListField& field : list.fields)
    words.push_back({field.name, field.column != nullptr ? field.column : field.name});
  if (words.empty())
    for (size_t i = 0; i < kind.column_count; ++i)
      words.push_back({kind.columns[i].name, kind.columns[i].name});
  return words;
}

const phonehost::ListColumn* FindColumn(const phonehost::ListKind& kind, const std::string& name) {
  for (size_t i = 0; i < kind.column_count; ++i)
    if (name == kind.columns[i].name) return &kind.columns[i];
  return nullptr;
}

}  // namespace

std::vector<std::string> ListWords(const ListDescription& list) {
  std::vector<std::string> names;
  const phonehost::ListKind* kind = phonehost::FindListKind(list.store_kind);
  if (kind == nullptr || kind->shipped_file != nullptr) return names;
  for (const auto& word : WordsAndColumns(list, *kind)) names.push_back(word.first);
  return names;
}

void PrintListFields(FILE* out, const ListDescription& list) {
  const phonehost::ListKind* kind = phonehost::FindListKind(list.store_kind);
  if (kind == nullptr) return;
  const bool shipped = kind->shipped_file != nullptr;
  std::fprintf(out, "\n%s (store records of kind \"%s\", one %s per ID%s):\n  %-12s %-12s %-8s "
               "%5s  %s\n",
               shipped ? "columns" : "words of add and set", kind->store_kind, kind->noun,
               shipped ? "; shipped with the host, read-only" : "", "name", "column", "type",
               "width", "initial");
  for (const auto& word : WordsAndColumns(list, *kind)) {
    const phonehost::ListColumn* column = FindColumn(*kind, word.second);
    std::string type = "-", width = "-", initial = "-";
    if (column != nullptr) {
      type = column->kind == phonehost::ColumnKind::Int    ? "int"
             : column->kind == phonehost::ColumnKind::Text ? "text"
                                                           : "int[" + std::to_string(column->width / 4) + "]";
      width = std::to_string(column->kind == phonehost::ColumnKind::Text ? column->width - 1
                             : column->kind == phonehost::ColumnKind::Int ? 4
                                                                          : column->width / 4);
      initial = "\"" + std::string(column->initial != nullptr ? column->initial : "") + "\"";
    }
    std::string required;
    for (const ListField& field : list.fields)
      if (word.first == field.name && field.required != nullptr)
        required = std::string("  add needs it: ") + field.required;
    std::fprintf(out, "  %-12s %-12s %-8s %5s  %s%s\n", word.first.c_str(), word.second.c_str(),
                 type.c_str(), width.c_str(), initial.c_str(), required.c_str());
  }
  std::fprintf(out, "\nexamples:\n  phonesetting %s list\n  phonesetting --json %s list\n",
               list.name, list.name);
  if (!shipped) std::fprintf(out, "  phonesetting %s remove 3\n", list.name);
}

namespace {

int RunDescribe(Context& context, const Args& args) {
  if (args.size() != 1) return BadUsage(context, "usage: describe RECORD|LIST");
  const Command* command = FindCommand(args[0]);
  const RecordDescription* record = command != nullptr ? RecordOf(*command) : nullptr;
  const ListDescription* list = command != nullptr ? ListOf(*command) : nullptr;
  if (record == nullptr && list == nullptr)
    return BadUsage(context, "\"" + args[0] + "\" is not a record or a list; both are listed by help");
  if (context.json) return BadUsage(context, "describe prints a table; it has no JSON form");
  if (list != nullptr) {
    std::fprintf(context.out, "%s: %s\n", list->name, list->summary);
    PrintListFields(context.out, *list);
    return kDone;
  }
  std::fprintf(context.out, "%s: %s\n  index %s; %s\n", record->name, record->summary,
               record->indices.indexed() ? record->indices.Text().c_str() : "none",
               record->set != nullptr ? "show and set" : "show only (read-only)");
  PrintRecordFields(context.out, *record);
  return kDone;
}
PS_CLI_COMMAND("describe", "RECORD|LIST",
               "a record's fields (type, width, default, store item), a list's words",
               RunDescribe);

}  // namespace
}  // namespace cli
