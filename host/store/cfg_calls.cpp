// The configuration store's platform calls (platform/store.h): live value, else factory
// default, else the caller's default; each call leaves one journal entry when it is on.
#include <string.h>

#include <string>
#include <vector>

#include "host/bus.h"
#include "host/journal.h"
#include "host/runtime/internal.h"
#include "host/store/active_store.h"
#include "host/store/failures.h"
#include "host/store/item_key.h"
#include "platform/store.h"

namespace phonehost {
namespace store {
namespace {

// The result length comes from FormatInt, so the text needs no terminator. The longest int,
// "-2147483648", takes 11 characters and fits the 12-byte buffer.
std::string Dec(int value) {
  char text[12];
  return std::string(text, FormatInt(value, text));
}
// Building a std::string or string_view from a null pointer is undefined, so null text from a
// caller is turned into "" before it gets that far.
const char* TextOrEmpty(const char* text) { return text != nullptr ? text : ""; }

// Returns -1 only for an unusable buffer; a value cut short still counts as success. With "abcdef"
// stored and size 4, Read leaves "abc", returns 6, and the result is 0.
int GetString(int section, int item, char* buffer, int size, const char* def) {
  ActiveStore& store = Current();
  if (buffer == nullptr || size <= 0) return -1;
  // A stored empty value has length 0 and counts as found. Both negative results, no value and a
  // failed read, go on to the defaults.
  if (store.backend->Read(section, item, buffer, static_cast<size_t>(size)) >= 0) return 0;
  const std::string* factory = store.defaults.Find(section, item);
  CopyBounded(factory != nullptr ? std::string_view(*factory) : TextOrEmpty(def), buffer,
              static_cast<size_t>(size));
  return 0;
}

// Every change of the live area passes here, so watchers of any process see it.
int SetValue(int section, int item, std::string_view value) {
  ActiveStore& store = Current();
  const int rc = store.backend->Set(section, item, value);
  // Told of successes as well as failures, because SaveSection refuses a section while one of its
  // items is marked as failed.
  store.failed_sets.Changed(section, item, rc != 0);
  if (rc == 0)
    PostStoreChange({StoreChange::Kind::kSet, section, item, std::string(value), false});
  return rc;
}

// A null value is stored as an empty string; it does not remove the item, so the factory default
// stays hidden.
int SetString(int section, int item, const char* value) {
  return SetValue(section, item, TextOrEmpty(value));
}

int SaveSection(int section) {
  ActiveStore& store = Current();
  // A setter goes on after a failed set: saving now would keep the record half written.
  int item;
  if (store.failed_sets.Find(section, &item)) {
    const std::string problem = "section " + Dec(section) + " not saved: setting item " +
                                Dec(item) + " failed since its last save; set it again, or " +
                                "revert section " + Dec(section);
    HostLogError("store: %s", problem.c_str());
    NoteFailure(problem);
    // Returns before the backend is touched, so the saved area keeps its last complete state.
    return -1;
  }
  const int rc = store.backend->Save(section);
  // Announced only after the save succeeded; the event covers the whole section, hence item 0 and
  // no value.
  if (rc == 0) PostStoreChange({StoreChange::Kind::kSaved, section, 0, "", false});
  return rc;
}

void JournalGet(const char* call, int section, int item, int size, const char* def) {
  JournalRecord(call, {Dec(section), Dec(item), Dec(size), TextOrEmpty(def)});
}
void JournalSet(const char* call, int section, int item, const char* value) {
  JournalRecord(call, {Dec(section), Dec(item), TextOrEmpty(value)});
}

}  // namespace
}  // namespace store
}  // namespace phonehost

using namespace phonehost::store;

extern "C" {

int cfg_get_int(int section, int item, int def) {
  if (phonehost::JournalOn())
    phonehost::JournalRecord("cfg_get_int", {Dec(section), Dec(item), Dec(def)});
  ActiveStore& store = Current();
  int value = def;
  int found = store.backend->ReadInt(section, item, &value);
  // Live text that is not a whole integer gives the caller's default and skips the factory one:
  // live "12ab", factory "7" and def 5 give 5. Only a missing value or a failed read goes on to
  // the factory default.
  if (found >= 0) return found == 1 ? value : def;
  const std::string* factory = store.defaults.Find(section, item);
  if (factory != nullptr && ParseWholeInt(*factory, &value)) return value;
  return def;
}

int cfg_get_string(int section, int item, char* buf, int size, const char* def) {
  if (phonehost::JournalOn()) JournalGet("cfg_get_string", section, item, size, def);
  return GetString(section, item, buf, size, def);
}

int cfg_set_int(int section, int item, int value) {
  if (phonehost::JournalOn())
    phonehost::JournalRecord("cfg_set_int", {Dec(section), Dec(item), Dec(value)});
  char text[12];
  // Stored as decimal text, so 42 reads back as "42" through the string getters. The view points
  // into this stack buffer and is valid only during the call.
  return SetValue(section, item, std::string_view(text, FormatInt(value, text)));
}

int cfg_set_string(int section, int item, const char* value) {
  if (phonehost::JournalOn()) JournalSet("cfg_set_string", section, item, value);
  return SetString(section, item, value);
}

int cfg_save(int section) {
  if (phonehost::JournalOn()) phonehost::JournalRecord("cfg_save", {Dec(section)});
  return SaveSection(section);
}

// Saves are already durable at once; forcing one does the same work.
int cfg_force_save(int section) {
  if (phonehost::JournalOn()) phonehost::JournalRecord("cfg_force_save", {Dec(section)});
  // The failed-set check applies here too: forcing does not write out a half-set section.
  return SaveSection(section);
}

int cfg_reset_to_factory(void) {
  if (phonehost::JournalOn()) phonehost::JournalRecord("cfg_reset_to_factory", {});
  ActiveStore& store = Current();
  const int rc = store.backend->Clear();
  // Marks are dropped only once Clear has succeeded; after a failure they stay and go on blocking
  // saves.
  if (rc == 0) store.failed_sets.Forget(-1);
  if (rc == 0) phonehost::PostStoreChange({phonehost::StoreChange::Kind::kFactoryReset, 0, 0, "", false});
  return rc;
}

// Shares GetString, and so the same sections and items, with cfg_get_string; only the journal
// entry's name differs.
int network_get_string(int section, int item, char* buf, int size, const char* def) {
  if (phonehost::JournalOn()) JournalGet("network_get_string", section, item, size, def);
  return GetString(section, item, buf, size, def);
}

int network_set_string(int section, int item, const char* value) {
  if (phonehost::JournalOn()) JournalSet("network_set_string", section, item, value);
  return SetString(section, item, value);
}

int setting_get_string(int section, int item, char* buf, int size, const char* def) {
  if (phonehost::JournalOn()) JournalGet("setting_get_string", section, item, size, def);
  return GetString(section, item, buf, size, def);
}

// Goes through SetValue like the other setters, so a failure here also blocks cfg_save of that
// section.
int setting_set_string(int section, int item, const char* value) {
  if (phonehost::JournalOn()) JournalSet("setting_set_string", section, item, value);
  return SetString(section, item, value);
}

}  // extern "C"
