// Door keys in the store: private PIN keys and IC cards, two list kinds of host/record_list.h
// ("private_doorkey", "ic_doorkey") addressed by key_id, as whole DOOR_KEY_T records.
#ifndef HOST_DOORKEYS_H
#define HOST_DOORKEYS_H

#include <stddef.h>

#include <string>
#include <vector>

#include "host/record_list.h"
#include "platform/store_records.h"

namespace phonehost {

enum class DoorKeyKind { Pin, Card };

const ListKind& DoorKeyList(DoorKeyKind kind);

// The 256 bytes after key_id are the store's and its callers' (the library never reads them):
// the store keeps there the key's code (a PIN's digits, a card's number) and then its name,
// each a terminated text. The store keeps of a key its status, the word at 264, its schedule
// ids, its code and its name; bytes after a text's terminator are not kept.
constexpr size_t kDoorKeyTextWidth = 128;  // each, terminator included
constexpr size_t kDoorKeyCodeAt = 0;
constexpr size_t kDoorKeyNameAt = kDoorKeyCodeAt + kDoorKeyTextWidth;
static_assert(kDoorKeyNameAt + kDoorKeyTextWidth == sizeof(DOOR_KEY_T::reserved_4),
              "code and name fill the key's own bytes");

// 0 on success. -1 for a null key or one the store cannot keep (a code or name holding a tab,
// line break, or no terminator in its field) and, for set, an id not held; -2 when add finds
// the id held. *error (may be null) then holds one line.
int AddDoorKey(DoorKeyKind kind, const DOOR_KEY_T* key, std::string* error);
int SetDoorKey(DoorKeyKind kind, const DOOR_KEY_T* key, std::string* error);
// -1 when there is no key with that id.
int RemoveDoorKey(DoorKeyKind kind, int key_id);
// Every key of the kind, by id. False from Find when there is no such key.
std::vector<DOOR_KEY_T> ListDoorKeys(DoorKeyKind kind);
bool FindDoorKey(DoorKeyKind kind, int key_id, DOOR_KEY_T* key);

std::string DoorKeyCode(const DOOR_KEY_T& key);
std::string DoorKeyName(const DOOR_KEY_T& key);
// False (and the key unchanged) for a text of kDoorKeyTextWidth bytes or more, or one holding
// a NUL.
bool SetDoorKeyCode(DOOR_KEY_T* key, const std::string& code);
bool SetDoorKeyName(DOOR_KEY_T* key, const std::string& name);

}  // namespace phonehost

#endif
