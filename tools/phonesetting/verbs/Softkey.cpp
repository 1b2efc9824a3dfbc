// `softkey list`: the softkey types as the library hands them out (the store's own list, or
// the host's shipped one).
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/runtime.h"
#include "settings/PhoneSetting.h"
#include "tools/phonesetting/command/Command.h"
#include "tools/phonesetting/output/Json.h"

namespace {

// The list comes from the library in one call and belongs to this function afterwards: each node
// is printed, then released with rl_free. An empty list prints nothing and still ends as done.
int RunSoftkey(cli::Context& context, const cli::Args& args) {
  if (args.size() != 1 || args[0] != "list") return cli::BadUsage(context, "usage: softkey list");
  SOFTKEY_LIST_T* node = nullptr;
  if (CPhoneSetting::GetInstance()->GetSoftkeyList(&node) != 0)
    return cli::Failed(context, "reading the softkey list failed");
  while (node != nullptr) {
    // The length is bounded by the array, so a name that fills its field without a terminator is
    // still read correctly.
    const std::string name(node->name, strnlen(node->name, sizeof(node->name)));
    cli::PrintItem(context, context.json ? cli::JsonObject().Int("code", node->code).Text("name", name).Str()
                                         : std::to_string(node->code) + " " + name);
    // The link is copied out first, because the node's memory is gone once rl_free returns.
    SOFTKEY_LIST_T* next = node->next;
    rl_free(node);
    node = next;
  }
  return cli::kDone;
}

}  // namespace

const cli::VerbInfo kSoftkeyVerb = {
    nullptr,
    nullptr,
    {{"list", 1, ::cli::JsonForm::kList, false},
     {"show", 1, ::cli::JsonForm::kDocument, false}},
    {"list"}};
PS_CLI_VERB("softkey", "list", "the softkey types the library hands out", RunSoftkey, kSoftkeyVerb);
