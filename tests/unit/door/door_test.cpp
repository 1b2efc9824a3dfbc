// Door bindings: every record's items, defaults and limits against the journal, the setters'
// order and tail, the null checks, the device number completion and the door keys.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "host/doorkeys.h"
#include "platform/store.h"
#include "settings/DoorSetting.h"
#include "tests/support/HostFixture.h"

namespace {

using DoorTest = HostTest;

// Calls the shared CDoorSetting object and checks, mostly through the journal, which store calls
// an operation makes and what lands in the caller's record. A table describes the fields of the
// setting records, and the table-driven tests walk it with plain byte buffers, so one loop serves
// different record types. Where a loop fills the store, it is reset at each step so that no value
// carries over, and the journal is enabled again after the reset if calls are to be compared. Door
// keys take another path: they are handed over as whole DOOR_KEY_T records and looked up again
// through the host.
CDoorSetting* door() { return CDoorSetting::GetInstance(); }

// One bound field: where it sits in its record and the store call that reads it.
struct Field {
  const char* name;
  // In bytes from the start of the record, because the tests handle records as raw bytes.
  size_t offset;
  size_t width;     // 4 for an int
  bool text;
  int section;
  int item;
  const char* family;  // of the text calls; ints always go through cfg_
  int def_int;
  // Serves twice: as the default expected in the journal line and as the text expected back from
  // an empty store.
  const char* def_text;
  // The size handed to the store, terminator included. It is held apart from width so that the
  // journal check and the truncation test each use their own number.
  int limit;           // texts only
};

// The field's own name becomes the label that set_order refers to, so renaming a member means
// changing that list too. The section is 51 throughout, and the members used only for texts get
// neutral values.
#define INT_FIELD(Record, field, item, def) \
  {#field, offsetof(Record, field), 4, false, 51, item, "cfg", def, "", 0}
// The width follows the member's array through sizeof, while the limit is written by hand as the
// number expected in the call.
#define TEXT_FIELD(Record, field, item, def, limit) \
  {#field, offsetof(Record, field), sizeof(Record::field), true, 51, item, "cfg", 0, def, limit}

// A record operation pair: fields in the getter's order, the setter's order by field name.
struct RecordCase {
  const char* name;
  size_t size;
  // Takes void* so that a loop can pass a byte buffer for any record type. The lambda casts it
  // back, so the buffer must be at least size bytes long.
  std::function<int(void*)> get;
  std::function<int(void*)> set;  // empty when there is no setter
  std::vector<Field> fields;
  // May leave fields out, as TAVO does with text_466, and may differ from the getter's order, as
  // the passwords do by writing password_3 before password_2.
  std::vector<std::string> set_order;
};

// Built once on the first call and kept for the whole run, so references to its rows stay valid.
// The order of fields in a row is part of what is tested: door input reads 358, 371, 384, 396 and
// 408 before 360, and sorting the row by number would make the comparison of calls fail.
const std::vector<RecordCase>& Records() {
  static const std::vector<RecordCase> records = {
      {"event action", sizeof(DOORSETTING_EVENT_ACTION),
       [](void* r) { return door()->GetDoorAction(static_cast<DOORSETTING_EVENT_ACTION*>(r)); },
       nullptr,
       {INT_FIELD(DOORSETTING_EVENT_ACTION, value_486, 486, 0),
        INT_FIELD(DOORSETTING_EVENT_ACTION, value_487, 487, 0)},
       {}},
      {"door input", sizeof(DOORSETTING_DOOR_INPUT),
       [](void* r) { return door()->GetInputSetting(static_cast<DOORSETTING_DOOR_INPUT*>(r)); },
       nullptr,
       {INT_FIELD(DOORSETTING_DOOR_INPUT, value_358, 358, 0),
        INT_FIELD(DOORSETTING_DOOR_INPUT, value_371, 371, 0),
        INT_FIELD(DOORSETTING_DOOR_INPUT, value_384, 384, 0),
        INT_FIELD(DOORSETTING_DOOR_INPUT, value_396, 396, 0),
        INT_FIELD(DOORSETTING_DOOR_INPUT, value_408, 408, 0),
        INT_FIELD(DOORSETTING_DOOR_INPUT, value_360, 360, 0),
        INT_FIELD(DOORSETTING_DOOR_INPUT, value_373, 373, 0),
        INT_FIELD(DOORSETTING_DOOR_INPUT, value_386, 386, 0),
        INT_FIELD(DOORSETTING_DOOR_INPUT, value_398, 398, 0),
        INT_FIELD(DOORSETTING_DOOR_INPUT, value_410, 410, 0)},
       {}},
      {"door action", sizeof(DOORSETTING_DOOR_ACTION),
       [](void* r) { return door()->GetInputAction(static_cast<DOORSETTING_DOOR_ACTION*>(r)); },
       nullptr,
       {INT_FIELD(DOORSETTING_DOOR_ACTION, value_366, 366, 0),
        INT_FIELD(DOORSETTING_DOOR_ACTION, value_368, 368, 0),
        INT_FIELD(DOORSETTING_DOOR_ACTION, value_369, 369, 0),
        INT_FIELD(DOORSETTING_DOOR_ACTION, value_367, 367, 0),
        INT_FIELD(DOORSETTING_DOOR_ACTION, value_362, 362, 0),
        INT_FIELD(DOORSETTING_DOOR_ACTION, value_379, 379, 0),
        INT_FIELD(DOORSETTING_DOOR_ACTION, value_381, 381, 0),
        INT_FIELD(DOORSETTING_DOOR_ACTION, value_382, 382, 0),
        INT_FIELD(DOORSETTING_DOOR_ACTION, value_380, 380, 0),
        INT_FIELD(DOORSETTING_DOOR_ACTION, value_375, 375, 0),
        INT_FIELD(DOORSETTING_DOOR_ACTION, value_392, 392, 0),
        INT_FIELD(DOORSETTING_DOOR_ACTION, value_394, 394, 0),
        INT_FIELD(DOORSETTING_DOOR_ACTION, value_395, 395, 0),
        INT_FIELD(DOORSETTING_DOOR_ACTION, value_393, 393, 0),
        INT_FIELD(DOORSETTING_DOOR_ACTION, value_388, 388, 0),
        TEXT_FIELD(DOORSETTING_DOOR_ACTION, text_272, 272, "", 64),
        TEXT_FIELD(DOORSETTING_DOOR_ACTION, text_273, 273, "", 64)},
       {}},
      {"network event", sizeof(DOORSETTING_DOOR_NETWORK_EVENT),
       [](void* r) {
         return door()->GetRelayNetworkEvent(static_cast<DOORSETTING_DOOR_NETWORK_EVENT*>(r));
       },
       nullptr,
       {INT_FIELD(DOORSETTING_DOOR_NETWORK_EVENT, value_336, 336, 0),
        INT_FIELD(DOORSETTING_DOOR_NETWORK_EVENT, value_330, 330, 0),
        INT_FIELD(DOORSETTING_DOOR_NETWORK_EVENT, value_331, 331, 0),
        INT_FIELD(DOORSETTING_DOOR_NETWORK_EVENT, value_332, 332, 0)},
       {}},
      {"SIP event", sizeof(DOORSETTING_DOOR_SIP_EVENT),
       [](void* r) { return door()->GetRelaySIPEvent(static_cast<DOORSETTING_DOOR_SIP_EVENT*>(r)); },
       nullptr,
       {INT_FIELD(DOORSETTING_DOOR_SIP_EVENT, value_337, 337, 0),
        INT_FIELD(DOORSETTING_DOOR_SIP_EVENT, value_333, 333, 0),
        INT_FIELD(DOORSETTING_DOOR_SIP_EVENT, value_334, 334, 0),
        INT_FIELD(DOORSETTING_DOOR_SIP_EVENT, value_335, 335, 0)},
       {}},
      {"card action", sizeof(DOORSETTING_DOOR_CARD),
       [](void* r) { return door()->GetCardAction(static_cast<DOORSETTING_DOOR_CARD*>(r)); },
       nullptr,
       {INT_FIELD(DOORSETTING_DOOR_CARD, value_437, 437, 0),
        INT_FIELD(DOORSETTING_DOOR_CARD, value_436, 436, 0),
        INT_FIELD(DOORSETTING_DOOR_CARD, value_438, 438, 0),
        TEXT_FIELD(DOORSETTING_DOOR_CARD, text_439, 439, "", 512)},
       {}},
      {"cloud upload", sizeof(DOORSETTING_CLOUD_UPLOAD),
       [](void* r) { return door()->GetCloudUpload(static_cast<DOORSETTING_CLOUD_UPLOAD*>(r)); },
       nullptr,
       {TEXT_FIELD(DOORSETTING_CLOUD_UPLOAD, text_506, 506, "", 128),
        TEXT_FIELD(DOORSETTING_CLOUD_UPLOAD, text_507, 507, "", 64),
        TEXT_FIELD(DOORSETTING_CLOUD_UPLOAD, text_508, 508, "", 64)},
       {}},
      {"heat", sizeof(DOORSETTING_HEAT),
       [](void* r) { return door()->GetDoorHeatData(static_cast<DOORSETTING_HEAT*>(r)); },
       nullptr,
       {INT_FIELD(DOORSETTING_HEAT, value_430, 430, 0),
        INT_FIELD(DOORSETTING_HEAT, value_431, 431, 30),
        INT_FIELD(DOORSETTING_HEAT, value_432, 432, 0),
        INT_FIELD(DOORSETTING_HEAT, value_433, 433, 100),
        INT_FIELD(DOORSETTING_HEAT, value_434, 434, 1)},
       {}},
      {"RTSP", sizeof(DOORSETTING_RTSP_T),
       [](void* r) { return door()->GetRtspServer(static_cast<DOORSETTING_RTSP_T*>(r)); },
       [](void* r) { return door()->SetRtspServer(static_cast<DOORSETTING_RTSP_T*>(r)); },
       {INT_FIELD(DOORSETTING_RTSP_T, value_47, 47, 0)},
       {"value_47"}},
      {"web relay", sizeof(DOORSETTING_WEBRELAY),
       [](void* r) { return door()->GetWebRelay(static_cast<DOORSETTING_WEBRELAY*>(r)); },
       [](void* r) { return door()->SetWebRelay(static_cast<DOORSETTING_WEBRELAY*>(r)); },
       {INT_FIELD(DOORSETTING_WEBRELAY, value_90, 90, 0),
        TEXT_FIELD(DOORSETTING_WEBRELAY, text_91, 91, "", 64),
        TEXT_FIELD(DOORSETTING_WEBRELAY, text_92, 92, "", 64),
        TEXT_FIELD(DOORSETTING_WEBRELAY, text_93, 93, "", 64)},
       {"value_90", "text_91", "text_92", "text_93"}},
      {"TAVO", sizeof(DOORSETTING_TAVO),
       [](void* r) { return door()->GetTavoDeviceData(static_cast<DOORSETTING_TAVO*>(r)); },
       [](void* r) { return door()->SetTavoDeviceData(static_cast<DOORSETTING_TAVO*>(r)); },
       {TEXT_FIELD(DOORSETTING_TAVO, text_463, 463, "1.1.1.1.1", 64),
        INT_FIELD(DOORSETTING_TAVO, value_464, 464, 1),
        INT_FIELD(DOORSETTING_TAVO, value_462, 462, 0),
        TEXT_FIELD(DOORSETTING_TAVO, text_466, 466, "", 512)},
       {"text_463", "value_462", "value_464"}},
      // The password defaults come from the store's factory table, not from the call.
      {"passwords", sizeof(DOORSETTING_PASSWORD),
       [](void* r) { return door()->GetDoorPassword(static_cast<DOORSETTING_PASSWORD*>(r)); },
       [](void* r) { return door()->SetDoorPassword(static_cast<DOORSETTING_PASSWORD*>(r)); },
       {INT_FIELD(DOORSETTING_PASSWORD, value_35, 35, 1),
        INT_FIELD(DOORSETTING_PASSWORD, value_40, 40, 0),
        TEXT_FIELD(DOORSETTING_PASSWORD, password_1, 36, "", 64),
        TEXT_FIELD(DOORSETTING_PASSWORD, password_2, 37, "", 64),
        TEXT_FIELD(DOORSETTING_PASSWORD, password_3, 38, "", 64),
        TEXT_FIELD(DOORSETTING_PASSWORD, password_4, 39, "", 64)},
       {"value_35", "value_40", "password_1", "password_3", "password_2", "password_4"}},
  };
  return records;
}

// Copies the bytes instead of casting the pointer, which keeps the read valid whatever the
// alignment or the type of the underlying storage.
int32_t IntAt(const std::vector<unsigned char>& record, size_t offset) {
  int32_t value;
  memcpy(&value, record.data() + offset, sizeof(value));
  return value;
}
void PutInt(std::vector<unsigned char>& record, size_t offset, int32_t value) {
  memcpy(record.data() + offset, &value, sizeof(value));
}
// strnlen stops at the field's width, so a text without a terminator does not run on into the next
// field.
std::string TextAt(const std::vector<unsigned char>& record, const Field& field) {
  const char* text = reinterpret_cast<const char*>(record.data() + field.offset);
  return std::string(text, strnlen(text, field.width));
}
// Clears the whole field first, which supplies the terminator and removes the old text. The text
// must be shorter than the field, since its own length decides how much is copied.
void PutText(std::vector<unsigned char>& record, const Field& field, const std::string& text) {
  memset(record.data() + field.offset, 0, field.width);
  memcpy(record.data() + field.offset, text.data(), text.size());
}

// Builds the journal line expected for reading one field. value_431 with default 30 gives
// "cfg_get_int(51, 431, 30)", and text_91 with limit 64 and an empty default gives
// "cfg_get_string(51, 91, 64, )", where the space before the bracket stays.
std::string GetCall(const Field& f) {
  if (!f.text)
    return "cfg_get_int(" + std::to_string(f.section) + ", " + std::to_string(f.item) + ", " +
           std::to_string(f.def_int) + ")";
  return std::string(f.family) + "_get_string(" + std::to_string(f.section) + ", " +
         std::to_string(f.item) + ", " + std::to_string(f.limit) + ", " + f.def_text + ")";
}

// A value per field that no other field of the record shares.
std::string TextValue(const Field& f) { return "t" + std::to_string(f.item); }
// Starting at 1000 keeps the values away from the defaults in the table, the largest of which is
// 100, so a stored value cannot be mistaken for a default.
int32_t IntValue(const Field& f) { return 1000 + f.item; }

// An unknown name is reported as a failure, and the first field is returned so that the caller
// still has a valid reference to go on with. The record must have at least one field.
const Field& FieldNamed(const RecordCase& record, const std::string& name) {
  for (const Field& f : record.fields)
    if (name == f.name) return f;
  ADD_FAILURE() << record.name << " has no field " << name;
  return record.fields.front();
}

TEST_F(DoorTest, EveryGetterReadsItsItemsInOrderWithTheirDefaultsAndLimits) {
  for (const RecordCase& record : Records()) {
    SCOPED_TRACE(record.name);
    // Filled with a byte that matches no default, so a field the getter leaves alone shows up as a
    // difference instead of passing as 0 or empty.
    std::vector<unsigned char> data(record.size, 0x5a);
    // Keeps the calls of the record before out of this comparison.
    phonehost::ClearJournal();
    ASSERT_EQ(record.get(data.data()), 0);
    std::vector<std::string> expected;
    for (const Field& f : record.fields) expected.push_back(GetCall(f));
    // Compares the whole list, so an extra, missing or swapped read fails as well as a wrong
    // default or limit.
    EXPECT_EQ(Calls(), expected);
    // The store is empty (and the fixture has no factory table): every field its default.
    for (const Field& f : record.fields) {
      if (f.text) {
        EXPECT_EQ(TextAt(data, f), f.def_text) << f.name;
      } else {
        EXPECT_EQ(IntAt(data, f.offset), f.def_int) << f.name;
      }
    }
  }
}

TEST_F(DoorTest, EveryFieldReadsItsOwnItem) {
  for (const RecordCase& record : Records()) {
    SCOPED_TRACE(record.name);
    // Without the reset, items of earlier records would still be in the store.
    phonehost::ResetForTest();
    // Each item gets a value made from its own number, so a field bound to the item of another
    // field comes back with the wrong number.
    for (const Field& f : record.fields) {
      if (f.text) {
        cfg_set_string(f.section, f.item, TextValue(f).c_str());
      } else {
        cfg_set_int(f.section, f.item, IntValue(f));
      }
    }
    std::vector<unsigned char> data(record.size, 0);
    ASSERT_EQ(record.get(data.data()), 0);
    for (const Field& f : record.fields) {
      if (f.text) {
        EXPECT_EQ(TextAt(data, f), TextValue(f)) << f.name;
      } else {
        EXPECT_EQ(IntAt(data, f.offset), IntValue(f)) << f.name;
      }
    }
  }
}

TEST_F(DoorTest, TextsAreReadWithTheirWholeWidthAndComeBackTerminated) {
  for (const RecordCase& record : Records()) {
    for (const Field& f : record.fields) {
      if (!f.text) continue;
      SCOPED_TRACE(std::string(record.name) + " " + f.name);
      phonehost::ResetForTest();
      // Twenty characters more than the field can hold, so the read has to cut the text.
      cfg_set_string(f.section, f.item, std::string(f.width + 20, 'w').c_str());
      // With no zero byte in the buffer beforehand, the terminator checked below must come from
      // the read itself.
      std::vector<unsigned char> data(record.size, 0x5a);
      ASSERT_EQ(record.get(data.data()), 0);
      // One byte goes to the terminator: a field of 64 bytes keeps 63 characters. A limit smaller
      // than the field would return fewer and fail here.
      EXPECT_EQ(TextAt(data, f), std::string(f.width - 1, 'w'));
      EXPECT_EQ(data[f.offset + f.width - 1], '\0');
    }
  }
}

TEST_F(DoorTest, SettersWriteInTheirOrderThenSaveSectionFiftyOneOnceWithoutABroadcast) {
  for (const RecordCase& record : Records()) {
    // An empty function marks a record that can only be read.
    if (!record.set) continue;
    SCOPED_TRACE(record.name);
    phonehost::ResetForTest();
    // The record is filled in memory and not through the store, so the journal holds only the
    // setter's calls when they are compared.
    phonehost::EnableJournal(true);
    std::vector<unsigned char> data(record.size, 0);
    for (const Field& f : record.fields) {
      if (f.text) {
        PutText(data, f, TextValue(f));
      } else {
        PutInt(data, f.offset, IntValue(f));
      }
    }
    ASSERT_EQ(record.set(data.data()), 0);
    std::vector<std::string> expected;
    // Follows the setter's order and not the order of the fields, which belongs to the getter.
    for (const std::string& name : record.set_order) {
      const Field& f = FieldNamed(record, name);
      expected.push_back(f.text ? "cfg_set_string(51, " + std::to_string(f.item) + ", " +
                                      TextValue(f) + ")"
                                : "cfg_set_int(51, " + std::to_string(f.item) + ", " +
                                      std::to_string(IntValue(f)) + ")");
    }
    // The save is expected once and last. As the whole list is compared, a second save or a
    // broadcast would make it longer and fail.
    expected.push_back("cfg_save(51)");
    EXPECT_EQ(Calls(), expected);

    // What was written comes back; a field the setter does not write keeps the store's value.
    std::vector<unsigned char> back(record.size, 0);
    ASSERT_EQ(record.get(back.data()), 0);
    for (const Field& f : record.fields) {
      // A field the setter skips finds nothing in the freshly reset store, so the getter is
      // expected to answer its default, as with text_466.
      const bool written = std::find(record.set_order.begin(), record.set_order.end(), f.name) !=
                           record.set_order.end();
      if (f.text) {
        EXPECT_EQ(TextAt(back, f), written ? TextValue(f) : f.def_text) << f.name;
      } else {
        EXPECT_EQ(IntAt(back, f.offset), written ? IntValue(f) : f.def_int) << f.name;
      }
    }
  }
}

TEST_F(DoorTest, SetTavoLeavesItem466AsItWas) {
  // Stored before the setter runs, and different from the text put in the record, so an overwrite
  // would be visible at the end.
  cfg_set_string(51, 466, "kept");
  DOORSETTING_TAVO tavo = {};
  strcpy(tavo.text_463, "3.1.4");
  tavo.value_462 = 2;
  tavo.value_464 = 9;
  strcpy(tavo.text_466, "never written");
  ASSERT_EQ(door()->SetTavoDeviceData(&tavo), 0);
  DOORSETTING_TAVO back;
  // Clears out any resemblance to the record just written, so the values compared below must come
  // from the store.
  memset(&back, 0x5a, sizeof(back));
  ASSERT_EQ(door()->GetTavoDeviceData(&back), 0);
  EXPECT_STREQ(back.text_463, "3.1.4");
  EXPECT_EQ(back.value_462, 2);
  EXPECT_EQ(back.value_464, 9);
  EXPECT_STREQ(back.text_466, "kept");
}

TEST_F(DoorTest, InputActionLeavesTheSpareValuesAsTheCallerSetThem) {
  // Negative values cover the items around the ones this record reads, while the spare values
  // start at 7000. If the getter filled a spare slot from one of these items, the sign would give
  // it away.
  for (int item = 360; item < 400; ++item) cfg_set_int(51, item, -item);
  DOORSETTING_DOOR_ACTION action;
  memset(&action, 0, sizeof(action));
  // Set after the memset, which would otherwise wipe them, and before the getter, which must leave
  // them as they are.
  for (int i = 0; i < 10; ++i) action.spare_values[i] = 7000 + i;
  ASSERT_EQ(door()->GetInputAction(&action), 0);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(action.spare_values[i], 7000 + i) << i;
  EXPECT_EQ(action.value_366, -366);
  EXPECT_EQ(action.value_388, -388);
}

// Every operation that takes a record or buffer, called with null.
TEST_F(DoorTest, NullRecordsAndBuffersAnswerMinusOneWithoutTouchingTheStore) {
  CDoorSetting* d = door();
  // The calls sit in lambdas so that none of them runs before the journal has been cleared for it.
  // A new operation that takes a pointer needs its own row here.
  const std::vector<std::pair<const char*, std::function<int()>>> calls = {
      {"GetDoorAction", [d] { return d->GetDoorAction(nullptr); }},
      {"GetInputSetting", [d] { return d->GetInputSetting(nullptr); }},
      {"GetInputAction", [d] { return d->GetInputAction(nullptr); }},
      {"GetRelayNetworkEvent", [d] { return d->GetRelayNetworkEvent(nullptr); }},
      {"GetRelaySIPEvent", [d] { return d->GetRelaySIPEvent(nullptr); }},
      {"AddDoorPrivateKey", [d] { return d->AddDoorPrivateKey(nullptr); }},
      {"SetDoorPrivateKey", [d] { return d->SetDoorPrivateKey(nullptr); }},
      {"DelDoorPrivateKey", [d] { return d->DelDoorPrivateKey(nullptr); }},
      {"AddDoorICKey", [d] { return d->AddDoorICKey(nullptr); }},
      {"SetDoorICKey", [d] { return d->SetDoorICKey(nullptr); }},
      {"DelDoorICKey", [d] { return d->DelDoorICKey(nullptr); }},
      {"GetCardAction", [d] { return d->GetCardAction(nullptr); }},
      {"GetCloudUpload", [d] { return d->GetCloudUpload(nullptr); }},
      {"GetDoorHeatData", [d] { return d->GetDoorHeatData(nullptr); }},
      {"SetRtspServer", [d] { return d->SetRtspServer(nullptr); }},
      {"GetRtspServer", [d] { return d->GetRtspServer(nullptr); }},
      {"SetWebRelay", [d] { return d->SetWebRelay(nullptr); }},
      {"GetWebRelay", [d] { return d->GetWebRelay(nullptr); }},
      {"GetPushButtonID", [d] { return d->GetPushButtonID(nullptr); }},
      {"GetTavoDeviceData", [d] { return d->GetTavoDeviceData(nullptr); }},
      {"SetTavoDeviceData", [d] { return d->SetTavoDeviceData(nullptr); }},
      {"GetTavoFullDeviceData", [d] { return d->GetTavoFullDeviceData(nullptr); }},
      {"GetDeviceCode null", [d] { return d->GetDeviceCode(nullptr, 16); }},
      {"GetDoorPassword", [d] { return d->GetDoorPassword(nullptr); }},
      {"SetDoorPassword", [d] { return d->SetDoorPassword(nullptr); }},
  };
  for (const auto& call : calls) {
    // Cleared for each call, so that a stray entry is reported under the name of the operation
    // that made it.
    phonehost::ClearJournal();
    EXPECT_EQ(call.second(), -1) << call.first;
    EXPECT_TRUE(Calls().empty()) << call.first;  // neither the store nor a log line
  }
  EXPECT_TRUE(phonehost::ListLive().empty());
}

TEST_F(DoorTest, OneValueGettersReadTheirItemWithDefaultZero) {
  CDoorSetting* d = door();
  const struct {
    const char* name;
    int item;
    std::function<int()> get;
  } cases[] = {
      {"GetDoorCardStatus", 435, [d] { return d->GetDoorCardStatus(); }},
      {"GetCloudServerEnable", 498, [d] { return d->GetCloudServerEnable(); }},
      {"GetCloudServerType", 510, [d] { return d->GetCloudServerType(); }},
      {"GetConnectServeMode", 527, [d] { return d->GetConnectServeMode(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Only the first read is compared with the journal, so the write and the second read below do
    // not disturb the check.
    phonehost::ClearJournal();
    EXPECT_EQ(c.get(), 0);
    EXPECT_EQ(Calls(), std::vector<std::string>{"cfg_get_int(51, " + std::to_string(c.item) + ", 0)"});
    // Three times the item number differs for each row, 1305 for item 435, so reading another
    // row's item would not give the expected answer.
    cfg_set_int(51, c.item, c.item * 3);
    EXPECT_EQ(c.get(), c.item * 3);
  }
}

TEST_F(DoorTest, PushButtonIdIsAtMostThreeCharacters) {
  const struct {
    const char* stored;  // null: none
    const char* expected;
  } cases[] = {{nullptr, ""}, {"12", "12"}, {"123", "123"}, {"12345", "123"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored ? c.stored : "(none)");
    phonehost::ResetForTest();
    phonehost::EnableJournal(true);
    // With null nothing is stored and the getter has to fall back to its empty default.
    if (c.stored) cfg_set_string(51, 426, c.stored);
    // Drops the entry of the write above, leaving only the getter's own call to compare.
    phonehost::ClearJournal();
    char buffer[8];
    // A buffer larger than the limit, filled with a visible character, lets the test see whether
    // anything is written past the fourth byte.
    memset(buffer, 'z', sizeof(buffer));
    ASSERT_EQ(door()->GetPushButtonID(buffer), 0);
    EXPECT_STREQ(buffer, c.expected);
    EXPECT_EQ(buffer[4], 'z');  // the limit is 4 bytes, the terminator included
    EXPECT_EQ(Calls(), std::vector<std::string>{"cfg_get_string(51, 426, 4, )"});
  }
}

TEST_F(DoorTest, DeviceCodeReadsSection29WithTheCallersSize) {
  cfg_set_string(29, 256, "ABCDEFG");
  // The same item number in section 51 holds another text, so reading the wrong section would be
  // noticed.
  cfg_set_string(51, 256, "not this one");
  phonehost::ClearJournal();
  char buffer[16];
  memset(buffer, 'z', sizeof(buffer));
  EXPECT_EQ(door()->GetDeviceCode(buffer, 5), 0);
  // A size of 5 leaves room for four characters and the terminator, and the byte after them must
  // keep its fill.
  EXPECT_STREQ(buffer, "ABCD");
  EXPECT_EQ(buffer[5], 'z');
  // A size of 1 has room for the terminator alone, so the answer is an empty text and still a
  // success.
  EXPECT_EQ(door()->GetDeviceCode(buffer, 1), 0);
  EXPECT_STREQ(buffer, "");
  EXPECT_EQ(door()->GetDeviceCode(buffer, sizeof(buffer)), 0);
  EXPECT_STREQ(buffer, "ABCDEFG");
  EXPECT_EQ(Calls(), (std::vector<std::string>{"cfg_get_string(29, 256, 5, )",
                                               "cfg_get_string(29, 256, 1, )",
                                               "cfg_get_string(29, 256, 16, )"}));
  // A size below 1 is refused before the store, which would write into a buffer of none.
  phonehost::ClearJournal();
  // Filled again, so that a terminator written for a size of 0 or less would show in the first
  // byte.
  memset(buffer, 'z', sizeof(buffer));
  EXPECT_EQ(door()->GetDeviceCode(buffer, 0), -1);
  EXPECT_EQ(door()->GetDeviceCode(buffer, -3), -1);
  EXPECT_EQ(buffer[0], 'z');
  EXPECT_TRUE(Calls().empty());
}

TEST_F(DoorTest, TavoNumberIsCompletedToFiveParts) {
  // The longest text a field of 64 bytes can hold beside its terminator.
  const std::string cut(63, 'x');
  // Parts are separated by dots, and ".0" is added for each one missing from five: "12.3" has two
  // parts and gets three more. Empty parts count too, so an empty text is one part and ".." is
  // three. Texts that have five or more parts get nothing added. With 58 characters stored, only
  // five more fit, which cuts the completion to ".0.0.".
  const struct {
    const char* name;
    std::string stored;  // "-": nothing stored
    std::string expected;
  } cases[] = {
      {"nothing stored: the default", "-", "1.1.1.1.1"},
      {"one part", "7", "7.0.0.0.0"},
      {"two parts", "12.3", "12.3.0.0.0"},
      {"three parts", "a.b.c", "a.b.c.0.0"},
      {"four parts", "1.2.3.4", "1.2.3.4.0"},
      {"exactly five", "1.2.3.4.5", "1.2.3.4.5"},
      {"more than five", "1.2.3.4.5.6", "1.2.3.4.5.6"},
      {"empty text", "", ".0.0.0.0"},
      {"empty parts", "..", "...0.0"},
      // Too long for the field with its completion: cut at the field, still terminated.
      {"completion partly fits", std::string(58, 'n'), std::string(58, 'n') + ".0.0."},
      {"no room for the completion", cut, cut},
      {"stored text longer than the field", std::string(100, 'x'), cut},
      {"long with five parts", "1.2.3.4." + std::string(80, '5'), "1.2.3.4." + std::string(55, '5')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    phonehost::ResetForTest();
    // The dash stands for an item that is absent, which gives the default, while the row with an
    // empty text stores it and gets ".0.0.0.0" instead.
    if (c.stored != "-") cfg_set_string(51, 463, c.stored.c_str());
    cfg_set_int(51, 462, 4);
    phonehost::EnableJournal(true);
    DOORSETTING_TAVO tavo;
    // The fill shows below that text_466 is left alone, unlike in GetTavoDeviceData, which reads
    // item 466 as well.
    memset(&tavo, 0x5a, sizeof(tavo));
    ASSERT_EQ(door()->GetTavoFullDeviceData(&tavo), 0);
    EXPECT_EQ(std::string(tavo.text_463), c.expected);
    EXPECT_EQ(tavo.value_462, 4);
    EXPECT_EQ(tavo.value_464, 1);
    for (unsigned char byte : tavo.text_466) ASSERT_EQ(byte, 0x5a);  // untouched
    // Item 462 is read before 464 here, the other way round from GetTavoDeviceData. The completion
    // itself adds no store call.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"cfg_get_string(51, 463, 64, 1.1.1.1.1)",
                                                 "cfg_get_int(51, 462, 0)",
                                                 "cfg_get_int(51, 464, 1)"}));
  }
}

// On an empty store of the real host (its factory defaults table loaded), the defaults the
// door operations promise.
TEST_F(DoorTest, EmptyStoreWithTheFactoryTableAnswersTheDefaults) {
  // Replaces the fixture's store, which has no factory table, so that the defaults kept in that
  // table can be seen.
  ASSERT_EQ(phonehost::UseMemoryStore(phonehost::DefaultFactoryFile()), 0);
  DOORSETTING_PASSWORD passwords;
  memset(&passwords, 0x5a, sizeof(passwords));
  ASSERT_EQ(door()->GetDoorPassword(&passwords), 0);
  EXPECT_EQ(passwords.value_35, 1);
  EXPECT_EQ(passwords.value_40, 0);
  // These texts come from the factory table, since the getter's own default for each password is
  // empty.
  EXPECT_STREQ(passwords.password_1, "7142");
  EXPECT_STREQ(passwords.password_2, "4613");
  EXPECT_STREQ(passwords.password_3, "7142");
  EXPECT_STREQ(passwords.password_4, "6071");

  DOORSETTING_HEAT heat;
  ASSERT_EQ(door()->GetDoorHeatData(&heat), 0);
  EXPECT_EQ(std::vector<int>({heat.value_430, heat.value_431, heat.value_432, heat.value_433,
                              heat.value_434}),
            std::vector<int>({0, 30, 0, 100, 1}));

  DOORSETTING_TAVO tavo;
  // The fill makes sure that the empty text_466 and the 0 in value_462 are written by the getter
  // and were not there before.
  memset(&tavo, 0x5a, sizeof(tavo));
  ASSERT_EQ(door()->GetTavoDeviceData(&tavo), 0);
  EXPECT_STREQ(tavo.text_463, "1.1.1.1.1");
  EXPECT_EQ(tavo.value_464, 1);
  EXPECT_EQ(tavo.value_462, 0);
  EXPECT_STREQ(tavo.text_466, "");

  // A password the store holds wins over its default; the others still default.
  strcpy(passwords.password_2, "2580");
  // The setter writes all four passwords from the record, so password_1 goes into the store with
  // the text that was read above.
  ASSERT_EQ(door()->SetDoorPassword(&passwords), 0);
  // Clearing the record means that the texts compared next were read back from the store.
  memset(&passwords, 0, sizeof(passwords));
  ASSERT_EQ(door()->GetDoorPassword(&passwords), 0);
  EXPECT_STREQ(passwords.password_1, "7142");
  EXPECT_STREQ(passwords.password_2, "2580");
}

TEST_F(DoorTest, NothingIsLoggedAtAnyLevelEvenWithSecretsInTheRecords) {
  std::vector<std::string> lines;
  // The level is set to Debug before the sink is installed, so that even the most detailed lines
  // would be caught.
  phonehost::SetLogLevel(phonehost::LogLevel::Debug);
  // The sink keeps a reference to lines and therefore has to be removed before this test returns.
  phonehost::SetLogSink([&lines](phonehost::LogLevel, const std::string& line) { lines.push_back(line); });
  DOORSETTING_PASSWORD passwords = {};
  strcpy(passwords.password_1, "secret-one");
  DOORSETTING_WEBRELAY relay = {};
  strcpy(relay.text_93, "relay-secret");
  cfg_set_string(51, 508, "cloud-secret");
  DOORSETTING_CLOUD_UPLOAD cloud;
  DOOR_KEY_T key = {};
  key.key_id = 3;
  EXPECT_EQ(door()->SetDoorPassword(&passwords), 0);
  EXPECT_EQ(door()->GetDoorPassword(&passwords), 0);
  EXPECT_EQ(door()->SetWebRelay(&relay), 0);
  EXPECT_EQ(door()->GetWebRelay(&relay), 0);
  EXPECT_EQ(door()->GetCloudUpload(&cloud), 0);
  EXPECT_EQ(door()->AddDoorPrivateKey(&key), 0);
  EXPECT_EQ(door()->AddDoorPrivateKey(&key), -1);  // a refusal logs nothing either
  // Key 3 was added to the PIN keys only, so changing it among the IC cards is refused.
  EXPECT_EQ(door()->SetDoorICKey(&key), -1);
  phonehost::SetLogSink(nullptr);
  // The message after << is evaluated only when the check fails, and then there is a first line to
  // show.
  EXPECT_TRUE(lines.empty()) << lines.front();
  // Looks at the journal as well, where log calls are entered under their function names.
  EXPECT_TRUE(Calls({"rl_log_err", "rl_log_info", "rl_log_debug"}).empty());
}

// The memset also clears bytes between members, so that two keys can be compared with memcmp. The
// reserved member gets a value other than 0, which would reveal a store that drops it. The name is
// made from the code, so the two differ from key to key.
DOOR_KEY_T Key(int id, int status, const std::vector<int>& schedules, const char* code) {
  DOOR_KEY_T key;
  memset(&key, 0, sizeof(key));
  key.key_id = id;
  key.card_status = status;
  key.reserved_264 = -5;
  for (size_t i = 0; i < schedules.size(); ++i) key.schedule_ids[i] = schedules[i];
  phonehost::SetDoorKeyCode(&key, code);
  phonehost::SetDoorKeyName(&key, std::string("key ") + code);
  return key;
}

TEST_F(DoorTest, DoorKeysGoToTheStoreWholeAndItsAnswerComesBack) {
  using phonehost::DoorKeyKind;
  // Both kinds run through the same steps, and store_name is the part of the call name that
  // differs: "private" gives cfg_add_private_doorkey and "ic" gives cfg_add_ic_doorkey.
  const struct {
    const char* kind_name;
    DoorKeyKind kind;
    std::function<int(DOOR_KEY_T*)> add, set, del;
    const char* store_name;
  } kinds[] = {
      {"PIN keys", DoorKeyKind::Pin, [](DOOR_KEY_T* k) { return door()->AddDoorPrivateKey(k); },
       [](DOOR_KEY_T* k) { return door()->SetDoorPrivateKey(k); },
       [](DOOR_KEY_T* k) { return door()->DelDoorPrivateKey(k); }, "private"},
      {"IC cards", DoorKeyKind::Card, [](DOOR_KEY_T* k) { return door()->AddDoorICKey(k); },
       [](DOOR_KEY_T* k) { return door()->SetDoorICKey(k); },
       [](DOOR_KEY_T* k) { return door()->DelDoorICKey(k); }, "ic"},
  };
  for (const auto& k : kinds) {
    SCOPED_TRACE(k.kind_name);
    phonehost::ResetForTest();
    phonehost::EnableJournal(true);
    const std::string s = k.store_name;
    DOOR_KEY_T key = Key(7, 1, {4, 9}, "1234");
    EXPECT_EQ(k.add(&key), 0);
    EXPECT_EQ(k.add(&key), -1);  // the store refuses an id it holds
    DOOR_KEY_T stored;
    ASSERT_TRUE(phonehost::FindDoorKey(k.kind, 7, &stored));
    // Compares every byte of the record, the reserved member and the unused schedule slots
    // included.
    EXPECT_EQ(memcmp(&stored, &key, sizeof(key)), 0);

    key.card_status = 2;
    phonehost::SetDoorKeyCode(&key, "9876");
    EXPECT_EQ(k.set(&key), 0);
    ASSERT_TRUE(phonehost::FindDoorKey(k.kind, 7, &stored));
    EXPECT_EQ(memcmp(&stored, &key, sizeof(key)), 0);
    // An id that was never added: the change must be refused, and the lookup after it shows that
    // no key was created by the attempt.
    DOOR_KEY_T other = Key(8, 0, {}, "");
    EXPECT_EQ(k.set(&other), -1);  // no key 8 to change
    EXPECT_FALSE(phonehost::FindDoorKey(k.kind, 8, nullptr));

    // Delete passes only the id: the rest of the record does not matter.
    DOOR_KEY_T by_id;
    // Every other member holds a meaningless fill, so the delete can only succeed if it goes by
    // the id.
    memset(&by_id, 0xee, sizeof(by_id));
    by_id.key_id = 7;
    EXPECT_EQ(k.del(&by_id), 0);
    EXPECT_EQ(k.del(&by_id), -1);
    EXPECT_FALSE(phonehost::FindDoorKey(k.kind, 7, nullptr));
    // The refused calls appear in the list too, the second add, the change of key 8 and the second
    // delete. The binding therefore passes each request on, and the refusal is the store's answer.
    EXPECT_EQ(Calls(), (std::vector<std::string>{
                           "cfg_add_" + s + "_doorkey(7)", "cfg_add_" + s + "_doorkey(7)",
                           "cfg_set_" + s + "_doorkey(7)", "cfg_set_" + s + "_doorkey(8)",
                           "cfg_del_" + s + "_doorkey(7)", "cfg_del_" + s + "_doorkey(7)"}));
  }
}

TEST_F(DoorTest, PinKeysAndIcCardsAreKeptApart) {
  // Both keys have id 5 but different codes, so a lookup in the wrong list would return the wrong
  // code.
  DOOR_KEY_T pin = Key(5, 0, {}, "1111");
  DOOR_KEY_T card = Key(5, 1, {3}, "04A1B2C3");
  ASSERT_EQ(door()->AddDoorPrivateKey(&pin), 0);
  ASSERT_EQ(door()->AddDoorICKey(&card), 0);  // the same id in the other list
  DOOR_KEY_T found;
  ASSERT_TRUE(phonehost::FindDoorKey(phonehost::DoorKeyKind::Pin, 5, &found));
  EXPECT_EQ(phonehost::DoorKeyCode(found), "1111");
  ASSERT_TRUE(phonehost::FindDoorKey(phonehost::DoorKeyKind::Card, 5, &found));
  EXPECT_EQ(phonehost::DoorKeyCode(found), "04A1B2C3");
  // Deleting id 5 from the PIN keys must leave the card with the same id in place, which the last
  // two checks confirm from both sides.
  ASSERT_EQ(door()->DelDoorPrivateKey(&pin), 0);
  EXPECT_TRUE(phonehost::ListDoorKeys(phonehost::DoorKeyKind::Pin).empty());
  EXPECT_EQ(phonehost::ListDoorKeys(phonehost::DoorKeyKind::Card).size(), 1u);
}

}  // namespace
