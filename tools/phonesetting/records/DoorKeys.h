// The stored door keys as the tool names them: "pin" (private PIN keys) and "card" (IC cards).
#ifndef TOOLS_PHONESETTING_RECORDS_DOORKEYS_H
#define TOOLS_PHONESETTING_RECORDS_DOORKEYS_H

#include <string>

#include "platform/store_records.h"

namespace cli {

// The stored key that `ref` names: "card:ID", "pin:ID", or a bare ID when only one of the two
// lists holds it; *what then names it ("IC card 5"). kDone, or kFailed when there is no such
// key or the bare id is in both lists, kBadUsage when `ref` is none of these forms; *error then
// holds one line.
int FindStoredDoorKey(const std::string& ref, DOOR_KEY_T* key, std::string* what,
                      std::string* error);

}  // namespace cli

#endif
