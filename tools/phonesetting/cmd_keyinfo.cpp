// `keyinfo dss|line list|add|set|remove`: the key-info lists of the DSS keys and line keys.
// Lists are shown as the library hands them out; changes go to the store's rows.
#include <cstdio>
#include <string>

#include "frame/Setting.h"
#include "host/keyinfo.h"
#include "platform/runtime.h"
#include "tools/phonesetting/Command.h"
#include "tools/phonesetting/Json.h"

namespace {

// Shows and edits the key-info rows of one of two kinds, dss or line. RunKeyinfo settles the kind
// from the first word and the action from the second, then passes on all the words, so the key
// number is at index 2 and fields start at index 3. Listing goes through CSetting and a linked
// list that is freed here, while add, set and remove call phonehost. RunPut serves both add and
// set, with ApplyFields writing the given fields over a row.
const char kUsage[] =
    "usage: keyinfo dss|line list | keyinfo dss|line add KEY type=N [label=TEXT] [value=TEXT] "
    "| keyinfo dss|line set KEY FIELD=VALUE... | keyinfo dss|line remove KEY";

// Returns false for other words and leaves *kind unset, so callers must test the result before
// using it.
bool ParseKind(const std::string& word, phonehost::KeyInfoKind* kind) {
  if (word == "dss") *kind = phonehost::KeyInfoKind::Dss;
  else if (word == "line") *kind = phonehost::KeyInfoKind::Line;
  else return false;
  return true;
}

int RunList(cli::Context& context, phonehost::KeyInfoKind kind, const cli::Args& args) {
  if (args.size() != 2) return cli::BadUsage(context, kUsage);
  KEY_INFO_LIST_T* head = nullptr;
  CSetting* settings = CSetting::GetInstance();
  const int got = kind == phonehost::KeyInfoKind::Dss ? settings->GetAllDsskey(&head)
                                                      : settings->GetAllLinekey(&head);
  if (got != 0) return cli::Failed(context, "reading the key-info list failed");
  while (head != nullptr) {
    if (context.json) {
      std::fprintf(context.out, "{\"key\":%d,\"type\":%d,\"label\":%s,\"value\":%s}\n",
                   head->key_num, head->type, cli::JsonString(head->label).c_str(),
                   cli::JsonString(head->value).c_str());
    } else {
      std::fprintf(context.out, "%d type=%d label=%s value=%s\n", head->key_num, head->type,
                   head->label, head->value);
    }
    // The link is read before the node is freed, since head->next is gone afterwards. Printing and
    // freeing share one pass, so the list cannot be walked again.
    KEY_INFO_LIST_T* next = head->next;
    rl_free(head);
    head = next;
  }
  return cli::kDone;
}

// Applies FIELD=VALUE words from args[first] on to `row`; false (with the usage error
// reported) on a bad word.
bool ApplyFields(cli::Context& context, const cli::Args& args, size_t first,
                 phonehost::KeyInfoRow* row, bool* has_type, int* exit_code) {
  for (size_t i = first; i < args.size(); ++i) {
    // Splits at the first equals sign, so a value may hold more of them: "value=a=b" gives the
    // field value the text "a=b". An empty value is accepted for label and value, and a field
    // given twice keeps the last one.
    const size_t equals = args[i].find('=');
    if (equals == std::string::npos) {
      *exit_code = cli::BadUsage(context, "\"" + args[i] + "\" is not FIELD=VALUE");
      return false;
    }
    const std::string key = args[i].substr(0, equals);
    const std::string value = args[i].substr(equals + 1);
    if (key == "type") {
      if (!cli::ParseInt(value, &row->type)) {
        *exit_code = cli::BadUsage(context, "type wants a whole number, not \"" + value + "\"");
        return false;
      }
      *has_type = true;
    } else if (key == "label") {
      row->label = value;
    } else if (key == "value") {
      row->value = value;
    } else {
      *exit_code = cli::BadUsage(context, "a key-info row has no field \"" + key + "\"");
      return false;
    }
  }
  return true;
}

// Fields are collected in a local row and handed over once at the end, so a bad word halfway
// through the line changes nothing in the store.
int RunPut(cli::Context& context, phonehost::KeyInfoKind kind, const cli::Args& args, bool add) {
  int key = 0;
  // Four words are the least: kind, verb, KEY and one field.
  if (args.size() < 4 || !cli::ParseInt(args[2], &key)) return cli::BadUsage(context, kUsage);
  phonehost::KeyInfoRow row;
  row.key_num = key;
  if (!add) {
    bool found = false;
    for (const phonehost::KeyInfoRow& listed : phonehost::ListKeyInfo(kind)) {
      if (listed.key_num != key) continue;
      // Starting from the listed row lets fields that are not named keep their values: `set 3
      // label=Door` changes the label of key 3 and leaves its type and value. The loop runs on, so
      // if a key were listed twice, the last row would be used.
      row = listed;
      found = true;
    }
    if (!found) return cli::Failed(context, "key " + args[2] + " is not listed");
  }
  bool has_type = false;
  int exit_code = cli::kDone;
  if (!ApplyFields(context, args, 3, &row, &has_type, &exit_code)) return exit_code;
  // Only add insists on a type; set already has one from the listed row.
  if (add && !has_type) return cli::BadUsage(context, "keyinfo add needs type=N");
  std::string error;
  const int put = add ? phonehost::AddKeyInfo(kind, row, &error)
                      : phonehost::SetKeyInfo(kind, row, &error);
  // -1 is reported as bad usage and other non-zero results as a failed operation, so the two end
  // with different exit codes.
  if (put == -1) return cli::BadUsage(context, error);
  if (put != 0) return cli::Failed(context, error);
  return cli::kDone;
}

int RunRemove(cli::Context& context, phonehost::KeyInfoKind kind, const cli::Args& args) {
  int key = 0;
  if (args.size() != 3 || !cli::ParseInt(args[2], &key)) return cli::BadUsage(context, kUsage);
  if (phonehost::RemoveKeyInfo(kind, key) != 0)
    return cli::Failed(context, "key " + args[2] + " is not listed");
  return cli::kDone;
}

int RunKeyinfo(cli::Context& context, const cli::Args& args) {
  phonehost::KeyInfoKind kind;
  // The count is tested first, so args[0] and args[1] exist, and kind is set once this line is
  // passed.
  if (args.size() < 2 || !ParseKind(args[0], &kind)) return cli::BadUsage(context, kUsage);
  if (args[1] == "list") return RunList(context, kind, args);
  if (args[1] == "add") return RunPut(context, kind, args, true);
  if (args[1] == "set") return RunPut(context, kind, args, false);
  if (args[1] == "remove") return RunRemove(context, kind, args);
  return cli::BadUsage(context, kUsage);
}

}  // namespace

PS_CLI_COMMAND("keyinfo", "dss|line list | add KEY type=N ... | set KEY ... | remove KEY",
               "the key-info lists of the DSS keys and line keys", RunKeyinfo);
