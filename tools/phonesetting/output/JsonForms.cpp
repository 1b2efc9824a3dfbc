// --json forms, as each verb declares them beside its row (VerbInfo::json), the first match
// deciding. A line's word is "" for any line, or must stand at its place (`doorkey pin list`).
#include "tools/phonesetting/output/JsonForms.h"

#include <cstdio>
#include <string>

#include "tools/phonesetting/output/Json.h"

namespace cli {
namespace {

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
  if (command == nullptr || command->info == nullptr) return JsonForm::kNone;
  return DeclaredForm(*command, words);
}

int RunJson(Context& context, const Args& words, int (*run)(Context&, const Args&)) {
  const JsonForm form = JsonFormOf(words);
  if (form == JsonForm::kNone)
    return BadUsage(context, "\"" + words[0] + (words.size() > 1 ? " " + words[1] : "") +
                                 "\" prints text only; run it without --json");
  if (form != JsonForm::kList) return run(context, words);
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

}  // namespace cli
