// What the tool's record verbs name beyond the sources a fuzz target includes: a removal of a
// live item, which only a `reset` of a record with item rows leads to (the fuzzed record has
// none, so its reset is refused, writing nothing), is a fault of the target.
#include <stdlib.h>

#include "host/store.h"

namespace phonehost {

int RemoveLive(int, int) { abort(); }

}  // namespace phonehost
