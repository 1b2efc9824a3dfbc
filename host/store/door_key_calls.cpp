// The store's door key calls (platform/store_lists.h). The journal names the key by its id
// only: a key's own bytes hold its PIN or card number.
#include <string>

#include "host/doorkeys.h"
#include "host/journal.h"
#include "platform/store_lists.h"

namespace {

using phonehost::DoorKeyKind;

// Takes a null key and notes it as "null", so the call can be journalled before anything has
// checked the pointer.
void Note(const char* call, const DOOR_KEY_T* key) {
  if (phonehost::JournalOn())
    phonehost::JournalRecord(call, {key != nullptr ? std::to_string(key->key_id) : "null"});
}

void Note(const char* call, int key_id) {
  if (phonehost::JournalOn()) phonehost::JournalRecord(call, {std::to_string(key_id)});
}

// Folds each nonzero outcome of a put into -1, so a put that answers 2 reaches the C caller as -1.
int Result(int put) { return put == 0 ? 0 : -1; }

}  // namespace

extern "C" {

// Notes the call before the key table is touched, so a refused add still shows in the journal. The
// four add and set calls differ just in the DoorKeyKind and the function they forward to.
int cfg_add_private_doorkey(DOOR_KEY_T* key) {
  Note("cfg_add_private_doorkey", key);
  return Result(phonehost::AddDoorKey(DoorKeyKind::Pin, key, nullptr));
}

int cfg_set_private_doorkey(DOOR_KEY_T* key) {
  Note("cfg_set_private_doorkey", key);
  return Result(phonehost::SetDoorKey(DoorKeyKind::Pin, key, nullptr));
}

int cfg_del_private_doorkey(int key_id) {
  Note("cfg_del_private_doorkey", key_id);
  // The removal's own result goes back unchanged, without passing through Result().
  return phonehost::RemoveDoorKey(DoorKeyKind::Pin, key_id);
}

int cfg_add_ic_doorkey(DOOR_KEY_T* key) {
  Note("cfg_add_ic_doorkey", key);
  return Result(phonehost::AddDoorKey(DoorKeyKind::Card, key, nullptr));
}

int cfg_set_ic_doorkey(DOOR_KEY_T* key) {
  Note("cfg_set_ic_doorkey", key);
  return Result(phonehost::SetDoorKey(DoorKeyKind::Card, key, nullptr));
}

int cfg_del_ic_doorkey(int key_id) {
  Note("cfg_del_ic_doorkey", key_id);
  return phonehost::RemoveDoorKey(DoorKeyKind::Card, key_id);
}

}  // extern "C"
