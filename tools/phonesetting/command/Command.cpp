// The command table and the helpers every verb shares.
#include "tools/phonesetting/command/Command.h"

#include <algorithm>

#include "common/Text.h"
#include "tools/phonesetting/output/Json.h"
#include "tools/phonesetting/output/JsonForms.h"
#include "tools/phonesetting/output/ShownText.h"

namespace cli {
namespace {

// Keeps the table of verbs and the list of background-work listers, and runs one split command
// line. Both fill through the constructors of registering objects, and each is a static inside a
// function, built at first use, so the order in which source files initialise does not matter.
// RunWords finds the verb's row, hands its function a copy of the Context and the words after the
// verb, and returns its exit code.
std::vector<Command>& Table() {
  static std::vector<Command> table;
  return table;
}

std::vector<RunningWorkLister>& Listers() {
  static std::vector<RunningWorkLister> listers;
  return listers;
}

}  // namespace

BackgroundWork::BackgroundWork(RunningWorkLister lister) { Listers().push_back(lister); }

std::vector<std::string> RunningWork() {
  std::vector<std::string> all;
  for (RunningWorkLister lister : Listers())
    for (std::string& line : lister()) all.push_back(std::move(line));
  return all;
}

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
  // The first item opens the array and later ones bring their comma: 1 then 2 prints [1,2 and the
  // closing bracket is left to the list's owner.
  JsonList& list = *context.json_list;
  std::fprintf(list.out, "%s%s", list.items == 0 ? "[" : ",", line.c_str());
  ++list.items;
}

int BadUsage(Context& context, const std::string& message) {
  std::fprintf(context.err, "phonesetting: %s\n", OneLineMessage(message).c_str());
  return kBadUsage;
}

int Failed(Context& context, const std::string& message) {
  std::fprintf(context.err, "phonesetting: %s\n", OneLineMessage(message).c_str());
  return kFailed;
}

namespace {

constexpr size_t kQuotedMax = 64;
constexpr size_t kQuotedKept = 48;

// Counts insertions, deletions and replacements with a single row: row[j] is the distance from the
// first i letters of a to the first j of b, and diagonal keeps the value overwritten one step
// earlier. Swapped letters cost two, so "stauts" is 2 from "status".
size_t EditDistance(const std::string& a, const std::string& b) {
  std::vector<size_t> row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    size_t diagonal = row[0];
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      const size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

}  // namespace

std::string OneLineMessage(const std::string& message) {
  std::string out;
  size_t at = 0;
  while (at < message.size()) {
    const size_t open = message.find('"', at);
    // An unmatched quote and no quote at all both leave close at npos, so one test sends the rest
    // through uncut.
    const size_t close = open == std::string::npos ? open : message.find('"', open + 1);
    if (close == std::string::npos) {
      out += ShownText(message.substr(at));
      break;
    }
    out += ShownText(message.substr(at, open + 1 - at));
    const std::string quoted = message.substr(open + 1, close - open - 1);
    // A value of 64 bytes stays whole; one of 65 shows its first 48 and then its size, counted
    // before escaping.
    if (quoted.size() > kQuotedMax) {
      out += ShownText(quoted.substr(0, kQuotedKept)) + "...\" (" + std::to_string(quoted.size()) +
             " bytes)";
    } else {
      out += ShownText(quoted) + "\"";
    }
    at = close + 1;
  }
  return out;
}

std::string DidYouMean(const std::string& typed, const std::vector<std::string>& known) {
  std::string best;
  // Starting at 3 admits at most two edits; the strict comparison below keeps the earlier word on
  // a tie.
  size_t best_distance = 3;
  for (const std::string& word : known) {
    // The distance is at least the difference in length, so such words cannot qualify. Adding 2
    // rather than subtracting keeps the unsigned sizes from wrapping.
    if (typed.size() > word.size() + 2 || word.size() > typed.size() + 2) continue;
    const size_t distance = EditDistance(typed, word);
    // Short words need a closer match: "lsit" is 2 from "list", and 4 < 4 fails, while "stauts"
    // passes with 4 < 6.
    if (distance < best_distance && distance * 2 < std::max(typed.size(), word.size())) {
      best = word;
      best_distance = distance;
    }
  }
  return best.empty() ? "" : " (did you mean \"" + best + "\"?)";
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
  // words must hold at least the verb; RunLine answers an empty line before coming here.
  const Command* command = FindCommand(words[0]);
  if (command == nullptr && !words[0].empty() && words[0][0] == '-')
    return BadUsage(context, "unknown option \"" + words[0] + "\"; try help");
  if (command == nullptr) {
    std::vector<std::string> verbs;
    for (const Command& row : Table()) verbs.push_back(row.verb);
    return BadUsage(context, "unknown verb \"" + words[0] + "\"" + DidYouMean(words[0], verbs) +
                                 "; try help");
  }
  // The row is set on a copy, so the caller's Context stays as it was.
  Context local = context;
  local.command = command;
  if (local.json)
    return RunJson(local, words, [](Context& json_context, const Args& json_words) {
      return json_context.command->run(json_context, Args(json_words.begin() + 1, json_words.end()));
    });
  return command->run(local, Args(words.begin() + 1, words.end()));
}

}  // namespace cli
