// The key-info lists kept in the store's records: one row per DSS key or line key, keyed by
// key number, with its type code, label and value.
#ifndef HOST_KEYINFO_H
#define HOST_KEYINFO_H

#include <string>
#include <vector>

namespace phonehost {

enum class KeyInfoKind { Dss, Line };

struct KeyInfoRow {
  int key_num = 0;
  int type = 0;
  std::string label;
  std::string value;
};

// Adding stores a row for a key number not yet listed; setting replaces the row of a listed
// key. Texts must fit the list node's fields and hold no tab, line break or NUL. 0 on success;
// -1 for such bad input, -2 when the key is (add) or is not (set) listed or the store failed;
// *error then holds one line.
int AddKeyInfo(KeyInfoKind kind, const KeyInfoRow& row, std::string* error);
int SetKeyInfo(KeyInfoKind kind, const KeyInfoRow& row, std::string* error);
// -1 when the key is not listed.
int RemoveKeyInfo(KeyInfoKind kind, int key_num);
// Every row of the kind, by key number. Records that do not read as a row are left out with
// one log line.
std::vector<KeyInfoRow> ListKeyInfo(KeyInfoKind kind);

}  // namespace phonehost

#endif
