// Pieces shared by the host's key and dial rule lists.
#ifndef HOST_KEYS_INTERNAL_H
#define HOST_KEYS_INTERNAL_H

#include "host/record_list.h"

namespace phonehost {
namespace keys {

// True when the test hook makes this call of `call` fail (and counts the call).
bool ShouldFail(const char* call);
bool DialListsReversed();

// `own` while it holds a row or the store has no factory defaults, else `shipped`.
const ListKind& OwnOrShipped(const ListKind& own, const ListKind& shipped);

}  // namespace keys
}  // namespace phonehost

#endif
