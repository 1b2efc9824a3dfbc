// The tool's help, man page and shell completion. Every text starts from the command table
// (verb, usage, summary); a verb may add a longer description and examples below.
#include "tools/phonesetting/verbs/Help.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "host/phonehost.h"
#include "tools/phonesetting/verbs/Describe.h"

namespace cli {
namespace {

const char kOptions[] =
    "  --home DIR        the store's directory (default $PHONESETTING_HOME, else ~/.phonesetting)\n"
    "  --json            one JSON document (a list as an array); watch: one object a line;\n"
    "                    verbs that print text only refuse it (exit 2)\n"
    "  --at \"YYYY-MM-DD HH:MM\"  judge schedules at this local time instead of the clock\n"
    "  -v, -vv, -vvv     show the library's log lines: errors, and info, and debug\n"
    "  -h, --help        this text; after a verb, that verb's help\n"
    "  --version         the library's version banner\n";

const char kExitStatus[] =
    "exit status: 0 done, 1 failed (or: refused, outside, unset; see the verb's help), "
    "2 bad usage.\n";

// What a verb's help adds to its row of the command table.
struct VerbDetail {
  const char* verb;
  const char* text;      // what it does, beyond the summary; lines end in \n
  const char* examples;  // one command a line, without "phonesetting "
};

const VerbDetail kDetails[] = {
    {"get",
     "Prints the live value of one item; an item that holds no value answers with its factory\n"
     "default. An item with neither is unset: a line on stderr and exit status 1 (an empty\n"
     "value prints an empty line and exits 0).\n",
     "get 51 542\n"},
    {"set",
     "Changes one item in the live area. The change is seen at once by every process, and\n"
     "lost at the next power cycle unless its section is saved.\n",
     "set 51 541 1\nsave 51\n"},
    {"save",
     "Copies one section from the live area to the saved one, in one durable step. Without a\n"
     "section, saves each section that changes lists, one durable step each.\n",
     "save 51\nsave\n"},
    {"changes",
     "Lists the live items that differ from the saved ones: what a save would make durable,\n"
     "or a power cycle lose. Lines are in the export format (import reads them); an item\n"
     "removed by reset is a # line with its saved value. Changes nothing.\n",
     "changes\nchanges 51\n--json changes\n"},
    {"revert",
     "Puts the live items of a section (or one item) back to their saved values, without a\n"
     "power cycle; an item that has no saved value is removed.\n",
     "revert 51\nrevert 51 542\n"},
    {"reset",
     "Removes one live item, so that its factory default answers again; save its section to\n"
     "make that durable.\n",
     "reset 51 542\nsave 51\n"},
    {"show", "Lists the live items that hold a value, as SECTION.ITEM=VALUE. Changes nothing.\n",
     "show 51\n--json show 51\n"},
    {"export",
     "Prints every live item as a SECTION ITEM VALUE line, then every row of the record lists\n"
     "(schedules, card schedules, holidays, door keys, dial rules, key-info lists) as a\n"
     "record KIND KEY TEXT line; values escape \\, newline, CR and tab (a kind a space too, as\n"
     "\\s). Relay levels, the outputs' state, are left out. import reads it back. It holds\n"
     "secrets as the store does: keep the file private. Changes nothing.\n",
     "export > settings.txt\n"},
    {"import",
     "Sets and saves the items of an export and writes its record rows. One bad line imports\n"
     "nothing. Into an empty home it reproduces the exported one.\n",
     "import settings.txt\n"},
    {"powercycle",
     "Simulates a reboot: the live area starts afresh from the saved one, so unsaved changes\n"
     "are dropped.\n",
     "powercycle\n"},
    {"shell",
     "Reads commands from standard input, one a line, in one process; exit or quit ends it.\n"
     "The exit status is that of the last line.\n",
     "shell < commands.txt\n"},
    {"download",
     "A one-shot add waits for its file (a progress bar on a terminal), since nothing would\n"
     "fetch it once the process has gone; in shell an add is queued unless --wait is given,\n"
     "and --no-wait is taken only there. Exit status of add: 0 fetched, 1 failed.\n"
     "Without --max-size a download may take the free space of its file system less a reserve\n"
     "(5 % of the file system, at least 1 MiB); --max-size 0 asks for no limit.\n",
     "download add http://host/file /tmp/file\nshell   (then: download add URL PATH --no-wait)\n"},
    {"help", "Without a verb, the usage text; with one, that verb's help.\n",
     "help relay\nrelay --help\n"},
    {"watch",
     "Prints every change of the store made by any process of this user until Ctrl-C:\n"
     "\"set SECTION ITEM VALUE\" (live, not yet saved), \"removed SECTION ITEM\", \"saved SECTION\",\n"
     "\"power cycle\", \"factory reset\", and the library's change and status broadcasts as\n"
     "\"broadcast ...\" and \"send ...\". Values are shown as stored, secrets too: only this\n"
     "user's processes reach the watcher. With --json, one JSON object a line.\n",
     "watch\n"},
    {"relay",
     "status shows, for each relay (or the one named), whether its schedule holds now (or at\n"
     "--at) and why, and the ids in its list that name no schedule, which the engine drops at\n"
     "its next reload. It changes nothing.\n"
     "set changes a relay's id list or enable and saves section 51; it refuses ids that name no\n"
     "schedule unless --force is given.\n"
     "next lists the coming times at which a relay's answer changes; timeline charts it per\n"
     "hour. open and close drive a local relay by schedule.\n"
     "Exit status of status with one relay: 0 inside its schedule, 1 outside.\n",
     "relay status\n--at \"2025-06-02 09:00\" relay status A\nrelay set A ids=3/7/ enable=1\n"
     "relay next A --count 4\nrelay timeline A --days 7\n"},
    {"card",
     "check decides whether a key with this status and these card schedules may pass now (or\n"
     "at --at), and says why. Status 0 always passes, 2 never; 1 passes inside a named schedule.\n"
     "next lists the coming times at which that answer changes.\n"
     "Exit status of check: 0 allowed, 1 refused.\n",
     "card check --status 1 --schedules 4,9\n--at \"2025-06-02 07:00\" card check --status 1 "
     "--schedules 4\ncard next --status 1 --schedules 4 --count 3\n"},
    {"schedule", "Relay schedules, the rules that relay id lists name.\n",
     "schedule add 3 type=weekly days=12345 time=08:00-18:00\n"},
    {"cardschedule", "Card schedules, which door keys name.\n",
     "cardschedule add 4 mode=days days=12345 start=08:00 end=18:00\n"},
    {"holiday", "Holidays close relays A and B for the whole day.\n",
     "holiday add 2025-12-25\nholiday list\n"},
    {"completion", "Prints a bash completion script for phonesetting.\n",
     "completion bash > /etc/bash_completion.d/phonesetting\n"},
};

const VerbDetail* FindDetail(const std::string& verb) {
  for (const VerbDetail& detail : kDetails)
    if (verb == detail.verb) return &detail;
  return nullptr;
}

std::vector<Command> SortedCommands() {
  std::vector<Command> rows = Commands();
  std::sort(rows.begin(), rows.end(),
            [](const Command& a, const Command& b) { return std::strcmp(a.verb, b.verb) < 0; });
  return rows;
}

// The words that may follow a verb, read from its usage: the first word of each alternative
// ("status | open A | set A ..." gives status, open, set).
std::vector<std::string> SubVerbs(const Command& command) {
  std::vector<std::string> words;
  const std::string usage = command.usage;
  size_t begin = 0;
  while (begin <= usage.size()) {
    size_t bar = usage.find('|', begin);
    if (bar == std::string::npos) bar = usage.size();
    const std::string alternative = usage.substr(begin, bar - begin);
    const size_t first = alternative.find_first_not_of(' ');
    if (first != std::string::npos) {
      const size_t last = alternative.find(' ', first);
      const std::string word = alternative.substr(first, last == std::string::npos ? last : last - first);
      if (!word.empty() && std::all_of(word.begin(), word.end(), [](char c) {
            return (c >= 'a' && c <= 'z') || c == '-';
          }))
        words.push_back(word);
    }
    begin = bar + 1;
  }
  return words;
}

void PrintIndented(FILE* out, const char* text, const char* prefix) {
  const char* line = text;
  while (*line != '\0') {
    const char* end = std::strchr(line, '\n');
    const size_t length = end ? static_cast<size_t>(end - line) : std::strlen(line);
    std::fprintf(out, "%s%.*s\n", prefix, static_cast<int>(length), line);
    line += length + (end ? 1 : 0);
  }
}

// roff needs its backslashes doubled and a leading dot or quote escaped.
std::string Roff(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\\') out += "\\e";
    else if (c == '-') out += "\\-";
    else out += c;
  }
  if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out = "\\&" + out;
  return out;
}

}  // namespace

void PrintUsage(FILE* out) {
  std::fprintf(out,
               "usage: phonesetting [--home DIR] [--json] [--at \"YYYY-MM-DD HH:MM\"] [-v] VERB "
               "[ARGS...]\n       phonesetting help VERB | VERB --help\n\nverbs:\n");
  for (const Command& row : SortedCommands()) {
    std::string head = std::string(row.verb) + " " + row.usage;
    if (head.size() <= 44) {
      std::fprintf(out, "  %-44s %s\n", head.c_str(), row.summary);
    } else {
      std::fprintf(out, "  %s\n  %-44s %s\n", head.c_str(), "", row.summary);
    }
  }
  std::fprintf(out, "\noptions:\n%s\n%sThe store lives in $PHONESETTING_HOME (default "
               "~/.phonesetting).\n", kOptions, kExitStatus);
}

bool PrintVerbHelp(FILE* out, const std::string& verb) {
  const Command* command = FindCommand(verb);
  if (command == nullptr) return false;
  std::fprintf(out, "usage: phonesetting %s %s\n  %s\n", command->verb, command->usage,
               command->summary);
  const RecordDescription* record = RecordOf(*command);
  if (record != nullptr) {
    PrintRecordFields(out, *record);
    return true;
  }
  const VerbDetail* detail = FindDetail(verb);
  const ListDescription* list = ListOf(*command);
  if (list != nullptr) {
    if (detail != nullptr) {
      std::fprintf(out, "\n");
      PrintIndented(out, detail->text, "");
    }
    PrintListFields(out, *list);
    if (detail != nullptr) PrintIndented(out, detail->examples, "  phonesetting ");
    return true;
  }
  if (detail != nullptr) {
    std::fprintf(out, "\n");
    PrintIndented(out, detail->text, "");
    std::fprintf(out, "\nexamples:\n");
    PrintIndented(out, detail->examples, "  phonesetting ");
  }
  return true;
}

int AnswerHelpOptions(Context& context, Args* words) {
  bool help = false, version = false;
  for (size_t i = 0; i < words->size();) {
    const std::string& word = (*words)[i];
    if (word == "-h" || word == "--help") help = true;
    else if (word == "--version") version = true;
    else {
      ++i;
      continue;
    }
    words->erase(words->begin() + static_cast<long>(i));
  }
  // Help is text for people; --version answers as the version verb does.
  if (help && context.json) return BadUsage(context, "help prints text only; run it without --json");
  if (help) {
    // The first word that is not an option (or an option's value) is the verb.
    for (size_t i = 0; i < words->size(); ++i) {
      const std::string& word = (*words)[i];
      if (word == "--home" || word == "--at") {
        ++i;
        continue;
      }
      if (!word.empty() && word[0] == '-') continue;
      if (PrintVerbHelp(context.out, word)) return kDone;
      return BadUsage(context, "unknown verb \"" + word + "\"; try help");
    }
    PrintUsage(context.out);
    return kDone;
  }
  if (version) return RunWords(context, {"version"});
  return -1;
}

void ApplyVerbosity(Args* words) {
  int verbosity = 0;
  for (size_t i = 0; i < words->size();) {
    const std::string& word = (*words)[i];
    const int level = word == "-v" || word == "--verbose" ? 1 : word == "-vv" ? 2
                      : word == "-vvv" ? 3 : 0;
    if (level == 0) {
      ++i;
      continue;
    }
    verbosity += level;
    words->erase(words->begin() + static_cast<long>(i));
  }
  if (verbosity == 0) {
    if (std::getenv("PHONESETTING_LOG") == nullptr)
      phonehost::SetLogLevel(phonehost::LogLevel::None);
    return;
  }
  phonehost::SetLogLevel(verbosity == 1   ? phonehost::LogLevel::Error
                         : verbosity == 2 ? phonehost::LogLevel::Info
                                          : phonehost::LogLevel::Debug);
}

void PrintManPage(FILE* out) {
  std::fprintf(out,
               ".TH PHONESETTING 1\n.SH NAME\nphonesetting \\- read and change the settings "
               "store of the door phone\n.SH SYNOPSIS\n.B phonesetting\n[\\fB\\-\\-home\\fR "
               "\\fIDIR\\fR] [\\fB\\-\\-json\\fR] [\\fB\\-\\-at\\fR \\fI\"YYYY\\-MM\\-DD "
               "HH:MM\"\\fR] [\\fB\\-v\\fR] \\fIVERB\\fR [\\fIARGS\\fR...]\n"
               ".SH OPTIONS\n.nf\n%s.fi\n.SH VERBS\n",
               Roff(kOptions).c_str());
  for (const Command& row : SortedCommands()) {
    std::fprintf(out, ".TP\n.B %s\n\\fI%s\\fR\n.br\n%s\n", Roff(row.verb).c_str(),
                 Roff(row.usage).c_str(), Roff(row.summary).c_str());
    const VerbDetail* detail = FindDetail(row.verb);
    if (detail == nullptr) continue;
    std::fprintf(out, ".IP\n%s.IP\nExamples:\n.nf\n", Roff(detail->text).c_str());
    std::string examples = detail->examples;
    size_t begin = 0;
    while (begin < examples.size()) {
      size_t end = examples.find('\n', begin);
      if (end == std::string::npos) end = examples.size();
      std::fprintf(out, "phonesetting %s\n", Roff(examples.substr(begin, end - begin)).c_str());
      begin = end + 1;
    }
    std::fprintf(out, ".fi\n");
  }
  std::fprintf(out,
               ".SH EXIT STATUS\n%s.SH ENVIRONMENT\n.TP\n.B PHONESETTING_HOME\nthe store's "
               "directory, unless \\-\\-home is given\n.TP\n.B PHONESETTING_LOG\nerr, info, debug "
               "or none: the library's log lines shown\n.SH FILES\n.TP\n"
               ".I ~/.phonesetting/store.db\nthe saved area; the live area is store.live.db "
               "beside it\n",
               Roff(kExitStatus).c_str());
}

void PrintBashCompletion(FILE* out) {
  std::string verbs;
  for (const Command& row : SortedCommands()) verbs += std::string(verbs.empty() ? "" : " ") + row.verb;
  std::fprintf(out,
               "# bash completion for phonesetting (made by: phonesetting completion bash)\n"
               "_phonesetting() {\n"
               "  local cur=${COMP_WORDS[COMP_CWORD]} verb='' sub='' position=0 i\n"
               "  for ((i = 1; i < COMP_CWORD; i++)); do\n"
               "    case ${COMP_WORDS[i]} in\n"
               "      --home|--at) ((i++)) ;;\n"
               "      -*) ;;\n"
               "      *) if [[ -z $verb ]]; then verb=${COMP_WORDS[i]}; position=0; fi\n"
               "         ((position++))\n"
               "         if ((position == 2)); then sub=${COMP_WORDS[i]}; fi ;;\n"
               "    esac\n"
               "  done\n"
               "  if [[ ${COMP_WORDS[COMP_CWORD-1]} == --home ]]; then\n"
               "    COMPREPLY=($(compgen -d -- \"$cur\")); return\n"
               "  fi\n"
               "  if [[ -z $verb ]]; then\n"
               "    COMPREPLY=($(compgen -W \"%s --home --json --at -v --help --version\" -- "
               "\"$cur\")); return\n"
               "  fi\n"
               "  local words=''\n"
               "  case $verb in\n"
               "    help) ((position == 1)) && words=\"%s\" ;;\n",
               verbs.c_str(), verbs.c_str());
  for (const Command& row : SortedCommands()) {
    const std::vector<std::string> subverbs = SubVerbs(row);
    if (subverbs.empty() || std::strcmp(row.verb, "help") == 0) continue;
    std::string list;
    for (const std::string& word : subverbs) list += (list.empty() ? "" : " ") + word;
    const RecordDescription* record = RecordOf(row);
    const ListDescription* kind = ListOf(row);
    std::string fields;
    if (record != nullptr && record->set != nullptr)
      for (const std::string& name : FieldNames(*record)) fields += (fields.empty() ? "" : " ") + name + "=";
    std::string words;
    if (kind != nullptr)
      for (const std::string& name : ListWords(*kind)) words += (words.empty() ? "" : " ") + name + "=";
    std::fprintf(out, "    %s) ((position == 1)) && words=\"%s\"", row.verb, list.c_str());
    // RECORD set [N] FIELD=VALUE...: the field names, the value typed after them.
    if (!fields.empty())
      std::fprintf(out, "\n      ((position >= %d)) && [[ $sub == set ]] && "
                        "{ words=\"%s\"; compopt -o nospace 2>/dev/null; }",
                   record->indices.indexed() ? 3 : 2, fields.c_str());
    // KIND add|set ID FIELD=VALUE...
    if (!words.empty())
      std::fprintf(out, "\n      ((position >= 3)) && [[ $sub == add || $sub == set ]] && "
                        "{ words=\"%s\"; compopt -o nospace 2>/dev/null; }",
                   words.c_str());
    std::fprintf(out, " ;;\n");
  }
  std::fprintf(out,
               "  esac\n"
               "  if [[ $verb == relay && $position == 2 ]]; then words=\"A B C cloud0 cloud1\"; fi\n"
               "  COMPREPLY=($(compgen -W \"$words\" -- \"$cur\"))\n"
               "}\n"
               "complete -F _phonesetting phonesetting\n");
}

namespace {

int RunHelp(Context& context, const Args& args) {
  if (args.empty()) {
    PrintUsage(context.out);
    return kDone;
  }
  if (args.size() != 1) return BadUsage(context, "usage: help [VERB]");
  if (!PrintVerbHelp(context.out, args[0]))
    return BadUsage(context, "unknown verb \"" + args[0] + "\"; try help");
  return kDone;
}
PS_CLI_COMMAND("help", "[VERB]", "this text, or one verb's help", RunHelp);

int RunCompletion(Context& context, const Args& args) {
  if (args.size() != 1 || args[0] != "bash") return BadUsage(context, "usage: completion bash");
  PrintBashCompletion(context.out);
  return kDone;
}
PS_CLI_COMMAND("completion", "bash", "print a bash completion script", RunCompletion);

}  // namespace
}  // namespace cli
