// The command table and the helpers every verb shares.
#include "tools/phonesetting/Command.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>

namespace cli {
namespace {

// Holds the verb table and runs command lines through it. Registrar objects at file scope add rows
// during static initialization, and RunWords later finds the row for the first word and passes it
// the rest. The table is a local static, built on first use, because registrars in other files may
// run before this file's own statics.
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

int BadUsage(Context& context, const std::string& message) {
  std::fprintf(context.err, "phonesetting: %s\n", message.c_str());
  return kBadUsage;
}

int Failed(Context& context, const std::string& message) {
  std::fprintf(context.err, "phonesetting: %s\n", message.c_str());
  return kFailed;
}

// Takes the first match: {"a", "--at", "5", "b"} gives "5" and leaves {"a", "b"}. *missing_value
// is not cleared here, so the caller must set it to false first.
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

bool ParseInt(const std::string& text, int* value) {
  if (text.empty()) return false;
  errno = 0;
  char* end = nullptr;
  long parsed = std::strtol(text.c_str(), &end, 10);
  if (errno != 0 || *end != '\0' || parsed < INT32_MIN || parsed > INT32_MAX) return false;
  if (text[0] == ' ' || text[0] == '\t' || text[0] == '+') return false;
  *value = static_cast<int>(parsed);
  return true;
}

}  // namespace cli
