// phonesetting: the command-line tool over libPhoneSetting and the embedded host.
#include <unistd.h>

#include <chrono>
#include <iostream>
#include <thread>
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
  if (missing) return cli::BadUsage(context, "--home needs a directory");
  std::string at;
  bool fixed_time = cli::TakeOption(&words, "--at", &at, &missing);
  if (missing) return cli::BadUsage(context, "--at needs a local time, \"YYYY-MM-DD HH:MM\"");
  if (fixed_time && phonehost::SetFixedTime(at) != 0)
    return cli::BadUsage(context, "--at wants a local time as \"YYYY-MM-DD HH:MM\", not \"" + at +
                                      "\"");
  if (fixed_time) context.at = at;
  int result;
  if (words.empty()) {
    // The bare tool is a request for its usage.
    cli::PrintUsage(context.out);
    result = cli::kDone;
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

// The shell's end: what its lines left running would die with the process. It is waited for,
// or with --no-wait named and abandoned (exit 1: the work is lost).
int FinishRunningWork(cli::Context& context, bool no_wait, int last) {
  std::vector<std::string> running = cli::RunningWork();
  if (running.empty()) return last;
  if (no_wait) {
    for (const std::string& work : running)
      std::fprintf(context.err, "phonesetting: abandoned: %s\n", work.c_str());
    return cli::kFailed;
  }
  std::fprintf(context.err, "phonesetting: waiting for %s still running (shell --no-wait "
                            "would abandon them)\n",
               cli::Counted(static_cast<long>(running.size()), "task").c_str());
  std::fflush(context.err);
  while (!cli::RunningWork().empty()) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  return last;
}

// Tab in the shell: the words the line may go on with, as the bash completion offers them.
std::vector<std::string> ShellCompletions(const std::string& before_cursor) {
  const size_t space = before_cursor.find_last_of(" \t");
  const std::string partial =
      space == std::string::npos ? before_cursor : before_cursor.substr(space + 1);
  cli::Args typed;
  if (!cli::SplitLine(before_cursor.substr(0, before_cursor.size() - partial.size()), &typed))
    return {};
  std::vector<std::string> candidates = cli::NextWords(typed);
  if (typed.empty()) candidates.insert(candidates.end(), {"exit", "quit"});
  std::vector<std::string> matching;
  for (const std::string& word : candidates)
    if (word.compare(0, partial.size(), partial) == 0) matching.push_back(word);
  return matching;
}

int RunShell(cli::Context& context, const cli::Args& args) {
  const bool no_wait = args.size() == 1 && args[0] == "--no-wait";
  if (!args.empty() && !no_wait) return cli::BadUsage(context, "usage: shell [--no-wait]");
  std::fflush(context.out);
  cli::LineReader reader("phonesetting> ", cli::ShellHistoryFile(phonehost::DataDir()));
  const bool prompt = reader.terminal();
  reader.CompleteWith(&ShellCompletions);
  context.shell = true;
  int last = cli::kDone;
  std::string line;
  long number = 0;
  while (true) {
    if (!reader.Read(&line)) break;
    ++number;
    // A NUL would end the value where the store's C text ends: refused, as import does.
    if (line.find('\0') != std::string::npos) {
      last = cli::BadUsage(context, "line " + std::to_string(number) +
                                        " holds a NUL byte; not run");
      continue;
    }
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
  std::fflush(context.out);
  return FinishRunningWork(context, no_wait, last);
}
const cli::VerbInfo kShellVerb = {
    "Reads commands from standard input, one a line, in one process; exit or quit ends it.\n"
    "On a terminal, Tab completes verbs and field names. The exit status is that of the last\n"
    "line. At its end the shell waits for downloads and fetches its lines left running (one\n"
    "line says so); with --no-wait it names what it abandons and exits 1.\n",
    "shell <<< 'lan show'\n"
    "shell --no-wait <<< 'version'\n",
    {{"", 1, ::cli::JsonForm::kStream, false}},
    {}};
PS_CLI_VERB("shell", "[--no-wait]",
            "commands from standard input, one a line; waits at its end for what still runs",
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
