// A store change as JSON fields.
#include "tools/phonesetting/output/ChangeJson.h"

namespace cli {

namespace {

const char* ChangeName(phonehost::StoreChange::Kind kind) {
  switch (kind) {
    case phonehost::StoreChange::Kind::kSet: return "set";
    case phonehost::StoreChange::Kind::kRemoved: return "removed";
    case phonehost::StoreChange::Kind::kSaved: return "saved";
    case phonehost::StoreChange::Kind::kPowerCycle: return "power cycle";
    case phonehost::StoreChange::Kind::kFactoryReset: return "factory reset";
    case phonehost::StoreChange::Kind::kRecordSet: return "record set";
    case phonehost::StoreChange::Kind::kRecordRemoved: return "record removed";
    case phonehost::StoreChange::Kind::kRelay: return "relay";
  }
  // Reached only by a value outside the enumerators above; without a default label, compilers can
  // warn when a new kind has no name.
  return "";
}

}  // namespace

void AddChangeFields(const phonehost::StoreChange& change, JsonObject* into) {
  using Kind = phonehost::StoreChange::Kind;
  // Written for every kind; a power cycle or factory reset adds nothing more.
  into->Text("change", ChangeName(change.kind));
  if (change.kind == Kind::kSet || change.kind == Kind::kRemoved || change.kind == Kind::kSaved)
    into->Int("section", change.section);
  if (change.kind == Kind::kSet || change.kind == Kind::kRemoved) into->Int("item", change.item);
  if (change.kind == Kind::kSet) {
    into->Text("value", change.value);
    // Present only when true, so readers must take its absence as false.
    if (change.truncated) into->Bool("truncated", true);
  }
  if (change.kind == Kind::kRecordSet || change.kind == Kind::kRecordRemoved) {
    // Record changes carry the record kind in value and the key in section, so the tests above
    // must leave these kinds out.
    into->Text("kind", change.value);
    into->Int("key", change.section);
  }
  if (change.kind == Kind::kRelay) {
    // A relay change reuses the item fields: section 2 with item 1 gives "relay":2,"level":1.
    into->Int("relay", change.section);
    into->Int("level", change.item);
  }
}

}  // namespace cli
