// The door key lists: private PIN keys ("private_doorkey") and IC cards ("ic_doorkey"), the
// columns kept of DOOR_KEY_T, and the store's door key calls. The library hands keys over
// whole and never fetches them back, so no getter builds nodes; the host and its tool read
// the rows. The journal names a key by its id only: its bytes hold a PIN or a card number.
#include <stddef.h>
#include <string.h>

#include <string>

#include "host/doorkeys.h"
#include "host/journal.h"
#include "host/record_list.h"
#include "platform/store_lists.h"

namespace phonehost {
namespace {

// DOOR_KEY_T as the store reads the 256 bytes after key_id: the key's code, then its name.
struct StoredDoorKey {
  int32_t key_id;
  char code[kDoorKeyTextWidth];
  char name[kDoorKeyTextWidth];
  int32_t card_status;
  int32_t reserved_264;
  int32_t schedule_ids[32];
};
static_assert(sizeof(StoredDoorKey) == sizeof(DOOR_KEY_T), "a stored key is a DOOR_KEY_T");
static_assert(offsetof(StoredDoorKey, code) == offsetof(DOOR_KEY_T, reserved_4) + kDoorKeyCodeAt &&
                  offsetof(StoredDoorKey, name) == offsetof(DOOR_KEY_T, reserved_4) + kDoorKeyNameAt &&
                  offsetof(StoredDoorKey, card_status) == offsetof(DOOR_KEY_T, card_status) &&
                  offsetof(StoredDoorKey, reserved_264) == offsetof(DOOR_KEY_T, reserved_264) &&
                  offsetof(StoredDoorKey, schedule_ids) == offsetof(DOOR_KEY_T, schedule_ids),
              "the stored key's fields lie where DOOR_KEY_T has them");

enum Column { kStatus, kWord, kSchedules, kCode, kName };

// A new key is allowed by its schedules, and names none: refused until it is given some.
const ListColumn kColumns[] = {
    PS_LIST_COLUMN(StoredDoorKey, card_status, "status", "1"),
    PS_LIST_COLUMN(StoredDoorKey, reserved_264, "reserved_264", "0"),
    PS_LIST_COLUMN(StoredDoorKey, schedule_ids, "schedules", ""),
    PS_LIST_COLUMN(StoredDoorKey, code, "code", ""),
    PS_LIST_COLUMN(StoredDoorKey, name, "name", ""),
};

PS_ARRAY_LIST_KIND(kPinKeys, StoredDoorKey, key_id, "private_doorkey", "PIN key", kColumns,
                   nullptr);
PS_ARRAY_LIST_KIND(kIcCards, StoredDoorKey, key_id, "ic_doorkey", "IC card", kColumns, nullptr);

// A text of the key's own bytes, up to its terminator or the end of its field.
std::string Text(const char* field) { return std::string(field, strnlen(field, kDoorKeyTextWidth)); }

bool SetText(DOOR_KEY_T* key, size_t at, const std::string& text) {
  if (text.size() >= kDoorKeyTextWidth || text.find('\0') != std::string::npos) return false;
  memset(key->reserved_4 + at, 0, kDoorKeyTextWidth);
  memcpy(key->reserved_4 + at, text.data(), text.size());
  return true;
}

ListRow ToRow(const DOOR_KEY_T& key) {
  StoredDoorKey stored;
  memcpy(&stored, &key, sizeof(stored));
  size_t ids = sizeof(stored.schedule_ids) / sizeof(int32_t);
  while (ids > 0 && stored.schedule_ids[ids - 1] == 0) --ids;
  std::string schedules;
  for (size_t i = 0; i < ids; ++i)
    schedules += (i ? "," : "") + std::to_string(stored.schedule_ids[i]);
  return {stored.key_id,
          {std::to_string(stored.card_status), std::to_string(stored.reserved_264), schedules,
           Text(stored.code), Text(stored.name)}};
}

DOOR_KEY_T FromRow(const ListKind& kind, const ListRow& row) {
  StoredDoorKey stored;
  memset(&stored, 0, sizeof(stored));
  FillNode(kind, row, &stored);
  DOOR_KEY_T key;
  memcpy(&key, &stored, sizeof(key));
  return key;
}

}  // namespace

const ListKind& DoorKeyList(DoorKeyKind kind) { return kind == DoorKeyKind::Pin ? kPinKeys : kIcCards; }

int AddDoorKey(DoorKeyKind kind, const DOOR_KEY_T* key, std::string* error) {
  if (key == nullptr) {
    if (error != nullptr) *error = "no key was given";
    return -1;
  }
  return AddRow(DoorKeyList(kind), ToRow(*key), error);
}

int SetDoorKey(DoorKeyKind kind, const DOOR_KEY_T* key, std::string* error) {
  if (key == nullptr) {
    if (error != nullptr) *error = "no key was given";
    return -1;
  }
  return SetRow(DoorKeyList(kind), ToRow(*key), error);
}

int RemoveDoorKey(DoorKeyKind kind, int key_id) { return RemoveRow(DoorKeyList(kind), key_id); }

std::vector<DOOR_KEY_T> ListDoorKeys(DoorKeyKind kind) {
  std::vector<DOOR_KEY_T> keys;
  for (const ListRow& row : ListRows(DoorKeyList(kind))) keys.push_back(FromRow(DoorKeyList(kind), row));
  return keys;
}

bool FindDoorKey(DoorKeyKind kind, int key_id, DOOR_KEY_T* key) {
  ListRow row;
  if (!FindRow(DoorKeyList(kind), key_id, &row)) return false;
  if (key != nullptr) *key = FromRow(DoorKeyList(kind), row);
  return true;
}

std::string DoorKeyCode(const DOOR_KEY_T& key) { return Text(key.reserved_4 + kDoorKeyCodeAt); }
std::string DoorKeyName(const DOOR_KEY_T& key) { return Text(key.reserved_4 + kDoorKeyNameAt); }

bool SetDoorKeyCode(DOOR_KEY_T* key, const std::string& code) { return SetText(key, kDoorKeyCodeAt, code); }
bool SetDoorKeyName(DOOR_KEY_T* key, const std::string& name) { return SetText(key, kDoorKeyNameAt, name); }

}  // namespace phonehost

namespace {

void Note(const char* call, const DOOR_KEY_T* key) {
  if (phonehost::JournalOn())
    phonehost::JournalRecord(call, {key != nullptr ? std::to_string(key->key_id) : "null"});
}
void Note(const char* call, int key_id) {
  if (phonehost::JournalOn()) phonehost::JournalRecord(call, {std::to_string(key_id)});
}

}  // namespace

extern "C" {

// 0 on success, -1 for a null key, a key the store cannot keep, an id already held (add) or
// not held (set and delete).
int cfg_add_private_doorkey(DOOR_KEY_T* key) {
  Note("cfg_add_private_doorkey", key);
  return phonehost::AddDoorKey(phonehost::DoorKeyKind::Pin, key, nullptr) == 0 ? 0 : -1;
}

int cfg_set_private_doorkey(DOOR_KEY_T* key) {
  Note("cfg_set_private_doorkey", key);
  return phonehost::SetDoorKey(phonehost::DoorKeyKind::Pin, key, nullptr) == 0 ? 0 : -1;
}

int cfg_del_private_doorkey(int key_id) {
  Note("cfg_del_private_doorkey", key_id);
  return phonehost::RemoveDoorKey(phonehost::DoorKeyKind::Pin, key_id);
}

int cfg_add_ic_doorkey(DOOR_KEY_T* key) {
  Note("cfg_add_ic_doorkey", key);
  return phonehost::AddDoorKey(phonehost::DoorKeyKind::Card, key, nullptr) == 0 ? 0 : -1;
}

int cfg_set_ic_doorkey(DOOR_KEY_T* key) {
  Note("cfg_set_ic_doorkey", key);
  return phonehost::SetDoorKey(phonehost::DoorKeyKind::Card, key, nullptr) == 0 ? 0 : -1;
}

int cfg_del_ic_doorkey(int key_id) {
  Note("cfg_del_ic_doorkey", key_id);
  return phonehost::RemoveDoorKey(phonehost::DoorKeyKind::Card, key_id);
}

}  // extern "C"
