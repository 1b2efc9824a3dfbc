// `doorkey pin|card list|add|set|delete`: the private PIN keys and IC cards in the store,
// added, changed and deleted through the library's door key operations.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "host/doorkeys.h"
#include "platform/store_records.h"
#include "settings/DoorSetting.h"
#include "tools/phonesetting/command/Command.h"
#include "tools/phonesetting/records/DoorKeys.h"
#include "tools/phonesetting/output/Json.h"
#include "tools/phonesetting/output/Secrets.h"
#include "tools/phonesetting/verbs/Describe.h"

namespace {

using phonehost::DoorKeyKind;

const char kUsage[] =
    "usage: doorkey pin|card list [--reveal] | doorkey pin|card add ID [status=always|never|"
    "schedule|N] [schedules=4,9] [code=TEXT] [name=TEXT] | doorkey pin|card set ID FIELD=VALUE... "
    "| doorkey pin|card delete ID";
constexpr size_t kKeySchedules = sizeof(DOOR_KEY_T::schedule_ids) / sizeof(int32_t);

const char* Noun(DoorKeyKind kind) { return kind == DoorKeyKind::Pin ? "PIN key" : "IC card"; }

bool ParseKind(const std::string& word, DoorKeyKind* kind) {
  if (word == "pin") *kind = DoorKeyKind::Pin;
  else if (word == "card") *kind = DoorKeyKind::Card;
  else return false;
  return true;
}

// How the card checks read the status.
std::string StatusWord(int status) {
  return status == 0 ? "always" : status == 2 ? "never" : "schedule";
}

bool ParseStatus(const std::string& value, int* status) {
  if (value == "always") *status = 0;
  else if (value == "never") *status = 2;
  else if (value == "schedule") *status = 1;
  else return cli::ParseInt(value, status);
  return true;
}

// The schedule ids up to the first 0, as the card checks read them.
std::vector<int> NamedSchedules(const DOOR_KEY_T& key) {
  std::vector<int> ids;
  for (size_t i = 0; i < kKeySchedules && key.schedule_ids[i] != 0; ++i)
    ids.push_back(key.schedule_ids[i]);
  return ids;
}

std::string IdsText(const std::vector<int>& ids) {
  std::string text;
  for (int id : ids) text += (text.empty() ? "" : ",") + std::to_string(id);
  return text;
}

// "4,9" (or "" for none) into the key's list, the rest zeroed; false with *error otherwise.
bool ParseSchedules(const std::string& value, DOOR_KEY_T* key, std::string* error) {
  std::vector<int> ids;
  size_t begin = 0;
  while (begin < value.size()) {
    size_t comma = value.find(',', begin);
    if (comma == std::string::npos) comma = value.size();
    int id = 0;
    if (!cli::ParseInt(value.substr(begin, comma - begin), &id) || id <= 0) {
      *error = "schedules are positive numbers separated by commas, not \"" + value + "\"";
      return false;
    }
    ids.push_back(id);
    begin = comma + 1;
  }
  if (!value.empty() && value.back() == ',') {
    *error = "schedules are positive numbers separated by commas, not \"" + value + "\"";
    return false;
  }
  if (ids.size() > kKeySchedules) {
    *error = "a key names at most 32 card schedules";
    return false;
  }
  std::memset(key->schedule_ids, 0, sizeof(key->schedule_ids));
  for (size_t i = 0; i < ids.size(); ++i) key->schedule_ids[i] = ids[i];
  return true;
}

// FIELD=VALUE assignments from args[first] on, into `key`; false with *error at the first
// refusal (the key may then be partly changed, and is not stored).
bool ApplyFields(const cli::Args& args, size_t first, DOOR_KEY_T* key, std::string* error) {
  for (size_t i = first; i < args.size(); ++i) {
    const size_t equals = args[i].find('=');
    if (equals == std::string::npos) {
      *error = "\"" + args[i] + "\" is not FIELD=VALUE";
      return false;
    }
    const std::string name = args[i].substr(0, equals);
    const std::string value = args[i].substr(equals + 1);
    if (name == "status") {
      if (!ParseStatus(value, &key->card_status)) {
        *error = "status is always, never, schedule or a number, not \"" + value + "\"";
        return false;
      }
    } else if (name == "schedules") {
      if (!ParseSchedules(value, key, error)) return false;
    } else if (name == "code" || name == "name") {
      if (value.find_first_of("\t\r\n") != std::string::npos) {
        *error = name + " may not hold a tab or line break, which the store cannot keep";
        return false;
      }
      const bool fits = name == "code" ? phonehost::SetDoorKeyCode(key, value)
                                       : phonehost::SetDoorKeyName(key, value);
      if (!fits) {
        *error = name + " holds at most " + std::to_string(phonehost::kDoorKeyTextWidth - 1) +
                 " bytes; the value has " + std::to_string(value.size());
        return false;
      }
    } else {
      *error = "unknown field \"" + name + "\"; a key has status, schedules, code and name";
      return false;
    }
  }
  return true;
}

void PrintKey(cli::Context& context, DoorKeyKind kind, const DOOR_KEY_T& key, bool reveal) {
  // A PIN is a secret; a card's number is printed on the card.
  const std::string code = kind == DoorKeyKind::Pin && !reveal
                               ? cli::MaskSecret(phonehost::DoorKeyCode(key))
                               : phonehost::DoorKeyCode(key);
  const std::string ids = IdsText(NamedSchedules(key));
  if (context.json) {
    cli::PrintItem(context, cli::JsonObject()
                                .Int("id", key.key_id)
                                .Int("status", key.card_status)
                                .Value("schedules", "[" + ids + "]")
                                .Text("code", code)
                                .Text("name", phonehost::DoorKeyName(key))
                                .Str());
    return;
  }
  std::fprintf(context.out, "%d status=%d (%s) schedules=%s code=%s name=%s\n", key.key_id,
               key.card_status, StatusWord(key.card_status).c_str(), ids.c_str(), code.c_str(),
               phonehost::DoorKeyName(key).c_str());
}

int RunList(cli::Context& context, DoorKeyKind kind, const cli::Args& args) {
  const bool reveal = args.size() == 3 && args[2] == "--reveal";
  if (args.size() != 2 && !reveal) return cli::BadUsage(context, kUsage);
  for (const DOOR_KEY_T& key : phonehost::ListDoorKeys(kind)) PrintKey(context, kind, key, reveal);
  return cli::kDone;
}

int Add(DoorKeyKind kind, DOOR_KEY_T* key) {
  CDoorSetting* door = CDoorSetting::GetInstance();
  return kind == DoorKeyKind::Pin ? door->AddDoorPrivateKey(key) : door->AddDoorICKey(key);
}
int Set(DoorKeyKind kind, DOOR_KEY_T* key) {
  CDoorSetting* door = CDoorSetting::GetInstance();
  return kind == DoorKeyKind::Pin ? door->SetDoorPrivateKey(key) : door->SetDoorICKey(key);
}
int Delete(DoorKeyKind kind, DOOR_KEY_T* key) {
  CDoorSetting* door = CDoorSetting::GetInstance();
  return kind == DoorKeyKind::Pin ? door->DelDoorPrivateKey(key) : door->DelDoorICKey(key);
}

int RunChange(cli::Context& context, DoorKeyKind kind, const cli::Args& args) {
  const std::string& action = args[1];
  int id = 0;
  if (args.size() < 3 || !cli::ParseInt(args[2], &id)) return cli::BadUsage(context, kUsage);
  const std::string named = std::string(Noun(kind)) + " " + args[2];
  DOOR_KEY_T key;
  std::memset(&key, 0, sizeof(key));
  const bool stored = phonehost::FindDoorKey(kind, id, &key);

  if (action == "delete") {
    if (args.size() != 3) return cli::BadUsage(context, kUsage);
    if (!stored) return cli::Failed(context, "there is no " + named);
    if (Delete(kind, &key) != 0) return cli::Failed(context, "the store did not delete " + named);
    return cli::kDone;
  }
  if (action == "add") {
    if (id <= 0) return cli::BadUsage(context, "a key id is a positive number, not \"" + args[2] + "\"");
    if (stored) return cli::Failed(context, named + " exists already; change it with set");
    std::memset(&key, 0, sizeof(key));
    key.key_id = id;
    key.card_status = 1;  // allowed by its schedules unless told otherwise
  } else {
    if (args.size() == 3) return cli::BadUsage(context, kUsage);
    if (!stored) return cli::Failed(context, "there is no " + named + "; add it first");
  }
  std::string error;
  if (!ApplyFields(args, 3, &key, &error)) return cli::BadUsage(context, error);
  const int result = action == "add" ? Add(kind, &key) : Set(kind, &key);
  if (result != 0) return cli::Failed(context, "the store did not keep " + named);
  return cli::kDone;
}

int RunDoorKey(cli::Context& context, const cli::Args& args) {
  DoorKeyKind kind;
  if (args.size() < 2 || !ParseKind(args[0], &kind)) return cli::BadUsage(context, kUsage);
  if (args[1] == "list") return RunList(context, kind, args);
  if (args[1] == "add" || args[1] == "set" || args[1] == "delete")
    return RunChange(context, kind, args);
  return cli::BadUsage(context, kUsage);
}

}  // namespace

namespace cli {

int FindStoredDoorKey(const std::string& ref, DOOR_KEY_T* key, std::string* what,
                      std::string* error) {
  std::string id_text = ref;
  bool pin = true, card = true;
  if (ref.compare(0, 4, "pin:") == 0) {
    id_text = ref.substr(4);
    card = false;
  } else if (ref.compare(0, 5, "card:") == 0) {
    id_text = ref.substr(5);
    pin = false;
  }
  int id = 0;
  if (!ParseInt(id_text, &id)) {
    *error = "a key is ID, card:ID or pin:ID, not \"" + ref + "\"";
    return kBadUsage;
  }
  const bool in_cards = card && phonehost::FindDoorKey(DoorKeyKind::Card, id, key);
  DOOR_KEY_T pin_key;
  const bool in_pins = pin && phonehost::FindDoorKey(DoorKeyKind::Pin, id, &pin_key);
  if (in_cards && in_pins) {
    *error = "both an IC card and a PIN key have id " + id_text + "; give card:" + id_text +
             " or pin:" + id_text;
    return kFailed;
  }
  if (!in_cards && !in_pins) {
    *error = std::string("there is no ") + (pin && card ? "IC card or PIN key" : pin ? "PIN key" : "IC card") +
             " " + id_text;
    return kFailed;
  }
  if (in_pins) *key = pin_key;
  *what = std::string(in_cards ? "IC card " : "PIN key ") + id_text;
  return kDone;
}

}  // namespace cli

// The two lists as the store keeps them (the PIN is a secret: masked unless --reveal).
void DescribeDoorKeys(FILE* out) {
  cli::PrintKindColumns(out, phonehost::DoorKeyList(DoorKeyKind::Pin), "doorkey pin");
  cli::PrintKindColumns(out, phonehost::DoorKeyList(DoorKeyKind::Card), "doorkey card");
  std::fprintf(out, "\nexamples:\n  phonesetting doorkey pin add 7 code=1234 schedules=4,9\n"
                    "  phonesetting --json doorkey card list\n");
}

const cli::VerbInfo kDoorkeyVerb = {
    nullptr,
    nullptr,
    {{"list", 2, ::cli::JsonForm::kList, false},
     {"list", 1, ::cli::JsonForm::kList, false},
     {"show", 1, ::cli::JsonForm::kDocument, false}},
    {"pin list"},
    DescribeDoorKeys};
PS_CLI_VERB("doorkey", "pin|card list | add ID ... | set ID ... | delete ID",
            "private PIN keys and IC cards in the store (PINs masked unless --reveal)",
            RunDoorKey, kDoorkeyVerb);
