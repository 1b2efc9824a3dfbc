// phonesetting: the command-line tool over libPhoneSetting and the embedded host.
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

#include "host/phonehost.h"
#include "tools/phonesetting/Command.h"
#include "tools/phonesetting/LineSplit.h"

namespace {

// The library builds its singletons, and so reads the store, while it loads, before main
// runs. --home must reach the host before that, so the executable's pre-init hook sets it.
// The tool also reports a store that cannot be opened itself, in one line.
void ApplyHomeBeforeLoad(int argc, char** argv, char**) {
  phonehost::ReportStoreOpenErrorMyself();
  for (int i = 1; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], "--home") == 0) setenv("PHONESETTING_HOME", argv[i + 1], 1);
}
__attribute__((section(".preinit_array"), used)) void (*const g_apply_home)(int, char**,
                                                                             char**) =
    ApplyHomeBeforeLoad;

void PrintUsage(FILE* out) {
  std::fprintf(out,
               "usage: phonesetting [--home DIR] [--json] [--at \"YYYY-MM-DD HH:MM\"] VERB "
               "[ARGS...]\n\nverbs:\n");
  std::vector<cli::Command> rows = cli::Commands();
  std::sort(rows.begin(), rows.end(), [](const cli::Command& a, const cli::Command& b) {
    return std::strcmp(a.verb, b.verb) < 0;
  });
  for (const cli::Command& row : rows) {
    std::string head = std::string(row.verb) + " " + row.usage;
    if (head.size() <= 44) {
      std::fprintf(out, "  %-44s %s\n", head.c_str(), row.summary);
    } else {
      std::fprintf(out, "  %s\n  %-44s %s\n", head.c_str(), "", row.summary);
    }
  }
  std::fprintf(out,
               "\nexit status: 0 done, 1 failed, 2 bad usage. The store lives in $PHONESETTING_HOME "
               "(default ~/.phonesetting).\n");
}

// Runs one command line: takes the options that may stand anywhere on it, then the verb.
int RunLine(cli::Context& base, cli::Args words, bool allow_home) {
  cli::Context context = base;
  for (size_t i = 0; i < words.size();) {
    if (words[i] == "--json") {
      context.json = true;
      words.erase(words.begin() + static_cast<long>(i));
    } else {
      ++i;
    }
  }
  std::string value;
  bool missing = false;
  if (cli::TakeOption(&words, "--home", &value, &missing) && !allow_home)
    return cli::BadUsage(context, "--home is given when the tool starts, not in the shell");
  std::string at;
  bool fixed_time = cli::TakeOption(&words, "--at", &at, &missing);
  if (missing) return cli::BadUsage(context, "an option lacks its value");
  if (fixed_time && phonehost::SetFixedTime(at) != 0)
    return cli::BadUsage(context, "--at wants a local time as \"YYYY-MM-DD HH:MM\", not \"" + at +
                                      "\"");
  if (fixed_time) context.at = at;
  int result;
  if (words.empty()) {
    PrintUsage(context.err);
    result = cli::kBadUsage;
  } else {
    result = cli::RunWords(context, words);
  }
  // A shell line's own --at ends with the line; the session's --at goes on.
  if (fixed_time) {
    if (base.at.empty()) {
      phonehost::ClearFixedTime();
    } else {
      phonehost::SetFixedTime(base.at);
    }
  }
  return result;
}

int RunShell(cli::Context& context, const cli::Args& args) {
  if (!args.empty()) return cli::BadUsage(context, "shell takes no arguments");
  bool prompt = isatty(STDIN_FILENO);
  int last = cli::kDone;
  std::string line;
  while (true) {
    if (prompt) {
      std::fputs("phonesetting> ", context.out);
      std::fflush(context.out);
    }
    if (!std::getline(std::cin, line)) break;
    cli::Args words;
    if (!cli::SplitLine(line, &words)) {
      last = cli::BadUsage(context, "unterminated quote");
      continue;
    }
    if (words.empty()) continue;
    if (words[0] == "exit" || words[0] == "quit") break;
    if (words[0] == "shell") {
      last = cli::BadUsage(context, "already in the shell");
      continue;
    }
    last = RunLine(context, words, false);
    std::fflush(context.out);
  }
  if (prompt) std::fputs("\n", context.out);
  return last;
}
PS_CLI_COMMAND("shell", "", "read commands from standard input, one a line, in one process",
               RunShell);

int RunHelp(cli::Context& context, const cli::Args&) {
  PrintUsage(context.out);
  return cli::kDone;
}
PS_CLI_COMMAND("help", "", "this text", RunHelp);

}  // namespace

int main(int argc, char** argv) {
  phonehost::EnsureInitialized();
  cli::Context context;
  context.interactive = isatty(STDOUT_FILENO);
  cli::Args words(argv + 1, argv + argc);
  if (words.size() == 1 && (words[0] == "--help" || words[0] == "-h" || words[0] == "help")) {
    PrintUsage(stdout);
    return cli::kDone;
  }
  // Nothing runs on a store that could not be opened: its sets and saves would vanish.
  const std::string store_error = phonehost::StoreOpenError();
  if (!store_error.empty()) return cli::Failed(context, store_error);
  int result = RunLine(context, words, true);
  std::fflush(stdout);
  // Closed here, the store's files hold everything by themselves once the process is gone.
  phonehost::CloseStore();
  return result;
}
