// Requests passed on to the host's services: factory reset, status notices.
#include <string>

#include "settings/NetworkSetting.h"
#include "settings/PhoneSetting.h"
#include "tools/phonesetting/command/Command.h"

namespace {

int RunResetToFactory(cli::Context& context, const cli::Args& args) {
  if (args.size() != 1 || args[0] != "--yes")
    return cli::BadUsage(context,
                         "reset-to-factory drops every setting, saved or not, so that the factory "
                         "defaults answer again; the record lists (schedules, holidays, door "
                         "keys) are kept. Add --yes to do it");
  const int result = CPhoneSetting::GetInstance()->ResetToFactory();
  if (result != 0) return cli::Failed(context, "the store refused the reset (" + std::to_string(result) + ")");
  std::fprintf(context.out,
               "settings reset to the factory defaults; kept: the record lists (schedules, "
               "holidays, door keys)\n");
  return cli::kDone;
}
const cli::VerbInfo kResetToFactoryVerb = {
    nullptr,
    nullptr,
    {{"list", 1, ::cli::JsonForm::kList, false},
     {"show", 1, ::cli::JsonForm::kDocument, false}},
    {"--yes"}};
PS_CLI_VERB("reset-to-factory", "--yes",
            "every setting back to its factory default (record lists stay)",
            RunResetToFactory, kResetToFactoryVerb);

int RunStatusNotice(cli::Context& context, const cli::Args& args) {
  CNetworkSetting* net = CNetworkSetting::GetInstance();
  if (args.size() == 1 && args[0] == "obtaining-ip") {
    return net->SetInitLocalIp() == 0 ? cli::kDone : cli::Failed(context, "the bus refused the notice");
  }
  int kind;
  if (args.size() == 2 && args[0] == "changed" && cli::ParseInt(args[1], &kind) && kind >= 0)
    return net->SendStatusChangeMsg(kind) == 0 ? cli::kDone
                                               : cli::Failed(context, "the bus refused the notice");
  return cli::BadUsage(context, "usage: status-notice obtaining-ip | status-notice changed KIND");
}
const cli::VerbInfo kStatusNoticeVerb = {
    nullptr,
    nullptr,
    {{"list", 1, ::cli::JsonForm::kList, false},
     {"show", 1, ::cli::JsonForm::kDocument, false}},
    {"obtaining-ip"}};
PS_CLI_VERB("status-notice", "obtaining-ip | changed KIND",
            "mark the live address as being obtained, or broadcast a status change",
            RunStatusNotice, kStatusNoticeVerb);

}  // namespace
