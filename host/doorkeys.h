// Door keys in the store's records: private PIN keys and IC cards, each a whole DOOR_KEY_T
// addressed by its key_id, kept byte for byte.
#ifndef HOST_DOORKEYS_H
#define HOST_DOORKEYS_H

#include <string>
#include <vector>

#include "platform/store_records.h"

namespace phonehost {

enum class DoorKeyKind { Pin, Card };

// 0 on success. Add refuses an id already held, set an id not held (-2, *error says so);
// -1 for a null key. Nothing is checked in the key itself: the store keeps what it is given.
int AddDoorKey(DoorKeyKind kind, const DOOR_KEY_T* key, std::string* error);
int SetDoorKey(DoorKeyKind kind, const DOOR_KEY_T* key, std::string* error);
// -1 when there is no key with that id.
int RemoveDoorKey(DoorKeyKind kind, int key_id);
// Every key of the kind, by id. Records that do not read as a key are left out with one log
// line. False from Find when there is no such key.
std::vector<DOOR_KEY_T> ListDoorKeys(DoorKeyKind kind);
bool FindDoorKey(DoorKeyKind kind, int key_id, DOOR_KEY_T* key);

// The 256 bytes after key_id are the store's and its callers' (the library never reads them).
// The host and its tool keep there the key's code (a PIN's digits, a card's number) and its
// name, each a terminated text; the rest stays as the caller left it.
constexpr size_t kDoorKeyCodeAt = 0;
constexpr size_t kDoorKeyTextWidth = 64;  // each, terminator included
constexpr size_t kDoorKeyNameAt = kDoorKeyCodeAt + kDoorKeyTextWidth;
std::string DoorKeyCode(const DOOR_KEY_T& key);
std::string DoorKeyName(const DOOR_KEY_T& key);
// False (and the key unchanged) for a text of kDoorKeyTextWidth bytes or more, or one holding
// a NUL.
bool SetDoorKeyCode(DOOR_KEY_T* key, const std::string& code);
bool SetDoorKeyName(DOOR_KEY_T* key, const std::string& name);

}  // namespace phonehost

#endif
