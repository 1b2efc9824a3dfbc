// `distinctive-ring TEXT`: the ring tone that distinctive ringing gives a ring text.
#include <cstdio>
#include <string>
#include <vector>

#include "settings/Setting.h"
#include "tools/phonesetting/command/Command.h"

namespace {

const char kUsage[] = "usage: ringtone RING_TEXT";
// Wide enough for any tone the store keeps in a distinctive ringing row.
constexpr int kToneMax = 512;

int RunRingtone(cli::Context& context, const cli::Args& args) {
  if (args.size() != 1 || args[0].empty()) return cli::BadUsage(context, kUsage);
  std::vector<char> text(args[0].begin(), args[0].end());
  text.push_back('\0');
  char tone[kToneMax];
  if (CSetting::GetInstance()->GetLocalDistinctiveRinging(text.data(), tone, kToneMax) != 0)
    return cli::Failed(context, "no distinctive ring tone for \"" + args[0] + "\"");
  std::fprintf(context.out, "%s\n", tone);
  return cli::kDone;
}

}  // namespace

const cli::VerbInfo kDistinctiveRingVerb = {
    nullptr,
    nullptr,
    {{"list", 1, ::cli::JsonForm::kList, false},
     {"show", 1, ::cli::JsonForm::kDocument, false}},
    {"Alert-Info"}};
PS_CLI_VERB("distinctive-ring", "RING_TEXT", "the distinctive ring tone of a ring text",
            RunRingtone, kDistinctiveRingVerb);
