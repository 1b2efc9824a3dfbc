// The tool's command table: every verb registers one row from its own file.
#ifndef TOOLS_PHONESETTING_COMMAND_COMMAND_H
#define TOOLS_PHONESETTING_COMMAND_COMMAND_H

#include <cstdio>
#include <string>
#include <vector>

namespace cli {

// Exit codes, as uci has them.
enum Exit { kDone = 0, kFailed = 1, kBadUsage = 2 };

struct Command;
struct JsonList;
struct ListDescription;
struct RecordDescription;

struct Context {
  const Command* command = nullptr;  // the row being run
  bool json = false;         // --json: records as JSON objects
  bool interactive = false;  // standard output is a terminal
  bool shell = false;        // the line comes from `phonesetting shell`, which outlives it
  std::string at;            // the --at local time in force ("" the clock)
  FILE* out = stdout;
  FILE* err = stderr;
  JsonList* json_list = nullptr;  // under --json, the array a list verb's items go to
};

// One item of a list verb: under --json an element of the list's one array, else a line.
void PrintItem(Context& context, const std::string& line);

using Args = std::vector<std::string>;
using Run = int (*)(Context& context, const Args& args);

// What --json gives for a command line: one document, a list, a stream, or a refusal.
enum class JsonForm {
  kNone,      // no JSON form: --json is refused before anything runs
  kDocument,  // the verb prints one JSON value
  kList,      // the verb prints one JSON value a line; they are gathered into one array
  kStream,    // one JSON object a line as things happen (watch), passed through at once
};

// A JSON form of some of a verb's lines: those with `word` at `position` (1 the first
// argument; "" any line), and with a further argument when `needs_more`.
struct JsonLine {
  const char* word;
  int position;
  JsonForm form;
  bool needs_more;
};

// What a verb declares beside its row, besides its grammar (usage) and summary.
struct VerbInfo {
  const char* details = nullptr;   // what it does beyond the summary; lines end in \n
  const char* examples = nullptr;  // one command a line, without "phonesetting "
  std::vector<JsonLine> json = {};  // its lines' JSON forms, the first match deciding
  // Lines a test may run in a fresh store (no network, no wait), one a string: "status C".
  std::vector<const char*> samples = {};
  // For a verb over store lists of its own grammar: the lists' words, as `describe` shows them.
  void (*describe)(FILE* out) = nullptr;
  // Words the completion offers second on its line (relay status A): "A B C", or null.
  const char* completion = nullptr;
};

struct Command {
  const char* verb;     // first word on the command line
  const char* usage;    // arguments after the verb, for the usage text
  const char* summary;  // one line
  Run run;              // gets the words after the verb
  const void* data;     // the row's own data (e.g. its record description), or null
  const VerbInfo* info = nullptr;  // its help, JSON forms and samples, when it declares them
  // Declared by the record and list registrations, so that describe, the help and the console
  // know a record verb (and whether it takes reset) or a list verb without reading its usage.
  const RecordDescription* record = nullptr;
  bool resets = false;
  const ListDescription* list = nullptr;
};

// Adds a row to the table; used through PS_CLI_VERB, PS_CLI_RECORD or PS_CLI_LIST.
struct Registrar {
  explicit Registrar(const Command& command);
};
const std::vector<Command>& Commands();
const Command* FindCommand(const std::string& verb);

// Prints "phonesetting: <message>" to err and returns kBadUsage / kFailed. The message is one
// line however odd the values it quotes (OneLineMessage).
int BadUsage(Context& context, const std::string& message);
int Failed(Context& context, const std::string& message);

// `message` as one line of bounded length: control characters escaped (\n, \t, \xHH), a quoted
// value longer than 64 characters cut, with its length ("aaaa..." (10240 bytes)).
std::string OneLineMessage(const std::string& message);

// " (did you mean \"account\"?)" for the known word nearest to `typed` (at most two edits
// away, and fewer than half its letters), else "".
std::string DidYouMean(const std::string& typed, const std::vector<std::string>& known);

// Removes "NAME VALUE" from args when present; false when absent, or when NAME has no value
// (then *missing_value is set).
bool TakeOption(Args* args, const std::string& name, std::string* value, bool* missing_value);

// A whole word as a decimal number (ps::text::ParseDecimal); false for anything else.
bool ParseInt(const std::string& text, int* value);

// "1 item", "2 items": a count with its noun, plural unless one.
std::string Counted(long count, const std::string& noun);


// Work that verbs leave running in the background (downloads, page fetches, balance
// queries), which a shell waits for at its end. A verb file registers one function that names
// what of its own still runs, one line each ("download of URL -> PATH").
using RunningWorkLister = std::vector<std::string> (*)();
struct BackgroundWork {
  explicit BackgroundWork(RunningWorkLister lister);
};
std::vector<std::string> RunningWork();

// Saves every section whose live items differ from saved (cmd_changes.cpp).
int SaveChangedSections(Context& context);

// Runs one command line (already split into words, verb first).
int RunWords(Context& context, const Args& words);

}  // namespace cli

#define PS_CLI_CONCAT2(a, b) a##b
#define PS_CLI_CONCAT(a, b) PS_CLI_CONCAT2(a, b)
// A verb with what it declares beside it (a VerbInfo at file scope).
#define PS_CLI_VERB(verb, usage, summary, run, info)                      \
  static const ::cli::Registrar PS_CLI_CONCAT(cli_registrar_, __LINE__)( \
      {verb, usage, summary, run, nullptr, &(info)})

#endif
