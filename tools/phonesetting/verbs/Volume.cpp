// volume: the handset, headset and hands-free volume triples.
#include <cstring>
#include <string>
#include <vector>

#include "settings/PhoneSetting.h"
#include "tools/phonesetting/command/Command.h"
#include "tools/phonesetting/output/Json.h"

namespace {

constexpr size_t kVolumeWidth = 12;  // each volume text, terminator included

// Ties a channel's name on the command line to its getter and setter, so Show and Set need no
// branch for each channel. A new row in kChannels reaches both of them, but the usage and error
// texts list the names by hand.
struct Channel {
  const char* name;
  int (CPhoneSetting::*get)(char*, char*, char*);
  int (CPhoneSetting::*set)(char*, char*, char*);
};
const Channel kChannels[] = {
    {"handset", &CPhoneSetting::GetHandsetVolume, &CPhoneSetting::SetHandsetVolume},
    {"headset", &CPhoneSetting::GetHeadsetVolume, &CPhoneSetting::SetHeadsetVolume},
    {"handfree", &CPhoneSetting::GetHandfreeVolume, &CPhoneSetting::SetHandfreeVolume},
};

// The match is exact, including case. The pointer leads into the static table, so it stays valid,
// and two equal pointers mean the same channel, which Set uses to find duplicates.
const Channel* FindChannel(const std::string& name) {
  for (const Channel& channel : kChannels)
    if (name == channel.name) return &channel;
  return nullptr;
}

const char* const kUsage =
    "usage: volume show | volume set CHANNEL=A[,B[,C]]... (CHANNEL handset, headset or "
    "handfree; an empty or missing value is left as it is)";

int Show(cli::Context& context) {
  cli::JsonObject json;
  for (const Channel& channel : kChannels) {
    // Zeroed for each channel, so a text the getter leaves untouched prints as empty and not as
    // the previous channel's value.
    char values[3][kVolumeWidth] = {};
    (CPhoneSetting::GetInstance()->*channel.get)(values[0], values[1], values[2]);
    if (context.json) {
      json.Value(channel.name,
                 cli::JsonArray().Text(values[0]).Text(values[1]).Text(values[2]).Str());
    } else {
      std::fprintf(context.out, "%s=%s,%s,%s\n", channel.name, values[0], values[1], values[2]);
    }
  }
  // The plain lines are printed inside the loop, but the JSON object is complete only after the
  // last channel.
  if (context.json) std::fprintf(context.out, "%s\n", json.Str().c_str());
  return cli::kDone;
}

struct Change {
  const Channel* channel;
  std::vector<std::string> values;  // three; "" leaves that volume as it is
};

// "A,B,C" with up to three parts; false (with `error`) for anything else.
bool ParseTriple(const std::string& text, std::vector<std::string>* values, std::string* error) {
  // Starting with one empty part means a text without commas gives one value, and an empty text
  // gives one empty value.
  values->assign(1, "");
  for (char c : text) {
    if (c == ',') {
      // A comma opens a new part even when nothing stands between two of them: "5,,7" becomes "5",
      // "" and "7", which leaves the middle volume alone.
      values->push_back("");
    } else {
      values->back() += c;
    }
  }
  // Tested before the resize below, which would silently cut off a fourth part.
  if (values->size() > 3) {
    *error = "a channel takes at most three volumes, A,B,C";
    return false;
  }
  for (const std::string& value : *values) {
    // The terminator needs one of the 12 bytes, so 11 are accepted and 12 refused. Set relies on
    // this when it copies into its buffers.
    if (value.size() >= kVolumeWidth) {
      *error = "a volume holds at most " + std::to_string(kVolumeWidth - 1) + " bytes";
      return false;
    }
  }
  // Missing parts become empty ones: "5" ends as "5", "" and "". Set can then index three values
  // without checking.
  values->resize(3);
  return true;
}

int Set(cli::Context& context, const cli::Args& assignments) {
  if (assignments.empty()) return cli::BadUsage(context, kUsage);
  // Every assignment is checked before anything is written.
  std::vector<Change> changes;
  for (const std::string& assignment : assignments) {
    // The first '=' divides name from volumes; a later one would be part of a volume text.
    const size_t equals = assignment.find('=');
    if (equals == std::string::npos) return cli::BadUsage(context, kUsage);
    const Channel* channel = FindChannel(assignment.substr(0, equals));
    if (channel == nullptr)
      return cli::BadUsage(context, "no volume channel \"" + assignment.substr(0, equals) +
                                        "\"; handset, headset or handfree");
    for (const Change& change : changes)
      if (change.channel == channel)
        return cli::BadUsage(context, std::string(channel->name) + " is given twice");
    Change change{channel, {}};
    std::string error;
    if (!ParseTriple(assignment.substr(equals + 1), &change.values, &error))
      return cli::BadUsage(context, error);
    changes.push_back(change);
  }
  for (Change& change : changes) {
    char buffers[3][kVolumeWidth] = {};
    char* args[3];
    for (int i = 0; i < 3; ++i) {
      // No terminator is copied; the zeroed buffer supplies it, as ParseTriple has limited each
      // value to 11 bytes.
      std::memcpy(buffers[i], change.values[i].data(), change.values[i].size());
      // A null pointer, not an empty text, is what stands for a volume to be left as it is.
      args[i] = change.values[i].empty() ? nullptr : buffers[i];
    }
    (CPhoneSetting::GetInstance()->*change.channel->set)(args[0], args[1], args[2]);
  }
  return cli::kDone;
}

int RunVolume(cli::Context& context, const cli::Args& args) {
  if (args.size() == 1 && args[0] == "show") return Show(context);
  // The word "set" is dropped, so Set sees only assignments. "volume set" alone arrives there as
  // an empty list and gets the usage text.
  if (!args.empty() && args[0] == "set") return Set(context, cli::Args(args.begin() + 1, args.end()));
  return cli::BadUsage(context, kUsage);
}
const cli::VerbInfo kVolumeVerb = {
    nullptr,
    nullptr,
    {{"list", 1, ::cli::JsonForm::kList, false},
     {"show", 1, ::cli::JsonForm::kDocument, false}},
    {"show"}};
PS_CLI_VERB("volume", "show | set CHANNEL=A[,B[,C]]...",
            "handset, headset and hands-free volumes", RunVolume, kVolumeVerb);

}  // namespace
