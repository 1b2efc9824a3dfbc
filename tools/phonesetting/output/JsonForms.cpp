// --json forms: a table of (verb, word, form) rows, the first match deciding. A row's word is
// "" for any verb's line, or must stand at its place (`account show 0`, `doorkey pin list`).
#include "tools/phonesetting/output/JsonForms.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "tools/phonesetting/output/Json.h"

namespace cli {
namespace {

struct FormRow {
  const char* verb;  // "*" for any verb
  const char* word;  // "" for any, else the argument at `position`
  int position;      // 1 the first argument, 2 the second (doorkey pin list)
  JsonForm form;
  bool needs_more;   // only with a further argument (relay status A)
};

// Rows in lookup order. Verbs not listed print text only and refuse --json.
constexpr FormRow kForms[] = {
    {"relay", "status", 1, JsonForm::kDocument, true},  // one relay named
    {"relay", "status", 1, JsonForm::kList, false},
    {"relay", "next", 1, JsonForm::kDocument, false},
    {"card", "check", 1, JsonForm::kDocument, false},
    {"card", "next", 1, JsonForm::kDocument, false},
    {"*", "list", 1, JsonForm::kList, false},
    {"*", "show", 1, JsonForm::kDocument, false},
};

bool Matches(const FormRow& row, const Args& words) {
  if (std::strcmp(row.verb, "*") != 0 && words[0] != row.verb) return false;
  if (row.word[0] == '\0') return true;
  const size_t at = static_cast<size_t>(row.position);
  if (words.size() <= at || words[at] != row.word) return false;
  return !row.needs_more || words.size() > at + 1;
}

bool Matches(const JsonLine& line, const Args& words) {
  if (line.word[0] == '\0') return true;
  const size_t at = static_cast<size_t>(line.position);
  if (words.size() <= at || words[at] != line.word) return false;
  return !line.needs_more || words.size() > at + 1;
}

JsonForm DeclaredForm(const Command& command, const Args& words) {
  for (const JsonLine& line : command.info->json)
    if (Matches(line, words)) return line.form;
  return JsonForm::kNone;
}

}  // namespace

JsonForm JsonFormOf(const Args& words) {
  if (words.empty()) return JsonForm::kNone;
  const Command* command = FindCommand(words[0]);
  if (command != nullptr && command->info != nullptr) return DeclaredForm(*command, words);
  for (const FormRow& row : kForms)
    if (Matches(row, words)) return row.form;
  return JsonForm::kNone;
}

int RunJson(Context& context, const Args& words, int (*run)(Context&, const Args&)) {
  const JsonForm form = JsonFormOf(words);
  if (form == JsonForm::kNone)
    return BadUsage(context, "\"" + words[0] + (words.size() > 1 ? " " + words[1] : "") +
                                 "\" prints text only; run it without --json");
  if (form != JsonForm::kList) return run(context, words);
  const Command* command = FindCommand(words[0]);
  if (command == nullptr || command->info != nullptr || command->data != nullptr) {
    // The verb hands each item to PrintItem, which writes the array as they come.
    JsonList list{context.out};
    Context local = context;
    local.json_list = &list;
    const int result = run(local, words);
    // A list that failed before printing has no document; its reason is on stderr.
    if (list.items > 0)
      std::fprintf(context.out, "]\n");
    else if (result == kDone)
      std::fprintf(context.out, "[]\n");
    return result;
  }
  // A verb that prints its items as lines of its own (relay status): they are held until it
  // ends, then written as one array.
  char* text = nullptr;
  size_t size = 0;
  FILE* held = open_memstream(&text, &size);
  if (held == nullptr) return Failed(context, "no memory for the list");
  Context local = context;
  local.out = held;
  const int result = run(local, words);
  std::fclose(held);
  std::string array = "[";
  const char* line = text;
  while (line != nullptr && *line != '\0') {
    const char* end = std::strchr(line, '\n');
    const size_t length = end ? static_cast<size_t>(end - line) : std::strlen(line);
    if (length > 0) {
      if (array.size() > 1) array += ",";
      array.append(line, length);
    }
    line = end ? end + 1 : nullptr;
  }
  std::free(text);
  // A list that failed before printing has no document; its reason is on stderr.
  if (result == kDone || array.size() > 1) std::fprintf(context.out, "%s]\n", array.c_str());
  return result;
}

}  // namespace cli
