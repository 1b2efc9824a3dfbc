// language and timezone: the lists the device offers, the language chosen, and putting one
// language first in a list.
#include <cstring>
#include <string>

#include "platform/runtime.h"
#include "settings/PhoneSetting.h"
#include "tools/phonesetting/command/Command.h"
#include "tools/phonesetting/output/Json.h"

namespace {

constexpr size_t kLanguageTypeWidth = 12;  // what GetLanguageType reads back, terminator included

template <class Node>
void FreeList(Node* head) {
  while (head != nullptr) {
    Node* next = head->next;
    rl_free(head);
    head = next;
  }
}

// One "ID NAME" line per node, or a JSON array.
template <class Node>
void PrintList(cli::Context& context, const Node* head) {
  cli::JsonArray json;
  for (const Node* node = head; node != nullptr; node = node->next) {
    const std::string name(node->name, strnlen(node->name, sizeof(node->name)));
    if (context.json) {
      json.Value(cli::JsonObject().Int("id", node->id).Text("name", name).Str());
    } else {
      std::fprintf(context.out, "%d %s\n", static_cast<int>(node->id), name.c_str());
    }
  }
  if (context.json) std::fprintf(context.out, "%s\n", json.Str().c_str());
}

LANGUAGE_LIST_T* Languages() {
  LANGUAGE_LIST_T* head = nullptr;
  // The operation takes the head pointer's address, typed as a node.
  CPhoneSetting::GetInstance()->GetLanguageList(reinterpret_cast<LANGUAGE_LIST_T*>(&head));
  return head;
}

const char* const kLanguageUsage =
    "usage: language list | language first NAME | language show | language set NAME";

int RunLanguage(cli::Context& context, const cli::Args& args) {
  CPhoneSetting* phone = CPhoneSetting::GetInstance();
  if (args.size() == 1 && args[0] == "list") {
    LANGUAGE_LIST_T* head = Languages();
    PrintList(context, head);
    FreeList(head);
    return cli::kDone;
  }
  if (args.size() == 2 && args[0] == "first") {
    LANGUAGE_LIST_T* head = Languages();
    std::string name = args[1];
    const int result = phone->SetFirstLanguage(&head, &name[0]);
    if (result == 0) PrintList(context, head);
    FreeList(head);
    if (result != 0) return cli::Failed(context, "the device offers no language \"" + args[1] + "\"");
    return cli::kDone;
  }
  if (args.size() == 1 && args[0] == "show") {
    char language[kLanguageTypeWidth] = {};
    if (phone->GetLanguageType(language) != 0) return cli::Failed(context, "reading the language failed");
    if (context.json) {
      std::fprintf(context.out, "%s\n", cli::JsonObject().Text("language", language).Str().c_str());
    } else {
      std::fprintf(context.out, "%s\n", language);
    }
    return cli::kDone;
  }
  if (args.size() == 2 && args[0] == "set") {
    if (args[1].size() >= kLanguageTypeWidth || args[1].find('\0') != std::string::npos)
      return cli::BadUsage(context, "a language type holds at most " +
                                        std::to_string(kLanguageTypeWidth - 1) + " bytes");
    std::string name = args[1];
    if (phone->SetLanguageType(&name[0]) != 0) return cli::Failed(context, "writing the language failed");
    return cli::kDone;
  }
  return cli::BadUsage(context, kLanguageUsage);
}
const cli::VerbInfo kLanguageVerb = {
    nullptr,
    nullptr,
    {{"list", 1, ::cli::JsonForm::kDocument, false},
     {"first", 1, ::cli::JsonForm::kDocument, false},
     {"list", 1, ::cli::JsonForm::kList, false},
     {"show", 1, ::cli::JsonForm::kDocument, false}},
    {"list", "show"}};
PS_CLI_VERB("language", "list | first NAME | show | set NAME",
            "languages offered (list; first puts NAME at the head), the language chosen",
            RunLanguage, kLanguageVerb);

int RunTimeZone(cli::Context& context, const cli::Args& args) {
  if (args.size() != 1 || args[0] != "list") return cli::BadUsage(context, "usage: timezone list");
  TIMEZONE_LIST_T* head = nullptr;
  if (CPhoneSetting::GetInstance()->GetTimeZoneList(reinterpret_cast<TIMEZONE_LIST_T*>(&head)) != 0)
    return cli::Failed(context, "reading the time zones failed");
  PrintList(context, head);
  FreeList(head);
  return cli::kDone;
}
const cli::VerbInfo kTimezoneVerb = {
    nullptr,
    nullptr,
    {{"list", 1, ::cli::JsonForm::kDocument, false},
     {"list", 1, ::cli::JsonForm::kList, false},
     {"show", 1, ::cli::JsonForm::kDocument, false}},
    {"list"}};
PS_CLI_VERB("timezone", "list", "time zones the device offers", RunTimeZone, kTimezoneVerb);

}  // namespace
