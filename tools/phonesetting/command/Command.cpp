// The command table and the helpers every verb shares.
#include "tools/phonesetting/command/Command.h"

#include "common/Text.h"
#include "tools/phonesetting/output/Json.h"
#include "tools/phonesetting/output/JsonForms.h"

namespace cli {
namespace {

std::vector<Command>& Table() {
  static std::vector<Command> table;
  return table;
}

}  // namespace

Registrar::Registrar(const Command& command) { Table().push_back(command); }

const std::vector<Command>& Commands() { return Table(); }

const Command* FindCommand(const std::string& verb) {
  for (const Command& command : Table())
    if (verb == command.verb) return &command;
  return nullptr;
}

void PrintItem(Context& context, const std::string& line) {
  if (context.json_list == nullptr) {
    std::fprintf(context.out, "%s\n", line.c_str());
    return;
  }
  JsonList& list = *context.json_list;
  std::fprintf(list.out, "%s%s", list.items == 0 ? "[" : ",", line.c_str());
  ++list.items;
}

int BadUsage(Context& context, const std::string& message) {
  std::fprintf(context.err, "phonesetting: %s\n", message.c_str());
  return kBadUsage;
}

int Failed(Context& context, const std::string& message) {
  std::fprintf(context.err, "phonesetting: %s\n", message.c_str());
  return kFailed;
}

bool TakeOption(Args* args, const std::string& name, std::string* value, bool* missing_value) {
  for (size_t i = 0; i < args->size(); ++i) {
    if ((*args)[i] != name) continue;
    if (i + 1 >= args->size()) {
      *missing_value = true;
      return false;
    }
    *value = (*args)[i + 1];
    args->erase(args->begin() + static_cast<long>(i), args->begin() + static_cast<long>(i) + 2);
    return true;
  }
  return false;
}

std::string Counted(long count, const std::string& noun) {
  return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}

bool ParseInt(const std::string& text, int* value) {
  return ps::text::ParseDecimal(text, value);
}

int RunWords(Context& context, const Args& words) {
  const Command* command = FindCommand(words[0]);
  if (command == nullptr) return BadUsage(context, "unknown verb \"" + words[0] + "\"; try help");
  Context local = context;
  local.command = command;
  if (local.json)
    return RunJson(local, words, [](Context& json_context, const Args& json_words) {
      return json_context.command->run(json_context, Args(json_words.begin() + 1, json_words.end()));
    });
  return command->run(local, Args(words.begin() + 1, words.end()));
}

}  // namespace cli
