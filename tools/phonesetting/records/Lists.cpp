// The generic list verb: list, add, set and remove the rows of any list kind of the host.
#include <deque>
#include <string>

#include "common/Text.h"
#include "tools/phonesetting/output/Json.h"
#include "tools/phonesetting/output/ShownText.h"
#include "tools/phonesetting/records/Records.h"

namespace cli {
namespace {

bool ReadOnly(const phonehost::ListKind& kind) { return kind.shipped_file != nullptr; }

// The words of add/set: the list's own, or one per column.
std::vector<ListField> Fields(const ListDescription& list, const phonehost::ListKind& kind) {
  if (!list.fields.empty()) return list.fields;
  std::vector<ListField> fields;
  for (size_t i = 0; i < kind.column_count; ++i)
    fields.push_back({kind.columns[i].name, nullptr, nullptr, nullptr});
  return fields;
}

std::string UsageWords(const phonehost::ListKind& kind) {
  if (ReadOnly(kind)) return "list";
  return "list | add ID FIELD=VALUE... | set ID FIELD=VALUE... | remove ID";
}

std::string Usage(const ListDescription& list, const phonehost::ListKind& kind) {
  if (list.usage != nullptr) return list.usage;
  const std::string verb = list.name;
  if (ReadOnly(kind)) return "usage: " + verb + " list";
  std::string words;
  for (const ListField& field : Fields(list, kind))
    words += std::string(" [") + field.name + "=" + (field.required ? field.required : "...") + "]";
  return "usage: " + verb + " list | " + verb + " add ID" + words + " | " + verb + " set ID" +
         words + " | " + verb + " remove ID";
}

std::string Quoted(const std::string& text) {
  if (!text.empty() && text.find_first_of(" \"") == std::string::npos) return text;
  return "\"" + text + "\"";
}

// The key word of add, set and remove: a positive number.
bool ReadKey(Context& context, const phonehost::ListKind& kind, const std::string& word,
             int32_t* key, int* exit) {
  if (ps::text::ParseDecimal(word, key) && *key > 0) return true;
  *exit = BadUsage(context,
                   std::string(kind.noun) + " id must be a positive number, not \"" + word + "\"");
  return false;
}

// Applies the FIELD=VALUE words from args[2] on to `row`; false with *exit set on a refusal.
bool ApplyWords(Context& context, const ListDescription& list, const phonehost::ListKind& kind,
                const Args& args, bool adding, phonehost::ListRow* row, int* exit) {
  const std::vector<ListField> fields = Fields(list, kind);
  std::vector<const ListField*> given;
  std::vector<int> columns_given;
  for (size_t i = 2; i < args.size(); ++i) {
    const size_t equals = args[i].find('=');
    if (equals == std::string::npos) {
      *exit = BadUsage(context, "\"" + args[i] + "\" is not NAME=VALUE");
      return false;
    }
    const std::string name = args[i].substr(0, equals);
    const std::string value = args[i].substr(equals + 1);
    const ListField* field = nullptr;
    for (const ListField& candidate : fields)
      if (name == candidate.name) field = &candidate;
    if (field == nullptr) {
      *exit = BadUsage(context, "unknown field \"" + name + "\"; " + Usage(list, kind));
      return false;
    }
    const int column = phonehost::ColumnIndex(kind, field->column ? field->column : field->name);
    if (column < 0) {
      *exit = Failed(context, std::string(list.name) + ": the host's " + kind.noun +
                                  " list has no column for " + field->name);
      return false;
    }
    // Two words for one column (days= and mask=) would leave one of them unused.
    for (size_t j = 0; j < given.size(); ++j) {
      if (columns_given[j] != column) continue;
      *exit = given[j] == field ? BadUsage(context, std::string(field->name) + "= is given twice")
                                : BadUsage(context, std::string("give ") + given[j]->name +
                                                        "= or " + field->name + "=, not both");
      return false;
    }
    given.push_back(field);
    columns_given.push_back(column);
    std::string cell = value, error;
    if (field->parse != nullptr && !field->parse(value, &cell, &error)) {
      *exit = BadUsage(context, error);
      return false;
    }
    row->cells[static_cast<size_t>(column)] = cell;
  }
  if (adding) {
    for (const ListField& field : fields) {
      if (field.required == nullptr) continue;
      bool named = false;
      for (const ListField* word : given) named = named || word == &field;
      if (named) continue;
      *exit = BadUsage(context,
                       std::string(list.name) + " add needs " + field.name + "=" + field.required);
      return false;
    }
  }
  return true;
}

std::string Problem(const ListDescription& list, const phonehost::ListRow& row) {
  return list.problem != nullptr ? list.problem(row) : "";
}

// add and set: the same words, checks and note; add starts from a fresh row, set from the
// stored one.
int RunWrite(Context& context, const ListDescription& list, const phonehost::ListKind& kind,
             const Args& args, bool adding) {
  if (args.size() < 2) return BadUsage(context, Usage(list, kind));
  int exit = kDone;
  int32_t key = 0;
  if (!ReadKey(context, kind, args[1], &key, &exit)) return exit;
  if (!adding && args.size() == 2) return BadUsage(context, Usage(list, kind));
  phonehost::ListRow row = phonehost::NewRow(kind, key);
  phonehost::ListRow taken;
  if (adding && phonehost::FindRow(kind, key, &taken))
    return Failed(context, std::string(kind.noun) + " " + std::to_string(key) +
                               " exists already; change it with " + list.name + " set " +
                               std::to_string(key) + " FIELD=VALUE...");
  if (!adding && !phonehost::FindRow(kind, key, &row))
    return Failed(context, "there is no " + std::string(kind.noun) + " " + std::to_string(key));
  if (!ApplyWords(context, list, kind, args, adding, &row, &exit)) return exit;
  if (list.check != nullptr) {
    const std::string why = list.check(row);
    if (!why.empty()) return BadUsage(context, why);
  }
  std::string error;
  const int written =
      adding ? phonehost::AddRow(kind, row, &error) : phonehost::SetRow(kind, row, &error);
  if (written == -1) return BadUsage(context, error);
  if (written != 0) return Failed(context, error);
  const std::string problem = Problem(list, row);
  if (!problem.empty())
    std::fprintf(context.err, "phonesetting: note: %s %d never matches: %s\n", kind.noun, key,
                 problem.c_str());
  return kDone;
}

int RunList(Context& context, const ListDescription& list, const phonehost::ListKind& kind,
            const Args& args) {
  if (args.size() != 1) return BadUsage(context, Usage(list, kind));
  for (const phonehost::ListRow& row : phonehost::ListRows(kind)) {
    const std::string problem = Problem(list, row);
    if (context.json) {
      JsonObject item;
      item.Int("id", row.key);
      for (size_t i = 0; i < kind.column_count; ++i) {
        const phonehost::ListColumn& column = kind.columns[i];
        if (column.kind == phonehost::ColumnKind::Int)
          item.Int(column.name, row.Int(i));
        else if (column.kind == phonehost::ColumnKind::IntArray)
          item.Value(column.name, "[" + row.cells[i] + "]");
        else
          item.Text(column.name, row.cells[i]);
      }
      if (list.problem != nullptr) item.TextOrNull("never_matches", !problem.empty(), problem);
      PrintItem(context, item.Str());
      continue;
    }
    const std::string shown = list.format != nullptr ? list.format(row) : FormatCells(kind, row);
    std::fprintf(context.out, "%d %s%s%s\n", row.key, ShownText(shown).c_str(),
                 problem.empty() ? "" : "  ! never matches: ", problem.c_str());
  }
  return kDone;
}

int RunRemove(Context& context, const ListDescription& list, const phonehost::ListKind& kind,
              const Args& args) {
  int32_t key = 0;
  if (args.size() != 2 || !ps::text::ParseDecimal(args[1], &key))
    return BadUsage(context, Usage(list, kind));
  if (phonehost::RemoveRow(kind, key) != 0)
    return Failed(context, "there is no " + std::string(kind.noun) + " " + std::to_string(key));
  return kDone;
}

int RunListVerb(Context& context, const Args& args) {
  const ListDescription& list = *static_cast<const ListDescription*>(context.command->data);
  const phonehost::ListKind* kind = phonehost::FindListKind(list.store_kind);
  if (kind == nullptr)
    return Failed(context, std::string("the host keeps no ") + list.store_kind + " list");
  if (args.empty()) return BadUsage(context, Usage(list, *kind));
  const std::string& action = args[0];
  if (action == "list") return RunList(context, list, *kind, args);
  const bool write = action == "add" || action == "set" || action == "remove";
  if (!write) return BadUsage(context, Usage(list, *kind));
  if (ReadOnly(*kind))
    return BadUsage(context, std::string(list.name) + " is data of the host; it is read-only");
  if (action == "remove") return RunRemove(context, list, *kind, args);
  return RunWrite(context, list, *kind, args, action == "add");
}

}  // namespace

std::string FormatCells(const phonehost::ListKind& kind, const phonehost::ListRow& row) {
  std::string text;
  for (size_t i = 0; i < kind.column_count && i < row.cells.size(); ++i) {
    if (i) text += " ";
    text +=
        std::string(kind.columns[i].name) + "=" +
        (kind.columns[i].kind == phonehost::ColumnKind::Text ? Quoted(row.cells[i]) : row.cells[i]);
  }
  return text;
}

ListRegistrar::ListRegistrar(const ListDescription* list) {
  static std::deque<std::string> usages;  // the table keeps pointers into these texts
  // The host's kinds are registered while the host loads, before the tool's tables.
  const phonehost::ListKind* kind = phonehost::FindListKind(list->store_kind);
  usages.push_back(kind != nullptr ? UsageWords(*kind) : "list");
  // Every list's `list` is its JSON array; its help adds what the row tells.
  static std::deque<VerbInfo> infos;
  infos.push_back({list->details, list->examples, {{"list", 1, JsonForm::kList, false}}});
  Command row = {list->name, usages.back().c_str(), list->summary, RunListVerb, list,
                 &infos.back()};
  row.list = list;
  Registrar registrar(row);
}

}  // namespace cli
