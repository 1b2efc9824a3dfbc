// The key type lists, the dial menu and the dial rule lists the store keeps for the
// programmable keys and the dialler, as the host's tools and tests see them.
#ifndef HOST_KEYS_KEYS_H
#define HOST_KEYS_KEYS_H

#include <string>
#include <vector>

namespace phonehost {

// --- Key type lists ----------------------------------------------------------------------------

enum class KeyTypeList { kSoftkey, kLinekey, kFunckey, kDsskey };

struct KeyTypeRow {
  int code = 0;
  std::string name;  // at most 63 characters
};

// The list's rows in the store, by code. A list that holds no row of its own on a store with
// a data directory answers with the list shipped with the host (data/key_lists.txt).
std::vector<KeyTypeRow> ListKeyTypes(KeyTypeList list);
// Adds or replaces a code. -1 (with *error) for a name too long or holding a line break.
int PutKeyType(KeyTypeList list, const KeyTypeRow& row, std::string* error);
// -1 when the list holds no such code.
int RemoveKeyType(KeyTypeList list, int code);

// --- Dial menu ---------------------------------------------------------------------------------

struct DialMenuRow {
  std::string index;  // the entry's decimal index text, at most 11 characters
  std::string text;   // at most 191 characters
};
constexpr int kDialMenuEntries = 8;

// The eight entries: the store's, else (with a data directory) the shipped ones, else empty.
std::vector<DialMenuRow> ListDialMenu();
// Sets entry `entry` (0..7). -1 (with *error) for a bad entry or a text that does not fit.
int PutDialMenuEntry(int entry, const DialMenuRow& row, std::string* error);

// --- Dial rules --------------------------------------------------------------------------------

// Where the dial-now list named by `path` lives: its path below the store's home, which
// names the list's records. "" for a path that is not absolute or holds an empty, "." or ".."
// component or a control character: such a path could name a place outside the home.
std::string DialNowPlace(const char* path);

// --- Test hooks --------------------------------------------------------------------------------

// The `nth` (from 1) coming call named `call` (e.g. "cfg_set_dialnow_data") of the key and
// dial rule calls fails: it changes nothing and returns -1. One hook at a time; 0 clears it.
void FailKeyCall(const std::string& call, int nth);
// While on, the dial rule lists come out in descending index order, as a store that keeps
// its rules in another order would hand them out.
void ReverseDialLists(bool on);

}  // namespace phonehost

#endif
