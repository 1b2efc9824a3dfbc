// What the tool's record verbs name beyond the sources a fuzz target includes: the store probe
// finds nothing (so a fuzzed `reset` is refused, writing nothing), and a removal, which only a
// probe's answer leads to, is a fault of the target.
#include <stdlib.h>

#include "host/store.h"
#include "tools/phonesetting/verbs/Describe.h"

namespace cli {

std::map<std::string, std::pair<std::string, std::string>> ProbeFields(const RecordDescription&,
                                                                       int, std::string* why) {
  *why = "no store probe in a fuzz target";
  return {};
}

}  // namespace cli

namespace phonehost {

int RemoveLive(int, int) { abort(); }

}  // namespace phonehost
