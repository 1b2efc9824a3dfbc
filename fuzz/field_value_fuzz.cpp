// Fuzzes the record verbs' FIELD=VALUE parsing on a record of every field kind: a refused
// line writes nothing and leaves the record as it was; an accepted one writes once, and
// setting every field to the value shown for it writes the same record again.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "tools/phonesetting/command/Command.cpp"
#include "tools/phonesetting/output/Json.cpp"
#include "tools/phonesetting/records/Description.cpp"
#include "tools/phonesetting/records/Records.cpp"

namespace {

struct FakeRecord {
  int32_t number;
  char text[16];
  unsigned char bytes[4];
  int32_t ids[4];
  int32_t counted;  // not stored by the setter
};

FakeRecord g_stored;
int g_sets = 0;

int GetFake(int, void* record) {
  memcpy(record, &g_stored, sizeof g_stored);
  return 0;
}
int SetFake(int, void* record) {
  memcpy(&g_stored, record, sizeof g_stored);
  g_sets++;
  return 0;
}

const cli::RecordDescription kFake = {
    "fake", "a record of every field kind", cli::Range(0, 3), sizeof(FakeRecord), GetFake, SetFake,
    {CLI_FIELD(FakeRecord, number), CLI_FIELD(FakeRecord, text), CLI_FIELD(FakeRecord, bytes),
     CLI_FIELD(FakeRecord, ids), CLI_READONLY_FIELD(FakeRecord, counted)}};

// Every value the tool shows and reads, as the record verb flattens them.
const std::vector<cli::Leaf>& Leaves() {
  static const std::vector<cli::Leaf> leaves = [] {
    std::vector<cli::Leaf> all;
    cli::Flatten(cli::FieldsOf(kFake), 0, "", &all);
    return all;
  }();
  return leaves;
}

int Run(const cli::Args& args) {
  static FILE* null = fopen("/dev/null", "w");
  cli::Command command{"fake", "", "", nullptr, &kFake};
  cli::Context context;
  context.command = &command;
  context.out = null;
  context.err = null;
  return cli::RunRecord(context, args);
}

std::vector<std::string> Shown() {
  std::vector<std::string> values;
  for (const cli::Leaf& leaf : Leaves())
    values.push_back(cli::Value(leaf, reinterpret_cast<const unsigned char*>(&g_stored)));
  return values;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Words one a line: "set", the index, then FIELD=VALUE words.
  cli::Args args;
  const std::string text(reinterpret_cast<const char*>(data), size);
  for (size_t start = 0; start <= text.size();) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    args.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  memset(&g_stored, 0x5a, sizeof g_stored);
  g_stored.text[sizeof g_stored.text - 1] = '\0';
  const FakeRecord before = g_stored;
  g_sets = 0;
  const int result = Run(args);
  if (result != cli::kDone) {
    if (g_sets != 0 || memcmp(&before, &g_stored, sizeof before) != 0) abort();
    return 0;
  }
  if (args[0] != "set") {
    if (g_sets != 0) abort();
    return 0;
  }
  if (g_sets != 1) abort();
  const std::vector<std::string> shown = Shown();
  cli::Args again = {"set", args[1]};
  for (size_t i = 0; i < Leaves().size(); ++i)
    if (Leaves()[i].field->writable) again.push_back(Leaves()[i].name + "=" + shown[i]);
  memset(&g_stored, 0, sizeof g_stored);
  if (Run(again) != cli::kDone) abort();
  const std::vector<std::string> reshown = Shown();
  for (size_t i = 0; i < Leaves().size(); ++i)
    if (Leaves()[i].field->writable && reshown[i] != shown[i]) abort();
  return 0;
}
