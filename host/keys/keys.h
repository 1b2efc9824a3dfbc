// The key type lists, the dial menu and the dial rule lists the store keeps for the
// programmable keys and the dialler: their list kinds (host/record_list.h) and test hooks.
#ifndef HOST_KEYS_KEYS_H
#define HOST_KEYS_KEYS_H

#include <string>

#include "host/record_list.h"

namespace phonehost {

enum class KeyTypeList { kSoftkey, kLinekey, kFunckey, kDsskey };

// The store's own rows of a key type list ("softkey_type", "linekey_type", "funckey_type",
// "dsskey_type": a code keyed row holding its name). While a list holds no row of its own
// and the store was opened with factory defaults, the list the host ships answers instead
// (host/data/<kind>s.txt); a bare store (tests) starts with empty lists.
const ListKind& KeyTypeKind(KeyTypeList list);
// The dial menu's entries 0..7 ("dial_menu": index and text), with the same fallback to the
// shipped menu (host/data/dial_menu.txt).
const ListKind& DialMenuKind();

// Where the dial-now list named by `path` lives: its path below the store's home, which
// names the list's rows ("dialnow:<place>"). "" for a path that is not absolute or holds an
// empty, "." or ".." component or a control character: such a path could name a place
// outside the home.
std::string DialNowPlace(const char* path);
// The kind of the dial-now list stored as `store_kind` ("dialnow:<place>"), which must outlive
// `*kind`; false for any other store kind.
bool DialNowKindOf(const std::string& store_kind, ListKind* kind);

// --- Test hooks --------------------------------------------------------------------------------

// The `nth` (from 1) coming call named `call` (e.g. "cfg_set_dialnow_data") of the key and
// dial rule calls fails: it changes nothing and returns -1 (a list getter returns null). One
// hook at a time; nth 0 clears it.
void FailKeyCall(const std::string& call, int nth);
// While on, the dial rule lists come out in descending index order, as a store that keeps
// its rules in another order would hand them out.
void ReverseDialLists(bool on);

}  // namespace phonehost

#endif
