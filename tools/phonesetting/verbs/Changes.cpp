// changes, revert, reset and save without a section: the live items set since the last save
// (what a save would make durable, or a power cycle lose), and putting them back.
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "host/phonehost.h"
#include "platform/store.h"
#include "tools/phonesetting/command/Command.h"
#include "tools/phonesetting/input/ImportFormat.h"
#include "tools/phonesetting/output/Json.h"
#include "tools/phonesetting/output/Secrets.h"

namespace {

// One item whose live value is not its saved one; a side without a value is null.
struct Change {
  int section;
  int item;
  bool has_live;
  std::string live;
  bool has_saved;
  std::string saved;
};

// Live against saved, for one section (or every one, section < 0), in (section, item) order.
bool ListChanges(int section, std::vector<Change>* changes) {
  std::vector<phonehost::StoreEntry> live, saved;
  if (phonehost::ListLive(section, &live) != phonehost::StoreStatus::kOk ||
      phonehost::ListSaved(section, &saved) != phonehost::StoreStatus::kOk)
    return false;
  std::map<std::pair<int, int>, Change> by_item;
  for (const auto& entry : live)
    by_item[{entry.section, entry.item}] = Change{entry.section, entry.item, true, entry.value,
                                                  false, ""};
  for (const auto& entry : saved) {
    Change& change = by_item[{entry.section, entry.item}];
    change.section = entry.section;
    change.item = entry.item;
    change.has_saved = true;
    change.saved = entry.value;
  }
  changes->clear();
  for (const auto& found : by_item) {
    const Change& change = found.second;
    if (change.has_live != change.has_saved || change.live != change.saved)
      changes->push_back(change);
  }
  return true;
}

bool ParseNumber(cli::Context& context, const std::string& text, const char* what, int* value,
                 int* result) {
  if (cli::ParseInt(text, value) && *value >= 0) return true;
  *result = cli::BadUsage(context, std::string(what) + " must be a number >= 0, not \"" + text +
                                       "\"");
  return false;
}

int RunChanges(cli::Context& context, const cli::Args& given) {
  cli::Args args;
  bool reveal = false;
  for (const std::string& arg : given) {
    if (arg == "--reveal") {
      reveal = true;
    } else {
      args.push_back(arg);
    }
  }
  if (args.size() > 1) return cli::BadUsage(context, "usage: changes [SECTION] [--reveal]");
  int section = -1, result;
  if (args.size() == 1 && !ParseNumber(context, args[0], "section", &section, &result))
    return result;
  std::vector<Change> changes;
  if (!ListChanges(section, &changes))
    return cli::Failed(context, "reading the store failed: " + phonehost::LatestStoreFailure());
  // Secrets and URL credentials masked unless --reveal, as the record verbs show them.
  std::vector<bool> masked;
  for (Change& change : changes) {
    const std::string live = cli::ShownItemValue(change.section, change.item, change.live, reveal);
    masked.push_back(change.has_live && live != change.live);
    change.live = live;
    change.saved = cli::ShownItemValue(change.section, change.item, change.saved, reveal);
  }
  if (context.json) {
    cli::JsonArray list;
    for (const Change& change : changes)
      list.Value(cli::JsonObject()
                     .Int("section", change.section)
                     .Int("item", change.item)
                     .TextOrNull("value", change.has_live, change.live)
                     .TextOrNull("saved", change.has_saved, change.saved)
                     .Str());
    std::fprintf(context.out, "%s\n", list.Str().c_str());
    return cli::kDone;
  }
  // Export lines, so that the output imports as it is; a value gone from live (reset) is a
  // comment, which import skips.
  for (size_t i = 0; i < changes.size(); ++i) {
    const Change& change = changes[i];
    // A masked value is no value to import: a comment, which import skips.
    if (masked[i]) {
      std::fprintf(context.out, "# masked (--reveal shows it): %s",
                   cli::ExportLine(change.section, change.item, change.live).c_str());
    } else if (change.has_live) {
      std::fputs(cli::ExportLine(change.section, change.item, change.live).c_str(), context.out);
    } else {
      std::fprintf(context.out, "# %d %d removed; saved: %s", change.section, change.item,
                   cli::ExportLine(change.section, change.item, change.saved).c_str());
    }
  }
  return cli::kDone;
}
const cli::VerbInfo kChangesVerb = {
    "Lists the live items that differ from the saved ones: what a save would make durable,\n"
    "or a power cycle lose. Lines are in the export format (import reads them); an item\n"
    "removed by reset is a # line with its saved value. Secrets the records mark and URL\n"
    "credentials are masked unless --reveal (a masked item is a # line). Changes nothing.\n",
    "changes\nchanges 51\n--json changes\nchanges --reveal\n",
    {{"", 1, ::cli::JsonForm::kDocument, false}},
    {""}};
PS_CLI_VERB("changes", "[SECTION] [--reveal]",
            "live items that differ from saved: what a save keeps, a power cycle loses",
            RunChanges, kChangesVerb);

int RunRevert(cli::Context& context, const cli::Args& args) {
  if (args.empty() || args.size() > 2) return cli::BadUsage(context, "usage: revert SECTION [ITEM]");
  int section, item = -1, result;
  if (!ParseNumber(context, args[0], "section", &section, &result)) return result;
  if (args.size() == 2 && !ParseNumber(context, args[1], "item", &item, &result)) return result;
  std::vector<Change> changes;
  if (!ListChanges(section, &changes))
    return cli::Failed(context, "reading the store failed: " + phonehost::LatestStoreFailure());
  int reverted = 0;
  for (const Change& change : changes) {
    if (item >= 0 && change.item != item) continue;
    const int rc = change.has_saved
                       ? cfg_set_string(change.section, change.item, change.saved.c_str())
                       : phonehost::RemoveLive(change.section, change.item);
    if (rc != 0)
      return cli::Failed(context, "reverting " + std::to_string(change.section) + " " +
                                      std::to_string(change.item) + " failed");
    reverted++;
  }
  phonehost::ForgetFailedSets(section, item);  // a failed set no longer holds its saves
  std::fprintf(context.out, "reverted %s in section %d to the saved values\n",
               cli::Counted(reverted, "item").c_str(), section);
  return cli::kDone;
}
const cli::VerbInfo kRevertVerb = {
    "Puts the live items of a section (or one item) back to their saved values, without a\n"
    "power cycle; an item that has no saved value is removed.\n",
    "revert 51\nrevert 51 542\n",
    {{"list", 1, ::cli::JsonForm::kList, false},
     {"show", 1, ::cli::JsonForm::kDocument, false}},
    {"77"}};
PS_CLI_VERB("revert", "SECTION [ITEM]",
            "live items back to their saved values, without a power cycle", RunRevert, kRevertVerb);

int RunReset(cli::Context& context, const cli::Args& args) {
  if (args.size() != 2) return cli::BadUsage(context, "usage: reset SECTION ITEM");
  int section, item, result;
  if (!ParseNumber(context, args[0], "section", &section, &result) ||
      !ParseNumber(context, args[1], "item", &item, &result))
    return result;
  if (phonehost::RemoveLive(section, item) != 0)
    return cli::Failed(context, "removing " + args[0] + " " + args[1] + " failed");
  std::string factory;
  const bool has_default =
      phonehost::ReadFactoryDefault(section, item, &factory) == phonehost::StoreStatus::kOk;
  std::fprintf(context.out, "%d %d: %s; `save %d` makes it durable\n", section, item,
               has_default ? ("the factory default \"" + factory + "\" answers").c_str()
                           : "unset (it has no factory default)",
               section);
  return cli::kDone;
}
const cli::VerbInfo kResetVerb = {
    "Removes one live item, so that its factory default answers again; save its section to\n"
    "make that durable.\n",
    "reset 51 542\nsave 51\n",
    {{"list", 1, ::cli::JsonForm::kList, false},
     {"show", 1, ::cli::JsonForm::kDocument, false}},
    {"77 1"}};
PS_CLI_VERB("reset", "SECTION ITEM",
            "remove an item, so that its factory default answers again (live until saved)",
            RunReset, kResetVerb);

}  // namespace

namespace cli {

// `save` with no section: each section with changes, one durable step each.
int SaveChangedSections(Context& context) {
  std::vector<Change> changes;
  if (!ListChanges(-1, &changes))
    return Failed(context, "reading the store failed: " + phonehost::LatestStoreFailure());
  std::set<int> sections;
  for (const Change& change : changes) sections.insert(change.section);
  if (sections.empty()) {
    std::fprintf(context.out, "nothing to save: the live items are the saved ones\n");
    return kDone;
  }
  std::string names;
  for (int section : sections) {
    if (cfg_save(section) != 0)
      return Failed(context, "saving section " + std::to_string(section) + " failed: " +
                                 phonehost::LatestStoreFailure());
    names += " " + std::to_string(section);
  }
  std::fprintf(context.out, "saved %s:%s\n",
               Counted(static_cast<long>(sections.size()), "section").c_str(), names.c_str());
  return kDone;
}

}  // namespace cli
