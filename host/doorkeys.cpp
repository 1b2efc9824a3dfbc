// Door keys in the store's records ("private_doorkey", "ic_doorkey"), one row per key keyed
// by key_id: "card_status <tab> word at 264 <tab> schedule ids <tab> hex of the 256 bytes".
// Trailing zero ids and bytes are left out of the row and come back as zeros.
#include "host/doorkeys.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "host/phonehost.h"
#include "platform/runtime.h"

namespace phonehost {
namespace {

// Turns whole DOOR_KEY_T records into text rows of the record store and back. Adding and setting
// meet in Put, which checks whether the id is held and then writes the row made by Encode; listing
// and finding read rows through Decode, and log one that does not parse. The code and name setters
// change only the caller's copy, which reaches the store through AddDoorKey or SetDoorKey. No
// state is kept here between calls.
constexpr size_t kScheduleIds = sizeof(DOOR_KEY_T::schedule_ids) / sizeof(int32_t);
constexpr size_t kOwnBytes = sizeof(DOOR_KEY_T::reserved_4);

const char* KindName(DoorKeyKind kind) {
  return kind == DoorKeyKind::Pin ? "private_doorkey" : "ic_doorkey";
}
const char* KeyWord(DoorKeyKind kind) { return kind == DoorKeyKind::Pin ? "PIN key" : "IC card"; }

// A text with n separators gives n + 1 parts, empty ones included: "5\t0\t\t" gives "5", "0", ""
// and "". Decode's count of four relies on this, since a key without schedule ids or bytes ends in
// empty fields.
std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  size_t begin = 0;
  while (true) {
    const size_t at = text.find(separator, begin);
    parts.push_back(text.substr(begin, at == std::string::npos ? std::string::npos : at - begin));
    if (at == std::string::npos) return parts;
    begin = at + 1;
  }
}

bool ParseInt32(const std::string& word, int32_t* value) {
  if (word.empty()) return false;
  // strtoll sets errno on overflow but does not clear it on success, so a value left from an
  // earlier call would reject a good number.
  errno = 0;
  char* end = nullptr;
  const long long parsed = std::strtoll(word.c_str(), &end, 10);
  if (errno != 0 || *end != '\0' || parsed < INT32_MIN || parsed > INT32_MAX) return false;
  *value = static_cast<int32_t>(parsed);
  return true;
}

// Lower case only, the form Encode writes; an upper-case digit gives -1 and Decode refuses the
// row.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::string Encode(const DOOR_KEY_T& key) {
  std::string row = std::to_string(key.card_status) + "\t" + std::to_string(key.reserved_264) + "\t";
  // Only zeros at the end are dropped: 3, 0, 7 followed by zeros becomes "3,0,7", so the remaining
  // ids keep their positions.
  size_t ids = kScheduleIds;
  while (ids > 0 && key.schedule_ids[ids - 1] == 0) --ids;
  for (size_t i = 0; i < ids; ++i) row += (i ? "," : "") + std::to_string(key.schedule_ids[i]);
  row += "\t";
  size_t bytes = kOwnBytes;
  while (bytes > 0 && key.reserved_4[bytes - 1] == '\0') --bytes;
  static const char kHex[] = "0123456789abcdef";
  for (size_t i = 0; i < bytes; ++i) {
    // char may be signed; without the cast a byte of 128 or more could give a negative index into
    // kHex. 0xab is written as "ab".
    const unsigned char byte = static_cast<unsigned char>(key.reserved_4[i]);
    row += kHex[byte >> 4];
    row += kHex[byte & 15];
  }
  return row;
}

bool Decode(int id, const std::string& row, DOOR_KEY_T* key) {
  const std::vector<std::string> fields = Split(row, '\t');
  if (fields.size() != 4) return false;
  // Filled aside and copied out only at the end, so a refused row leaves *key untouched.
  DOOR_KEY_T decoded;
  std::memset(&decoded, 0, sizeof(decoded));
  decoded.key_id = id;
  if (!ParseInt32(fields[0], &decoded.card_status) || !ParseInt32(fields[1], &decoded.reserved_264))
    return false;
  // Split would turn an empty field into one empty word, which ParseInt32 refuses, so a key with
  // no ids needs this check.
  if (!fields[2].empty()) {
    const std::vector<std::string> ids = Split(fields[2], ',');
    if (ids.size() > kScheduleIds) return false;
    for (size_t i = 0; i < ids.size(); ++i)
      if (!ParseInt32(ids[i], &decoded.schedule_ids[i])) return false;
  }
  const std::string& hex = fields[3];
  // Keeps the pairs whole and i / 2 below inside reserved_4.
  if (hex.size() % 2 != 0 || hex.size() > 2 * kOwnBytes) return false;
  for (size_t i = 0; i < hex.size(); i += 2) {
    const int high = HexDigit(hex[i]), low = HexDigit(hex[i + 1]);
    if (high < 0 || low < 0) return false;
    decoded.reserved_4[i / 2] = static_cast<char>(high * 16 + low);
  }
  *key = decoded;
  return true;
}

bool Holds(DoorKeyKind kind, int id) {
  for (const auto& record : ListRecords(KindName(kind)))
    if (record.first == id) return true;
  return false;
}

int Put(DoorKeyKind kind, const DOOR_KEY_T* key, bool replacing, std::string* error) {
  if (key == nullptr) {
    if (error != nullptr) *error = "no key was given";
    return -1;
  }
  const std::string id = std::to_string(key->key_id);
  // Add needs the id absent and set needs it present; one comparison covers both. Holds looks only
  // at ids, so a row that Decode refuses still counts as held: set can replace it, while add is
  // turned away.
  if (Holds(kind, key->key_id) != replacing) {
    if (error != nullptr)
      *error = std::string(KeyWord(kind)) + " " + id +
               (replacing ? " does not exist; add it first" : " exists already; set or delete it");
    return -2;
  }
  if (PutRecord(KindName(kind), key->key_id, Encode(*key)) != 0) {
    if (error != nullptr) *error = std::string("the store did not keep ") + KeyWord(kind) + " " + id;
    return -2;
  }
  return 0;
}

// Reads at most 127 bytes, so a code field without a terminator does not run on into the name.
std::string TextAt(const DOOR_KEY_T& key, size_t at) {
  const char* text = key.reserved_4 + at;
  return std::string(text, strnlen(text, kDoorKeyTextWidth - 1));
}

bool SetTextAt(DOOR_KEY_T* key, size_t at, const std::string& text) {
  if (text.size() >= kDoorKeyTextWidth || text.find('\0') != std::string::npos) return false;
  // Clearing the whole field first supplies the terminator and wipes the tail of a longer old
  // text, which would otherwise be stored with the key.
  std::memset(key->reserved_4 + at, 0, kDoorKeyTextWidth);
  std::memcpy(key->reserved_4 + at, text.data(), text.size());
  return true;
}

}  // namespace

static_assert(kDoorKeyNameAt + kDoorKeyTextWidth <= kOwnBytes, "code and name fit the key's own bytes");

int AddDoorKey(DoorKeyKind kind, const DOOR_KEY_T* key, std::string* error) {
  return Put(kind, key, false, error);
}

int SetDoorKey(DoorKeyKind kind, const DOOR_KEY_T* key, std::string* error) {
  return Put(kind, key, true, error);
}

int RemoveDoorKey(DoorKeyKind kind, int key_id) {
  if (!Holds(kind, key_id)) return -1;
  return DeleteRecord(KindName(kind), key_id) == 0 ? 0 : -1;
}

std::vector<DOOR_KEY_T> ListDoorKeys(DoorKeyKind kind) {
  std::vector<DOOR_KEY_T> keys;
  for (const auto& record : ListRecords(KindName(kind))) {  // sorted by key
    DOOR_KEY_T key;
    if (Decode(record.first, record.second, &key)) {
      keys.push_back(key);
    } else {
      rl_log_err("ListDoorKeys: record %d does not read as a %s.", record.first, KeyWord(kind));
    }
  }
  return keys;
}

bool FindDoorKey(DoorKeyKind kind, int key_id, DOOR_KEY_T* key) {
  for (const auto& record : ListRecords(KindName(kind))) {
    if (record.first != key_id) continue;
    DOOR_KEY_T found;
    if (!Decode(record.first, record.second, &found)) {
      rl_log_err("FindDoorKey: record %d does not read as a %s.", record.first, KeyWord(kind));
      return false;
    }
    // A null key makes this a plain test for a readable key with that id.
    if (key != nullptr) *key = found;
    return true;
  }
  return false;
}

std::string DoorKeyCode(const DOOR_KEY_T& key) { return TextAt(key, kDoorKeyCodeAt); }
std::string DoorKeyName(const DOOR_KEY_T& key) { return TextAt(key, kDoorKeyNameAt); }
bool SetDoorKeyCode(DOOR_KEY_T* key, const std::string& code) {
  return SetTextAt(key, kDoorKeyCodeAt, code);
}
bool SetDoorKeyName(DOOR_KEY_T* key, const std::string& name) {
  return SetTextAt(key, kDoorKeyNameAt, name);
}

}  // namespace phonehost
