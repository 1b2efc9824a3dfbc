// phonesetting: the command-line tool over libPhoneSetting and the embedded host.
#include <unistd.h>

#include <iostream>
#include <string>

#include "host/phonehost.h"
#include "tools/phonesetting/command/Command.h"
#include "tools/phonesetting/verbs/Help.h"
#include "tools/phonesetting/input/LineReader.h"
#include "tools/phonesetting/input/LineSplit.h"

namespace {

// Help needs no store; every other verb does.
bool AsksForHelp(const cli::Args& words) {
  if (!words.empty() && words[0] == "help") return true;
  for (const std::string& word : words)
    if (word == "--help" || word == "-h" || word == "--version") return true;
  return false;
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
  const int answered = cli::AnswerHelpOptions(context, &words);
  if (answered >= 0) return answered;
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
    cli::PrintUsage(context.err);
    result = cli::kBadUsage;
  } else {
    // A verb whose store calls failed has failed, whatever the library answered: its
    // setters answer 0 whatever the store did.
    const long failures = phonehost::StoreFailures();
    result = cli::RunWords(context, words);
    if (result == cli::kDone && phonehost::StoreFailures() != failures)
      result = cli::Failed(context, "the store failed: " + phonehost::LatestStoreFailure());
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
  std::fflush(context.out);
  cli::LineReader reader("phonesetting> ", cli::ShellHistoryFile(phonehost::DataDir()));
  const bool prompt = reader.terminal();
  context.shell = true;
  int last = cli::kDone;
  std::string line;
  while (true) {
    if (!reader.Read(&line)) break;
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
const cli::VerbInfo kShellVerb = {
    "Reads commands from standard input, one a line, in one process; exit or quit ends it.\n"
    "The exit status is that of the last line.\n",
    "shell < commands.txt\n",
    {{"", 1, ::cli::JsonForm::kStream, false}},
    {}};
PS_CLI_VERB("shell", "", "read commands from standard input, one a line, in one process",
            RunShell, kShellVerb);

}  // namespace

// Called by the launcher once --home is in the environment and the library is loaded.
extern "C" __attribute__((visibility("default"))) int phonesetting_main(int argc, char** argv) {
  phonehost::EnsureInitialized();
  cli::Context context;
  context.interactive = isatty(STDOUT_FILENO);
  cli::Args words(argv + 1, argv + argc);
  cli::ApplyVerbosity(&words);
  // Hidden: the build writes the manual page with it.
  if (words.size() == 1 && words[0] == "--man") {
    cli::PrintManPage(stdout);
    return cli::kDone;
  }
  // Nothing runs on a store that could not be opened: its sets and saves would vanish.
  const std::string store_error = phonehost::StoreOpenError();
  if (!store_error.empty() && !AsksForHelp(words)) return cli::Failed(context, store_error);
  int result = RunLine(context, words, true);
  std::fflush(stdout);
  // Closed here, the store's files hold everything by themselves once the process is gone.
  phonehost::CloseStore();
  return result;
}
