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

#include "frame/Setting.h"
#include "host/phonehost.h"
#include "platform/store.h"
#include "tools/phonesetting/command/Command.h"
#include "tools/phonesetting/input/ImportFormat.h"
#include "tools/phonesetting/output/Json.h"

namespace {

const int kValueBuffer = 4096;
// The host's record kind for relay levels (host/devctrl.cpp).
const char kRelayLevelKind[] = "relay_level";

bool ParseSection(cli::Context& context, const std::string& text, int* section, int* result) {
  if (cli::ParseInt(text, section) && *section >= 0) return true;
  *result = cli::BadUsage(context, "section must be a number >= 0, not \"" + text + "\"");
  return false;
}

bool ParseItem(cli::Context& context, const std::string& text, int* item, int* result) {
  if (cli::ParseInt(text, item) && *item >= 0) return true;
  *result = cli::BadUsage(context, "item must be a number >= 0, not \"" + text + "\"");
  return false;
}

int RunVersion(cli::Context& context, const cli::Args& args) {
  if (!args.empty()) return cli::BadUsage(context, "version takes no arguments");
  // The banner is an info line: let it through once, then put the level back, so that a
  // shell session does not go on showing info lines. The sink keeps only this thread's line
  // and owns its text: a download worker of the shell may log, or still be inside the sink,
  // when this verb has returned.
  auto banner = std::make_shared<std::string>();
  const std::thread::id self = std::this_thread::get_id();
  const phonehost::LogLevel level = phonehost::GetLogLevel();
  phonehost::SetLogSink([banner, self](phonehost::LogLevel, const std::string& text) {
    if (std::this_thread::get_id() == self) *banner = text;
  });
  phonehost::SetLogLevel(phonehost::LogLevel::Info);
  CSetting::GetInstance()->ShowVersion();
  phonehost::SetLogSink({});
  phonehost::SetLogLevel(level);
  if (context.json) {
    std::fprintf(context.out, "{\"banner\":%s}\n", cli::JsonString(*banner).c_str());
  } else {
    std::fprintf(context.out, "%s\n", banner->c_str());
  }
  return cli::kDone;
}
PS_CLI_COMMAND("version", "", "the library's version banner", RunVersion);

int RunGet(cli::Context& context, const cli::Args& args) {
  if (args.size() != 2) return cli::BadUsage(context, "usage: get SECTION ITEM");
  int section, item, result;
  if (!ParseSection(context, args[0], &section, &result)) return result;
  if (!ParseItem(context, args[1], &item, &result)) return result;
  std::string live;
  if (phonehost::ReadLive(section, item, &live) == phonehost::StoreStatus::kFailed)
    return cli::Failed(context, "reading " + args[0] + " " + args[1] + " failed: " +
                                    phonehost::LatestStoreFailure());
  // Unset is not empty: neither a value nor a factory default answers.
  std::string factory;
  if (phonehost::ReadLive(section, item, &live) == phonehost::StoreStatus::kNotFound &&
      phonehost::ReadFactoryDefault(section, item, &factory) == phonehost::StoreStatus::kNotFound)
    return cli::Failed(context, args[0] + " " + args[1] + " is unset (no value, no factory default)");
  char value[kValueBuffer];
  cfg_get_string(section, item, value, sizeof(value), "");
  if (context.json) {
    std::fprintf(context.out, "{\"section\":%d,\"item\":%d,\"value\":%s}\n", section, item,
                 cli::JsonString(value).c_str());
  } else {
    std::fprintf(context.out, "%s\n", value);
  }
  return cli::kDone;
}
PS_CLI_COMMAND("get", "SECTION ITEM",
               "print one item (else its factory default; exit 1 when it has neither)", RunGet);

int RunSet(cli::Context& context, const cli::Args& args) {
  if (args.size() != 3) return cli::BadUsage(context, "usage: set SECTION ITEM VALUE");
  int section, item, result;
  if (!ParseSection(context, args[0], &section, &result)) return result;
  if (!ParseItem(context, args[1], &item, &result)) return result;
  if (args[2].size() > cli::kMaxItemValue)
    return cli::BadUsage(context, "value longer than " + std::to_string(kValueBuffer - 1) +
                                      " bytes");
  if (cfg_set_string(section, item, args[2].c_str()) != 0)
    return cli::Failed(context, "setting " + args[0] + " " + args[1] + " failed");
  return cli::kDone;
}
PS_CLI_COMMAND("set", "SECTION ITEM VALUE", "change one item (live until the section is saved)",
               RunSet);

int RunSave(cli::Context& context, const cli::Args& args) {
  if (args.empty()) return cli::SaveChangedSections(context);
  if (args.size() != 1) return cli::BadUsage(context, "usage: save [SECTION]");
  int section, result;
  if (!ParseSection(context, args[0], &section, &result)) return result;
  if (cfg_save(section) != 0) return cli::Failed(context, "saving section " + args[0] + " failed");
  return cli::kDone;
}
PS_CLI_COMMAND("save", "[SECTION]", "make a section durable; without one, every changed section",
               RunSave);

int RunShow(cli::Context& context, const cli::Args& args) {
  if (args.size() > 1) return cli::BadUsage(context, "usage: show [SECTION]");
  int section = -1, result;
  if (args.size() == 1 && !ParseSection(context, args[0], &section, &result)) return result;
  std::vector<phonehost::StoreEntry> entries;
  if (phonehost::ListLive(section, &entries) != phonehost::StoreStatus::kOk)
    return cli::Failed(context, "reading the store failed: " + phonehost::LatestStoreFailure());
  if (context.json) {
    std::string text = "[";
    for (size_t i = 0; i < entries.size(); ++i) {
      if (i) text += ",";
      text += "{\"section\":" + std::to_string(entries[i].section) +
              ",\"item\":" + std::to_string(entries[i].item) +
              ",\"value\":" + cli::JsonString(entries[i].value) + "}";
    }
    std::fprintf(context.out, "%s]\n", text.c_str());
    return cli::kDone;
  }
  for (const auto& entry : entries)
    std::fprintf(context.out, "%d.%d=%s\n", entry.section, entry.item, entry.value.c_str());
  return cli::kDone;
}
PS_CLI_COMMAND("show", "[SECTION]", "list the items that hold a value", RunShow);

int RunExport(cli::Context& context, const cli::Args& args) {
  if (!args.empty()) return cli::BadUsage(context, "export takes no arguments");
  std::vector<phonehost::StoreEntry> entries;
  if (phonehost::ListLive(-1, &entries) != phonehost::StoreStatus::kOk)
    return cli::Failed(context, "reading the store failed: " + phonehost::LatestStoreFailure());
  std::vector<std::string> kinds;
  if (phonehost::ListRecordKinds(&kinds) != phonehost::StoreStatus::kOk)
    return cli::Failed(context, "reading the store failed: " + phonehost::LatestStoreFailure());
  std::string text;
  for (const auto& entry : entries) text += cli::ExportLine(entry.section, entry.item, entry.value);
  for (const std::string& kind : kinds) {
    // The relays' driven levels are the hardware's state, not settings: a power cycle drops them.
    if (kind == kRelayLevelKind) continue;
    std::vector<std::pair<int, std::string>> rows;
    if (phonehost::ListRecords(kind, &rows) != phonehost::StoreStatus::kOk)
      return cli::Failed(context, "reading the store failed: " + phonehost::LatestStoreFailure());
    for (const auto& row : rows) text += cli::ExportRecordLine(kind, row.first, row.second);
  }
  std::fputs(text.c_str(), context.out);
  return cli::kDone;
}
PS_CLI_COMMAND("export", "",
               "print every item (SECTION ITEM VALUE) and record row (record KIND KEY TEXT)",
               RunExport);

// Reads the whole input first: one bad line, or input that cannot be read, changes nothing.
int RunImport(cli::Context& context, const cli::Args& args) {
  if (args.size() > 1) return cli::BadUsage(context, "usage: import [FILE]  (default: standard input)");
  const std::string name = args.empty() || args[0] == "-" ? "standard input" : args[0];
  FILE* in = stdin;
  if (name != "standard input") {
    in = std::fopen(args[0].c_str(), "r");
    if (in == nullptr) return cli::Failed(context, "cannot read " + name + ": " + strerror(errno));
  }
  std::string text;
  char chunk[65536];
  size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, in)) > 0) text.append(chunk, n);
  const int read_error = std::ferror(in) ? errno : 0;
  if (in != stdin) std::fclose(in);
  if (read_error != 0)
    return cli::Failed(context, "cannot read " + name + ": " + strerror(read_error) +
                                    "; nothing imported");
  std::vector<cli::ImportRow> rows;
  std::string bad;
  if (!cli::ParseImport(text, &rows, &bad)) return cli::BadUsage(context, bad + "; nothing imported");
  // One step: a failure or a kill leaves the store as it was or holding all of the input.
  std::vector<phonehost::StoreEntry> items;
  std::vector<phonehost::RecordEntry> records;
  std::set<int> sections;
  for (const cli::ImportRow& row : rows) {
    if (!row.kind.empty()) {
      records.push_back({row.kind, row.item, row.value});
    } else {
      items.push_back({row.section, row.item, row.value});
      sections.insert(row.section);
    }
  }
  if (phonehost::ImportAll(items, records) != 0)
    return cli::Failed(context, "import failed, the store is as it was: " +
                                    phonehost::LatestStoreFailure());
  std::fprintf(context.err, "imported %s into %s, and %s\n",
               cli::Counted(static_cast<long>(items.size()), "item").c_str(),
               cli::Counted(static_cast<long>(sections.size()), "section").c_str(),
               cli::Counted(static_cast<long>(records.size()), "record row").c_str());
  return cli::kDone;
}
PS_CLI_COMMAND("import", "[FILE]", "set and save the items of an export", RunImport);

int RunPowerCycle(cli::Context& context, const cli::Args& args) {
  if (!args.empty()) return cli::BadUsage(context, "powercycle takes no arguments");
  if (phonehost::PowerCycle() != 0) return cli::Failed(context, "power cycle failed");
  return cli::kDone;
}
PS_CLI_COMMAND("powercycle", "", "simulate a reboot: unsaved changes are dropped", RunPowerCycle);

}  // namespace
