// `describe RECORD`: a record's fields with the store call, item, limit and default of each,
// read from the library's own item rows (settings/tables/), and the value each may take.
#include "tools/phonesetting/verbs/Describe.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>


namespace cli {
namespace {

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

std::string Shown(const ItemRead& read) {
  return read.call == std::string("cfg_get_int") ? read.def : "\"" + read.def + "\"";
}

}  // namespace

const RecordDescription* RecordOf(const Command& command) { return command.record; }

std::vector<std::string> FieldNames(const RecordDescription& record) {
  std::vector<Leaf> leaves;
  Flatten(FieldsOf(record), 0, "", &leaves);
  std::vector<std::string> names;
  for (const Leaf& leaf : leaves)
    if (leaf.field->writable) names.push_back(leaf.name);
  return names;
}

namespace {

// A value `RECORD set` takes for the field: one its rule lets through, else one of its kind.
std::string SampleValue(const RecordDescription& record, const Leaf& leaf) {
  if (const FieldRule* rule = RuleOf(record, leaf.name)) {
    switch (rule->kind) {
      case ValueKind::IPv4: return "192.0.2.10";
      case ValueKind::Netmask: return "255.255.255.0";
      case ValueKind::Host: return "sip.example.test";
      case ValueKind::Port: return "5060";
      case ValueKind::Flag: return "1";
      case ValueKind::Number: return "1";
      case ValueKind::Range: return std::to_string(rule->min);
      case ValueKind::Choice: {
        const std::string choices =
            rule->choices_of != nullptr ? rule->choices_of() : (rule->choices ? rule->choices : "");
        if (!choices.empty()) return choices.substr(0, choices.find('|'));
        break;
      }
      case ValueKind::Any: break;
    }
  }
  switch (leaf.field->kind) {
    case FieldKind::Text: return "\"some text\"";
    case FieldKind::Bytes: return "0a0b";
    case FieldKind::IntArray: return "3,9";
    default: return "1";
  }
}

}  // namespace

void PrintRecordFields(FILE* out, const RecordDescription& record) {
  std::vector<Leaf> leaves;
  Flatten(FieldsOf(record), 0, "", &leaves);
  const int first = record.indices.indexed() ? record.indices.ranges.front().first : 0;
  const std::string index_text = record.indices.indexed() ? std::to_string(first) : "";
  const std::vector<ItemRead> reads = ReadsOf(record, first);
  std::fprintf(out, "\nfields%s:\n  %-22s %-7s %5s  %-18s %-9s %5s  %s\n",
               record.indices.indexed() ? (" (store items of index " + index_text + ")").c_str()
                                        : "",
               "name", "type", "width", "call", "item", "limit", "default");
  for (const Leaf& leaf : leaves) {
    std::string call = "-", item, limit = "-", shown = "-";
    for (const ItemRead& read : reads) {
      if (read.field != leaf.name && read.field.rfind(leaf.name + ".", 0) != 0) continue;
      if (item.empty()) {
        call = read.call;
        limit = read.limit > 0 ? std::to_string(read.limit) : "-";
        shown = Shown(read);
      }
      item += (item.empty() ? "" : ",") + std::to_string(read.section) + "." +
              std::to_string(read.item);
    }
    // A record no item table reads (keys, whose rows the key number picks) tells no item.
    if (item.empty()) item = record.reads.empty() ? "?" : "-";
    std::string notes;
    if (!leaf.field->writable && record.set != nullptr) notes += "  (shown, not set)";
    if (IsSecretField(record, leaf.name)) notes += "  (secret: masked unless --reveal)";
    if (const FieldRule* rule = RuleOf(record, leaf.name)) notes += "  " + RuleText(*rule);
    std::fprintf(out, "  %-22s %-7s %5s  %-18s %-9s %5s  %s%s\n", leaf.name.c_str(),
                 TypeText(*leaf.field).c_str(), WidthText(*leaf.field).c_str(), call.c_str(),
                 item.c_str(), limit.c_str(), shown.c_str(), notes.c_str());
  }
  std::fprintf(out, "  width: characters of a text, bytes of bytes (typed as hex), elements of "
                    "an array;\n  item \"-\": the field reads no store item of its own%s\n",
               record.reads.empty() ? "; \"?\": not given by the library's item rows" : "");
  const std::string index = record.indices.indexed() ? " " + index_text : "";
  std::fprintf(out, "\nexamples:\n  phonesetting %s show%s\n", record.name, index.c_str());
  // A set of the first field that is stored, with a value its rule lets through; a reset of
  // the first one that reads a store item of its own (else a reset changes nothing), where
  // the verb takes a reset at all.
  const Command* verb = FindCommand(record.name);
  const bool resets = verb != nullptr && verb->resets;
  for (const Leaf& leaf : leaves) {
    if (record.set == nullptr || !leaf.field->writable) continue;
    std::fprintf(out, "  phonesetting %s set%s %s=%s\n", record.name, index.c_str(),
                 leaf.name.c_str(), SampleValue(record, leaf).c_str());
    break;
  }
  for (const Leaf& leaf : leaves) {
    if (record.set == nullptr || !leaf.field->writable || !resets) continue;
    bool stored = false;
    for (const ItemRead& read : reads) stored = stored || read.field == leaf.name;
    if (!stored) continue;
    std::fprintf(out, "  phonesetting %s reset%s %s   # back to its factory default\n",
                 record.name, index.c_str(), leaf.name.c_str());
    break;
  }
  std::fprintf(out, "  phonesetting --json %s show%s\n", record.name, index.c_str());
}

const ListDescription* ListOf(const Command& command) { return command.list; }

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

void PrintKindColumns(FILE* out, const phonehost::ListKind& kind, const std::string& title) {
  std::fprintf(out, "\n%s (store records of kind \"%s\", one %s per ID):\n  %-12s %-8s %5s  %s\n",
               title.c_str(), kind.store_kind, kind.noun, "name", "type", "width", "initial");
  for (size_t i = 0; i < kind.column_count; ++i) {
    const phonehost::ListColumn& column = kind.columns[i];
    const std::string array = "int[" + std::to_string(column.width / 4) + "]";
    const std::string type = column.kind == phonehost::ColumnKind::Int    ? "int"
                             : column.kind == phonehost::ColumnKind::Text ? "text"
                                                                          : array;
    const size_t width = column.kind == phonehost::ColumnKind::Text  ? column.width - 1
                         : column.kind == phonehost::ColumnKind::Int ? 4
                                                                     : column.width / 4;
    std::fprintf(out, "  %-12s %-8s %5zu  \"%s\"\n", column.name, type.c_str(), width,
                 column.initial != nullptr ? column.initial : "");
  }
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
  if (!shipped)
    std::fprintf(out, "  phonesetting %s remove 3   # exit 1: there is no 3 yet\n",
                 list.name);
}

namespace {

int RunDescribe(Context& context, const Args& args) {
  if (args.size() != 1) return BadUsage(context, "usage: describe RECORD|LIST");
  const Command* command = FindCommand(args[0]);
  const RecordDescription* record = command != nullptr ? RecordOf(*command) : nullptr;
  const ListDescription* list = command != nullptr ? ListOf(*command) : nullptr;
  if (command != nullptr && command->info != nullptr && command->info->describe != nullptr) {
    if (context.json) return BadUsage(context, "describe prints a table; it has no JSON form");
    std::fprintf(context.out, "%s: %s\n", command->verb, command->summary);
    command->info->describe(context.out);
    return kDone;
  }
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
const cli::VerbInfo kDescribeVerb = {
    nullptr,
    nullptr,
    {{"list", 1, ::cli::JsonForm::kList, false},
     {"show", 1, ::cli::JsonForm::kDocument, false}},
    {"account"}};
PS_CLI_VERB("describe", "RECORD|LIST",
            "a record's fields (type, width, default, store item), a list's words",
            RunDescribe, kDescribeVerb);

}  // namespace
}  // namespace cli
