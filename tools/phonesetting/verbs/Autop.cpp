// `autop show|set|custom|redirect`: the provisioning settings of section 16, a commit of custom
// parameters, and the redirect service that names the provisioning server.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "host/runtime.h"
#include "platform/runtime.h"
#include "platform/store.h"
#include "platform/urlcheck.h"
#include "remote/AutopSetting.h"
#include "settings/PhoneSetting.h"
#include "tools/phonesetting/command/Command.h"
#include "tools/phonesetting/output/Fields.h"
#include "tools/phonesetting/output/Reasons.h"
#include "tools/phonesetting/output/Secrets.h"

namespace {

const char kUsage[] =
    "usage: autop show [--reveal] | "
    "autop set [--server URL] [--user NAME] [--password P] [--item16 T] [--item17 T] "
    "[--item18 T] | "
    "autop custom [--server URL] [--user NAME] [--password P] [--item32 T] [--item33 T] | "
    "autop redirect [--wait] | autop run [MODE]";

// One option of `set` or `custom` and the field it fills.
struct TextOption {
  const char* name;
  char* field;
  size_t width;
};

// Takes every option given; false (with *result set) for a missing value or a value that does
// not fit its field.
bool TakeTexts(cli::Context& context, cli::Args* args, const std::vector<TextOption>& options,
               int* given, int* result) {
  *given = 0;
  for (const TextOption& option : options) {
    std::string value;
    bool missing = false;
    if (!cli::TakeOption(args, option.name, &value, &missing)) {
      if (missing) {
        *result = cli::BadUsage(context, std::string(option.name) + " needs a value");
        return false;
      }
      continue;
    }
    if (value.size() >= option.width) {
      *result = cli::BadUsage(context, std::string(option.name) + " takes at most " +
                                           std::to_string(option.width - 1) + " characters");
      return false;
    }
    std::memset(option.field, 0, option.width);
    std::memcpy(option.field, value.data(), value.size());
    (*given)++;
  }
  return true;
}

int RunShow(cli::Context& context, cli::Args args) {
  bool reveal = false;
  for (auto it = args.begin(); it != args.end();) {
    if (*it == "--reveal") {
      reveal = true;
      it = args.erase(it);
    } else {
      ++it;
    }
  }
  if (!args.empty()) return cli::BadUsage(context, kUsage);
  AUTOP_STR data;
  std::memset(&data, 0, sizeof(data));
  if (CAutopSetting::GetInstance()->GetAutopData(&data) != 0)
    return cli::Failed(context, "cannot read the provisioning settings");
  cli::Fields fields;
  fields.Text("server_url", reveal ? data.server_url : cli::MaskUrlUser(data.server_url));
  fields.Text("user_name", data.user_name);
  fields.Text("password", reveal ? data.password : cli::MaskSecret(data.password));
  fields.Text("item16_text", data.item16_text);
  fields.Text("item17_text", data.item17_text);
  fields.Text("item18_text", data.item18_text);
  fields.Print(context);
  return cli::kDone;
}

int RunSet(cli::Context& context, cli::Args args) {
  AUTOP_STR data;
  std::memset(&data, 0, sizeof(data));
  CAutopSetting* autop = CAutopSetting::GetInstance();
  if (autop->GetAutopData(&data) != 0)
    return cli::Failed(context, "cannot read the provisioning settings");
  int given = 0, result = cli::kBadUsage;
  if (!TakeTexts(context, &args,
                 {{"--server", data.server_url, sizeof(data.server_url)},
                  {"--user", data.user_name, sizeof(data.user_name)},
                  {"--password", data.password, sizeof(data.password)},
                  {"--item16", data.item16_text, sizeof(data.item16_text)},
                  {"--item17", data.item17_text, kAutopItem17Used},
                  {"--item18", data.item18_text, sizeof(data.item18_text)}},
                 &given, &result))
    return result;
  if (!args.empty() || given == 0) return cli::BadUsage(context, kUsage);
  if (autop->SetAutopData(&data) != 0)
    return cli::Failed(context, "cannot store the provisioning settings");
  std::fprintf(context.out, "saved section 16\n");
  return cli::kDone;
}

// Stages the parameters given over the committed ones and commits them in one go: the staged
// record lives in this process only.
int RunCustom(cli::Context& context, cli::Args args) {
  AUTOP_CUSTOMED_PARAMS_LIST_T params;
  std::memset(&params, 0, sizeof(params));
  AUTOP_STR committed;
  std::memset(&committed, 0, sizeof(committed));
  CAutopSetting* autop = CAutopSetting::GetInstance();
  if (autop->GetAutopData(&committed) != 0)
    return cli::Failed(context, "cannot read the provisioning settings");
  std::memcpy(params.server_url, committed.server_url, sizeof(params.server_url));
  std::memcpy(params.user_name, committed.user_name, sizeof(params.user_name));
  std::memcpy(params.password, committed.password, sizeof(params.password));
  cfg_get_string(16, 32, params.item32_text, sizeof(params.item32_text), "");
  cfg_get_string(16, 33, params.item33_text, sizeof(params.item33_text), "");

  int given = 0, result = cli::kBadUsage;
  if (!TakeTexts(context, &args,
                 {{"--server", params.server_url, sizeof(params.server_url)},
                  {"--user", params.user_name, sizeof(params.user_name)},
                  {"--password", params.password, sizeof(params.password)},
                  {"--item32", params.item32_text, sizeof(params.item32_text)},
                  {"--item33", params.item33_text, sizeof(params.item33_text)}},
                 &given, &result))
    return result;
  if (!args.empty() || given == 0) return cli::BadUsage(context, kUsage);
  if (autop->SetAutopCustomData(&params) != 0 || autop->SaveAutopCustomData() != 0)
    return cli::Failed(context, "cannot commit the custom parameters");
  std::fprintf(context.out, "committed; the previous values are kept in items 1280 to 1284\n");
  return cli::kDone;
}

int RunRedirect(cli::Context& context, cli::Args args) {
  // The exchange always runs to its end; --wait is taken for the other remote verbs' sake.
  for (auto it = args.begin(); it != args.end();) {
    if (*it == "--wait") {
      it = args.erase(it);
    } else {
      ++it;
    }
  }
  if (!args.empty()) return cli::BadUsage(context, kUsage);
  CAutopSetting* autop = CAutopSetting::GetInstance();
  AUTOP_STR before;
  std::memset(&before, 0, sizeof(before));
  autop->GetAutopData(&before);
  const long errors_before = phonehost::ErrorLinesLogged();
  int result = autop->SendRedirectRequest();
  if (result < 0) {
    std::string reason = cli::TransferFailure(errors_before, "rfo_get_redirect_url");
    // The transfer refuses anything but http and https without a word of its own.
    if (reason.empty() && CheckIsUrlValid(before.server_url) == 0)
      reason = "the server \"" + cli::MaskUrlUser(before.server_url) +
               "\" is not an http or https URL (autop set --server URL)";
    return cli::Failed(context, "the redirect service gave no usable answer" +
                                    cli::Because(reason) + "; item 129 is now 0");
  }
  AUTOP_STR data;
  std::memset(&data, 0, sizeof(data));
  autop->GetAutopData(&data);
  cli::Fields fields;
  fields.Text("server_url", cli::MaskUrlUser(data.server_url));
  fields.Text("needs_auth", result == 1 ? "yes" : "no");
  fields.Print(context);
  return cli::kDone;
}

// The provisioning service's own run, asked for over the bus (mode 3 unless given).
int RunRequest(cli::Context& context, const cli::Args& args) {
  if (args.size() > 1) return cli::BadUsage(context, "usage: autop run [MODE]");
  int mode = 3;
  if (args.size() == 1 && (!cli::ParseInt(args[0], &mode) || mode < 0))
    return cli::BadUsage(context, "MODE is a number >= 0, not \"" + args[0] + "\"");
  if (args.size() == 1) {
    CPhoneSetting::GetInstance()->RunAutop(mode);
  } else {
    CPhoneSetting::GetInstance()->RunAutop();
  }
  std::fprintf(context.out, "provisioning run requested, mode %d\n", mode);
  return cli::kDone;
}

int RunAutop(cli::Context& context, const cli::Args& args) {
  if (args.empty()) return cli::BadUsage(context, kUsage);
  const std::string& verb = args[0];
  cli::Args rest(args.begin() + 1, args.end());
  if (verb == "show") return RunShow(context, rest);
  if (verb == "set") return RunSet(context, rest);
  if (verb == "custom") return RunCustom(context, rest);
  if (verb == "redirect") return RunRedirect(context, rest);
  if (verb == "run") return RunRequest(context, rest);
  return cli::BadUsage(context, "unknown autop verb \"" + verb + "\"; " + kUsage);
}

}  // namespace

const cli::VerbInfo kAutopVerb = {
    nullptr,
    nullptr,
    {{"redirect", 1, ::cli::JsonForm::kDocument, false},
     {"list", 1, ::cli::JsonForm::kList, false},
     {"show", 1, ::cli::JsonForm::kDocument, false}},
    {"show"}};
PS_CLI_VERB("autop",
            "show [--reveal]|set [--server URL] [--user N] [--password P] [--item16|17|18 T]|"
            "custom [--server URL] [--user N] [--password P] [--item32|33 T]|redirect [--wait]|"
            "run [MODE]",
            "auto-provisioning: settings, custom parameters, redirect service, a run request",
            RunAutop, kAutopVerb);
