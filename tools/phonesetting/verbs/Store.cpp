// Raw store verbs: version, get, set, save, show, export, import, powercycle.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>

#include "settings/Setting.h"
#include "host/phonehost.h"
#include "host/record_list.h"
#include "platform/store.h"
#include "tools/phonesetting/command/Command.h"
#include "tools/phonesetting/input/ImportFormat.h"
#include "tools/phonesetting/output/Json.h"
#include "tools/phonesetting/output/Secrets.h"
#include "tools/phonesetting/output/ShownText.h"
#include "tools/phonesetting/verbs/Apply.h"

namespace {

// Size of the buffer `get` reads a value into, terminator included. RunSet quotes one less, 4095,
// in its message but tests against cli::kMaxItemValue, so a change to either has to keep the two
// in step.
const int kValueBuffer = 4096;

// On failure the usage error is already printed and its exit status is in *result, which the
// caller returns as it is. On success *result is not touched, so callers may leave it
// uninitialised until then.
bool ParseSection(cli::Context& context, const std::string& text, int* section, int* result) {
  // The range test runs only once ParseInt has filled *section. Refusing negatives also keeps -1
  // out of reach of the command line, since RunShow and RunExport use it to ask for every section.
  if (cli::ParseInt(text, section) && *section >= 0) return true;
  *result = cli::BadUsage(context, "section must be a number >= 0, not \"" + text + "\"");
  return false;
}

// Same contract as ParseSection: *result is written only when false is returned. Item 0 is
// accepted.
bool ParseItem(cli::Context& context, const std::string& text, int* item, int* result) {
  if (cli::ParseInt(text, item) && *item >= 0) return true;
  *result = cli::BadUsage(context, "item must be a number >= 0, not \"" + text + "\"");
  return false;
}

// ShowVersion returns no text; it logs the banner. The verb therefore puts its own sink in place
// for the length of that call, and prints what the sink caught.
int RunVersion(cli::Context& context, const cli::Args& args) {
  if (!args.empty()) return cli::BadUsage(context, "version takes no arguments");
  // The banner is an info line: let it through once, then put the level back, so that a
  // shell session does not go on showing info lines. The sink keeps only this thread's line
  // and owns its text: a download worker of the shell may log, or still be inside the sink,
  // when this verb has returned.
  auto banner = std::make_shared<std::string>();
  // Taken here, outside the sink: inside the lambda get_id() names whichever thread is logging,
  // and the comparison needs the thread that runs this verb.
  const std::thread::id self = std::this_thread::get_id();
  // Read before the level is raised to Info below, as this is the value that is put back at the
  // end.
  const phonehost::LogLevel level = phonehost::GetLogLevel();
  phonehost::SetLogSink([banner, self](phonehost::LogLevel, const std::string& text) {
    if (std::this_thread::get_id() == self) *banner = text;
  });
  phonehost::SetLogLevel(phonehost::LogLevel::Info);
  CSetting::GetInstance()->ShowVersion();
  phonehost::SetLogSink({});
  phonehost::SetLogLevel(level);
  if (context.json) {
    std::fprintf(context.out, "%s\n", cli::JsonObject().Text("banner", *banner).Str().c_str());
  } else {
    std::fprintf(context.out, "%s\n", banner->c_str());
  }
  return cli::kDone;
}
const cli::VerbInfo kVersionVerb = {
    nullptr,
    nullptr,
    {{"", 1, ::cli::JsonForm::kDocument, false}},
    {""}};
PS_CLI_VERB("version", "", "the library's version banner", RunVersion, kVersionVerb);

// Takes --reveal from args: secrets are then shown as stored.
bool TakeReveal(cli::Args* args) {
  // Every occurrence is removed, wherever it stands, so callers can count what is left as plain
  // arguments: "17 --reveal 17" becomes "17 17" with true returned.
  bool reveal = false;
  for (auto it = args->begin(); it != args->end();) {
    if (*it == "--reveal") {
      reveal = true;
      // erase returns the position of the element that followed, so this branch must not advance
      // as well; doing so would skip an argument.
      it = args->erase(it);
    } else {
      ++it;
    }
  }
  return reveal;
}

// The live value and the factory default are looked up first, only to decide whether there is
// anything to print. The text that is printed comes from cfg_get_string afterwards.
int RunGet(cli::Context& context, const cli::Args& given) {
  // A copy, because TakeReveal erases from the list it is given and `given` is const.
  cli::Args args = given;
  const bool reveal = TakeReveal(&args);
  if (args.size() != 2) return cli::BadUsage(context, "usage: get SECTION ITEM [--reveal]");
  int section, item, result;
  if (!ParseSection(context, args[0], &section, &result)) return result;
  if (!ParseItem(context, args[1], &item, &result)) return result;
  std::string live;
  // Only a real read failure stops here. kNotFound goes on to the next test, where a factory
  // default may still answer.
  if (phonehost::ReadLive(section, item, &live) == phonehost::StoreStatus::kFailed)
    return cli::Failed(context, "reading " + args[0] + " " + args[1] + " failed: " +
                                    phonehost::LatestStoreFailure());
  // Unset is not empty: neither a value nor a factory default answers.
  std::string factory;
  // The factory default is asked for only when the item has no live value. An item that holds an
  // empty text is found, so it passes this test and prints an empty line.
  if (phonehost::ReadLive(section, item, &live) == phonehost::StoreStatus::kNotFound &&
      phonehost::ReadFactoryDefault(section, item, &factory) == phonehost::StoreStatus::kNotFound)
    return cli::Failed(context, args[0] + " " + args[1] + " is unset (no value, no factory default)");
  char stored[kValueBuffer];
  cfg_get_string(section, item, stored, sizeof(stored), "");
  // Masking happens once, ahead of the choice of output form, so the JSON and the plain text hide
  // the same secrets.
  const std::string value = cli::ShownItemValue(section, item, stored, reveal);
  if (context.json) {
    std::fprintf(context.out, "%s\n",
                 cli::JsonObject().Int("section", section).Int("item", item).Text("value", value)
                     .Str().c_str());
  } else {
    // Only the plain form goes through ShownText; the JSON form hands the value to JsonObject as
    // it is.
    std::fprintf(context.out, "%s\n", cli::ShownText(value).c_str());
  }
  return cli::kDone;
}
const cli::VerbInfo kGetVerb = {
    "Prints the live value of one item; an item that holds no value answers with its factory\n"
    "default. An item with neither is unset: a line on stderr and exit status 1 (an empty\n"
    "value prints an empty line and exits 0).\n",
    "get 29 1   # the model: its factory default while the item holds no value\n"
    "pppoe set text_17=pw123 && phonesetting get 17 17   # a secret: masked\n"
    "get 17 17 --reveal\n",
    {{"", 1, ::cli::JsonForm::kDocument, false}},
    {"77 1"}};
PS_CLI_VERB("get", "SECTION ITEM [--reveal]",
            "print one item (else its factory default; exit 1 when it has neither)",
            RunGet, kGetVerb);

// The argument count, both numbers and the length are checked before the single write, so a
// refused command leaves the item as it was. VALUE is one argument: a text with spaces has to be
// quoted, and an empty one is passed on as an empty value.
int RunSet(cli::Context& context, const cli::Args& args) {
  if (args.size() != 3) return cli::BadUsage(context, "usage: set SECTION ITEM VALUE");
  int section, item, result;
  if (!ParseSection(context, args[0], &section, &result)) return result;
  if (!ParseItem(context, args[1], &item, &result)) return result;
  if (args[2].size() > cli::kMaxItemValue)
    return cli::BadUsage(context, "value longer than " + std::to_string(kValueBuffer - 1) +
                                      " bytes");
  // This changes the live area only. Making it durable is a separate step, done by RunSave.
  if (cfg_set_string(section, item, args[2].c_str()) != 0)
    return cli::Failed(context, "setting " + args[0] + " " + args[1] + " failed");
  return cli::kDone;
}
const cli::VerbInfo kSetVerb = {
    "Changes one item in the live area. The change is seen at once by every process, and\n"
    "lost at the next power cycle unless its section is saved.\n",
    "set 51 541 1\nsave 51\n",
    {{"list", 1, ::cli::JsonForm::kList, false},
     {"show", 1, ::cli::JsonForm::kDocument, false}},
    {"77 1 x"}};
PS_CLI_VERB("set", "SECTION ITEM VALUE", "change one item (live until the section is saved)",
            RunSet, kSetVerb);

// There are three ways through: no argument saves every changed section, one section saves just
// that one, and one section with --confirm goes to SaveWithConfirm. The checks run in an order
// that keeps these apart.
int RunSave(cli::Context& context, const cli::Args& given) {
  cli::Args args = given;
  std::string confirm;
  bool missing = false;
  // The option and its value are taken out of args, so the size tests below count only the
  // section. `missing` reports an option given without its value.
  const bool confirmed = cli::TakeOption(&args, "--confirm", &confirm, &missing);
  // This has to come before the test for empty args. "save --confirm 90" leaves no argument, and
  // would otherwise fall through to saving every changed section with the confirmation dropped.
  if (missing || (confirmed && args.size() != 1))
    return cli::BadUsage(context, "usage: save SECTION --confirm SECONDS");
  if (args.empty()) return cli::SaveChangedSections(context);
  if (args.size() != 1) return cli::BadUsage(context, "usage: save [SECTION] [--confirm SECONDS]");
  int section, result;
  if (!ParseSection(context, args[0], &section, &result)) return result;
  // The seconds are still unparsed text here; SaveWithConfirm receives them as typed.
  if (confirmed) return cli::SaveWithConfirm(context, section, confirm);
  if (cfg_save(section) != 0)
    return cli::Failed(context, "saving section " + args[0] + " failed: " +
                                    phonehost::LatestStoreFailure());
  return cli::kDone;
}
const cli::VerbInfo kSaveVerb = {
    "Copies one section from the live area to the saved one, in one durable step. Without a\n"
    "section, saves each section that changes lists, one durable step each. With --confirm,\n"
    "the saved state before it is kept, and put back by itself unless `confirm` comes within\n"
    "SECONDS (also after a crash or a power cycle: the next store open after the deadline\n"
    "puts it back first); `rollback` puts it back at once.\n",
    "save 51\nsave\nsave 17 --confirm 90\n",
    {{"list", 1, ::cli::JsonForm::kList, false},
     {"show", 1, ::cli::JsonForm::kDocument, false}},
    {"77"}};
PS_CLI_VERB("save", "[SECTION [--confirm SECONDS]]",
            "make a section durable; without one, every changed section", RunSave, kSaveVerb);

// Both output forms walk the same entries and mask them the same way. With nothing to list, the
// plain form prints no line, while the JSON form still prints its array.
int RunShow(cli::Context& context, const cli::Args& given) {
  cli::Args args = given;
  const bool reveal = TakeReveal(&args);
  if (args.size() > 1) return cli::BadUsage(context, "usage: show [SECTION] [--reveal]");
  // -1 stands for all sections and is what ListLive receives when none is named. ParseSection
  // refuses negatives, so "show -1" is a usage error and not a way to ask for everything.
  int section = -1, result;
  // ParseSection runs only when an argument is there, and `result` is returned only when it has
  // failed, which is when it has been set.
  if (args.size() == 1 && !ParseSection(context, args[0], &section, &result)) return result;
  std::vector<phonehost::StoreEntry> entries;
  if (phonehost::ListLive(section, &entries) != phonehost::StoreStatus::kOk)
    return cli::Failed(context, "reading the store failed: " + phonehost::LatestStoreFailure());
  if (context.json) {
    // The objects are gathered into one array and printed at the end, so the output is a single
    // JSON document and not one for each item.
    cli::JsonArray list;
    for (const phonehost::StoreEntry& entry : entries)
      list.Value(cli::JsonObject()
                     .Int("section", entry.section)
                     .Int("item", entry.item)
                     .Text("value", cli::ShownItemValue(entry.section, entry.item,
                                                        entry.value, reveal))
                     .Str());
    std::fprintf(context.out, "%s\n", list.Str().c_str());
    return cli::kDone;
  }
  // The value is masked first and made printable second, so ShownItemValue judges the stored text
  // and not an escaped form of it.
  for (const auto& entry : entries)
    std::fprintf(context.out, "%d.%d=%s\n", entry.section, entry.item,
                 cli::ShownText(cli::ShownItemValue(entry.section, entry.item, entry.value,
                                                    reveal)).c_str());
  return cli::kDone;
}
const cli::VerbInfo kShowVerb = {
    "Lists the live items that hold a value, as SECTION.ITEM=VALUE. Secrets the records mark\n"
    "(passwords, PINs) and URL credentials are masked unless --reveal. Changes nothing.\n",
    "show 51\n--json show 51\n",
    {{"", 1, ::cli::JsonForm::kDocument, false}},
    {"", "77"}};
PS_CLI_VERB("show", "[SECTION] [--reveal]", "list the items that hold a value", RunShow,
            kShowVerb);

// Items are written before record rows, both in the line formats that RunImport reads back.
// Nothing is masked here: a masked value would be imported as the real one.
int RunExport(cli::Context& context, const cli::Args& args) {
  if (!args.empty()) return cli::BadUsage(context, "export takes no arguments");
  std::vector<phonehost::StoreEntry> entries;
  if (phonehost::ListLive(-1, &entries) != phonehost::StoreStatus::kOk)
    return cli::Failed(context, "reading the store failed: " + phonehost::LatestStoreFailure());
  std::vector<std::string> kinds;
  if (phonehost::ListRecordKinds(&kinds) != phonehost::StoreStatus::kOk)
    return cli::Failed(context, "reading the store failed: " + phonehost::LatestStoreFailure());
  // All lines are collected before the first is printed. If reading one of the record lists fails
  // halfway, the output stays empty and does not look like a complete, shorter export.
  std::string text;
  for (const auto& entry : entries) text += cli::ExportLine(entry.section, entry.item, entry.value);
  for (const std::string& kind : kinds) {
    // The relays' driven levels are the hardware's state, not settings: a power cycle drops them.
    if (kind == phonehost::kRelayLevelKind) continue;
    // Declared inside the loop, so that each kind starts with no rows from the kind before it.
    std::vector<std::pair<int, std::string>> rows;
    if (phonehost::ListRecords(kind, &rows) != phonehost::StoreStatus::kOk)
      return cli::Failed(context, "reading the store failed: " + phonehost::LatestStoreFailure());
    // row.first is the key within its list and row.second the text; RunImport carries the same
    // pair in an ImportRow's item and value.
    for (const auto& row : rows) text += cli::ExportRecordLine(kind, row.first, row.second);
  }
  std::fputs(text.c_str(), context.out);
  return cli::kDone;
}
const cli::VerbInfo kExportVerb = {
    "Prints every live item as a SECTION ITEM VALUE line, then every row of the record lists\n"
    "(schedules, card schedules, holidays, door keys, dial rules, key-info lists) as a\n"
    "record KIND KEY TEXT line; values escape \\, newline, CR and tab (a kind a space too, as\n"
    "\\s). Relay levels, the outputs' state, are left out. import reads it back. It holds\n"
    "secrets as the store does: keep the file private. Changes nothing.\n",
    "export > settings.txt\n",
    {{"list", 1, ::cli::JsonForm::kList, false},
     {"show", 1, ::cli::JsonForm::kDocument, false}},
    {""}};
PS_CLI_VERB("export", "",
            "print every item (SECTION ITEM VALUE) and record row (record KIND KEY TEXT)",
            RunExport, kExportVerb);

// Reads the whole input first: one bad line, or input that cannot be read, changes nothing.
int RunImport(cli::Context& context, const cli::Args& given) {
  // Arguments are sorted into the --merge flag and the rest, so the flag may stand before or after
  // the file name.
  cli::Args args;
  bool merge = false;
  for (const std::string& arg : given) {
    if (arg == "--merge") {
      merge = true;
    } else {
      args.push_back(arg);
    }
  }
  if (args.size() > 1)
    return cli::BadUsage(context, "usage: import [--merge] [FILE]  (default: standard input)");
  // No argument and "-" both mean standard input. The name also serves the error messages below.
  const std::string name = args.empty() || args[0] == "-" ? "standard input" : args[0];
  FILE* in = stdin;
  if (name != "standard input") {
    in = std::fopen(args[0].c_str(), "r");
    if (in == nullptr) return cli::Failed(context, "cannot read " + name + ": " + strerror(errno));
  }
  std::string text;
  char chunk[65536];
  // fread returns 0 at the end of the input and on an error alike, so the loop cannot tell them
  // apart; ferror does so afterwards.
  size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, in)) > 0) text.append(chunk, n);
  // errno is saved before fclose, which may overwrite it. Without this step a read that broke off
  // would pass for a short but complete file.
  const int read_error = std::ferror(in) ? errno : 0;
  // Standard input was not opened here, so it is left open for the rest of the process.
  if (in != stdin) std::fclose(in);
  if (read_error != 0)
    return cli::Failed(context, "cannot read " + name + ": " + strerror(read_error) +
                                    "; nothing imported");
  std::vector<cli::ImportRow> rows;
  std::string bad;
  // ParseImport covers the form of the lines and explains a refusal in `bad`. Whether a record row
  // suits its list is checked in the loop that follows.
  if (!cli::ParseImport(text, &rows, &bad)) return cli::BadUsage(context, bad + "; nothing imported");
  // A row the store would keep but no list reads back (an unknown kind, a malformed row)
  // would be kept silently and lost later: refused before anything changes.
  for (const cli::ImportRow& row : rows) {
    // An empty kind marks an item row, which has a section and no record list to satisfy.
    if (row.kind.empty()) continue;
    // An empty answer means the row is acceptable; otherwise the text is the reason, shown with
    // the row's line in the input.
    const std::string why = phonehost::RecordError(row.kind, row.item, row.value);
    if (!why.empty())
      return cli::BadUsage(context, "line " + std::to_string(row.line) + ": " + why +
                                        "; nothing imported");
  }
  // One step: a failure or a kill leaves the store as it was or holding all of the input.
  std::vector<phonehost::StoreEntry> items;
  std::vector<phonehost::RecordEntry> records;
  // A set, so that each section is counted once in the closing message: rows for 17, 17 and 51
  // make three items in two sections.
  std::set<int> sections;
  for (const cli::ImportRow& row : rows) {
    // ImportAll takes items and record rows apart, so the mixed input is split here. Within each
    // group the order of the input is kept.
    if (!row.kind.empty()) {
      records.push_back({row.kind, row.item, row.value});
    } else {
      items.push_back({row.section, row.item, row.value});
      sections.insert(row.section);
    }
  }
  // The last argument asks for replacement: true for a plain import, where the named sections and
  // lists keep only the new rows, and false with --merge, where the rows are added.
  if (phonehost::ImportAll(items, records, !merge) != 0)
    return cli::Failed(context, "import failed, the store is as it was: " +
                                    phonehost::LatestStoreFailure());
  // The summary goes to the error stream, which leaves the normal output empty. The figures count
  // the rows handed to ImportAll, not the values that differ from before.
  std::fprintf(context.err, "imported %s into %s, and %s%s\n",
               cli::Counted(static_cast<long>(items.size()), "item").c_str(),
               cli::Counted(static_cast<long>(sections.size()), "section").c_str(),
               cli::Counted(static_cast<long>(records.size()), "record row").c_str(),
               merge ? ", added to what was there"
                     : "; each section and record list it names holds only its rows now");
  return cli::kDone;
}
const cli::VerbInfo kImportVerb = {
    "Restores what an export names, in one step: every section and every record list the\n"
    "file names holds exactly the file's rows afterwards (a whole export restores the whole\n"
    "store), the sections saved. With --merge its items and rows are added to what is there\n"
    "instead. A row of an unknown kind, or one its list refuses, is refused with its line\n"
    "number; one bad line, a failure or a kill imports nothing.\n",
    "export > settings.txt && phonesetting --home ~/copy import settings.txt   # a whole copy\n"
    "import --merge settings.txt   # adds its items and rows to what is there\n",
    {{"list", 1, ::cli::JsonForm::kList, false},
     {"show", 1, ::cli::JsonForm::kDocument, false}},
    {"/dev/null"}};
PS_CLI_VERB("import", "[--merge] [FILE]",
            "restore the sections and record lists an export names (--merge: add to them)",
            RunImport, kImportVerb);

// There is no question asked before unsaved changes go. Stray arguments are refused first, so a
// mistyped command does not drop them.
int RunPowerCycle(cli::Context& context, const cli::Args& args) {
  if (!args.empty()) return cli::BadUsage(context, "powercycle takes no arguments");
  if (phonehost::PowerCycle() != 0) return cli::Failed(context, "power cycle failed");
  return cli::kDone;
}
const cli::VerbInfo kPowercycleVerb = {
    "Simulates a reboot: the live area starts afresh from the saved one, so unsaved changes\n"
    "are dropped.\n",
    "powercycle\n",
    {{"list", 1, ::cli::JsonForm::kList, false},
     {"show", 1, ::cli::JsonForm::kDocument, false}},
    {""}};
PS_CLI_VERB("powercycle", "", "simulate a reboot: unsaved changes are dropped",
            RunPowerCycle, kPowercycleVerb);

}  // namespace
