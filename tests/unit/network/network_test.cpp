// Network bindings: per record its items, families, limits and defaults on getter and setter,
// the tails (save, broadcast), the live status and its results, and the null checks.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/store.h"
#include "settings/NetworkSetting.h"
#include "tests/support/HostFixture.h"
#include "tests/unit/network/FieldTable.h"
#include "tests/unit/network/ForcedResults.h"

namespace {

using fields::Step;

// The captureless lambdas of the record table can call this, so each row needs plain function
// pointers only and no object of its own.
CNetworkSetting* Net() { return CNetworkSetting::GetInstance(); }

// One row drives all the parameterized tests. The record's type is erased to void* and a byte
// size, so records of different types share one table, and the tests work on raw bytes through the
// offsets held in the steps.
struct RecordCase {
  const char* name;
  // The tests allocate this many bytes as the record, so it must be the sizeof of the same type
  // that the row's steps and lambdas name.
  size_t size;
  int (*get)(void*);
  int (*set)(void*);  // null for a read-only view
  // Holds field steps only. The tests that loop over it use section, item and def without looking
  // for a null field, so a CALL_STEP here would break them although GetterCalls could print it.
  std::vector<Step> getter;
  // In journal order, CALL_STEP lines included. SetterCalls ignores limit and default, so
  // WIDE_STEP serves as shorthand here; the width still matters, because it bounds the text that
  // is filled in and compared.
  std::vector<Step> setter;
};

// Lets gtest print a failing parameter by its name instead of dumping the bytes of the struct. It
// has to sit in RecordCase's own namespace to be found by argument-dependent lookup.
std::ostream& operator<<(std::ostream& out, const RecordCase& c) { return out << c.name; }

// Used for setters as well as getters. The lambda captures nothing, so it converts to int
// (*)(void*); the cast is right only if Record is the type whose sizeof stands in the same row.
#define GET(Record, Fn) [](void* r) { return Net()->Fn(static_cast<Record*>(r)); }
// Compared as plain text with the journal, so spacing and punctuation count.
const char* const kSave17 = "cfg_save(17)";
// The changed section travels as the parameter after message 1; a record in another section would
// need its own line.
const char* const kChanged17 = "ipc_broadcast(1, 17, 0, 0)";

// Steps stand in the exact order of the calls, because the journals are compared as whole lists.
// For example WIDE_STEP(VPN_STR, text_147, "network", 17, 147) turns into network_get_string(17,
// 147, N, ) for the getter, N being the field's size and the empty default leaving nothing after
// the last comma. For the setter it becomes network_set_string(17, 147, text_147). The family
// matters too: several records read through one and write through another.
const RecordCase kRecords[] = {
    {"PPPoE", sizeof(PPPOE_STR), GET(PPPOE_STR, GetPPPoEData), GET(PPPOE_STR, SetPPPoEData),
     {WIDE_STEP(PPPOE_STR, text_16, "network", 17, 16),
      WIDE_STEP(PPPOE_STR, text_17, "network", 17, 17)},
     {WIDE_STEP(PPPOE_STR, text_16, "cfg", 17, 16), WIDE_STEP(PPPOE_STR, text_17, "cfg", 17, 17),
      CALL_STEP("cfg_set_string(17, 1, 1)"), CALL_STEP(kSave17), CALL_STEP(kChanged17)}},
    {"Lan", sizeof(LAN_STR), GET(LAN_STR, GetLanData), GET(LAN_STR, SetLanData),
     {WIDE_STEP(LAN_STR, type, "cfg", 17, 1), WIDE_STEP(LAN_STR, type_7, "cfg", 17, 7),
      WIDE_STEP(LAN_STR, type_8, "cfg", 17, 8), WIDE_STEP(LAN_STR, ip, "cfg", 17, 2),
      WIDE_STEP(LAN_STR, subnet_mask, "cfg", 17, 3), WIDE_STEP(LAN_STR, gateway, "cfg", 17, 4),
      WIDE_STEP(LAN_STR, primary_dns, "cfg", 17, 5),
      WIDE_STEP(LAN_STR, secondary_dns, "cfg", 17, 6)},
     {WIDE_STEP(LAN_STR, type, "cfg", 17, 1), WIDE_STEP(LAN_STR, type_7, "cfg", 17, 7),
      WIDE_STEP(LAN_STR, type_8, "cfg", 17, 8), WIDE_STEP(LAN_STR, ip, "cfg", 17, 2),
      WIDE_STEP(LAN_STR, subnet_mask, "cfg", 17, 3), WIDE_STEP(LAN_STR, gateway, "cfg", 17, 4),
      WIDE_STEP(LAN_STR, primary_dns, "cfg", 17, 5),
      WIDE_STEP(LAN_STR, secondary_dns, "cfg", 17, 6), CALL_STEP(kSave17),
      // Traces after the save, before the broadcast (the values are the field names).
      CALL_STEP("rl_log_debug(SetLanData: Set Type type)"),
      CALL_STEP("rl_log_debug(SetLanData: Set Type type_7)"),
      CALL_STEP("rl_log_debug(SetLanData: Set Type type_8)"),
      CALL_STEP("rl_log_debug(SetLanData: Set IP ip)"),
      CALL_STEP("rl_log_debug(SetLanData: Set SubnetMask subnet_mask)"),
      CALL_STEP("rl_log_debug(SetLanData: Set GateWay gateway)"),
      CALL_STEP("rl_log_debug(SetLanData: Set PriDNS primary_dns)"),
      CALL_STEP("rl_log_debug(SetLanData: Set SecDNS secondary_dns)"), CALL_STEP(kChanged17)}},
    // The live view: configured types, live addresses from section 29.
    {"LanStatus", sizeof(LAN_STR), GET(LAN_STR, GetLanStatus), nullptr,
     {WIDE_STEP(LAN_STR, type, "cfg", 17, 1), WIDE_STEP(LAN_STR, type_7, "cfg", 17, 7),
      WIDE_STEP(LAN_STR, type_8, "cfg", 17, 8), WIDE_STEP(LAN_STR, ip, "cfg", 29, 21),
      WIDE_STEP(LAN_STR, subnet_mask, "cfg", 29, 22), WIDE_STEP(LAN_STR, gateway, "cfg", 29, 23),
      WIDE_STEP(LAN_STR, primary_dns, "cfg", 29, 24),
      WIDE_STEP(LAN_STR, secondary_dns, "cfg", 29, 25)},
     {}},
    // Item order, not field order (35 is the record's second field).
    {"Router", sizeof(NETWORK_PC_STR), GET(NETWORK_PC_STR, GetRouterData),
     GET(NETWORK_PC_STR, SetRouterData),
     {WIDE_STEP(NETWORK_PC_STR, text_32, "cfg", 17, 32),
      WIDE_STEP(NETWORK_PC_STR, text_33, "cfg", 17, 33),
      WIDE_STEP(NETWORK_PC_STR, text_34, "cfg", 17, 34),
      WIDE_STEP(NETWORK_PC_STR, text_35, "cfg", 17, 35),
      WIDE_STEP(NETWORK_PC_STR, text_36, "cfg", 17, 36),
      WIDE_STEP(NETWORK_PC_STR, text_37, "cfg", 17, 37)},
     {WIDE_STEP(NETWORK_PC_STR, text_32, "network", 17, 32),
      WIDE_STEP(NETWORK_PC_STR, text_33, "network", 17, 33),
      WIDE_STEP(NETWORK_PC_STR, text_34, "network", 17, 34),
      WIDE_STEP(NETWORK_PC_STR, text_35, "network", 17, 35),
      WIDE_STEP(NETWORK_PC_STR, text_36, "network", 17, 36),
      WIDE_STEP(NETWORK_PC_STR, text_37, "network", 17, 37), CALL_STEP(kSave17),
      CALL_STEP(kChanged17)}},
    // Saved without a broadcast.
    {"Vlan", sizeof(VLAN_STR), GET(VLAN_STR, GetVlanData), GET(VLAN_STR, SetVlanData),
     {WIDE_STEP(VLAN_STR, text_128, "network", 17, 128),
      WIDE_STEP(VLAN_STR, text_129, "network", 17, 129),
      WIDE_STEP(VLAN_STR, text_130, "network", 17, 130),
      WIDE_STEP(VLAN_STR, text_131, "network", 17, 131),
      WIDE_STEP(VLAN_STR, text_132, "network", 17, 132),
      WIDE_STEP(VLAN_STR, text_133, "network", 17, 133)},
     {WIDE_STEP(VLAN_STR, text_128, "network", 17, 128),
      WIDE_STEP(VLAN_STR, text_129, "network", 17, 129),
      WIDE_STEP(VLAN_STR, text_130, "network", 17, 130),
      WIDE_STEP(VLAN_STR, text_131, "network", 17, 131),
      WIDE_STEP(VLAN_STR, text_132, "network", 17, 132),
      WIDE_STEP(VLAN_STR, text_133, "network", 17, 133), CALL_STEP(kSave17)}},
    // Two sections saved, only 17 broadcast.
    {"WebServer", sizeof(WEBSERVER_STR_EX), GET(WEBSERVER_STR_EX, GetWebServerData),
     GET(WEBSERVER_STR_EX, SetWebServerData),
     {TEXT_STEP(WEBSERVER_STR_EX, text_323, "setting", 26, 323, 12, "1"),
      WIDE_STEP(WEBSERVER_STR_EX, text_144, "network", 17, 144),
      WIDE_STEP(WEBSERVER_STR_EX, text_145, "network", 17, 145),
      WIDE_STEP(WEBSERVER_STR_EX, text_146, "network", 17, 146)},
     {WIDE_STEP(WEBSERVER_STR_EX, text_323, "setting", 26, 323), CALL_STEP("cfg_save(26)"),
      WIDE_STEP(WEBSERVER_STR_EX, text_144, "network", 17, 144),
      WIDE_STEP(WEBSERVER_STR_EX, text_145, "network", 17, 145),
      WIDE_STEP(WEBSERVER_STR_EX, text_146, "network", 17, 146), CALL_STEP(kSave17),
      CALL_STEP(kChanged17)}},
    {"8021X", sizeof(IEEE8021X_STR), GET(IEEE8021X_STR, Get8021XData),
     GET(IEEE8021X_STR, Set8021XData),
     {WIDE_STEP(IEEE8021X_STR, text_64, "network", 17, 64),
      WIDE_STEP(IEEE8021X_STR, text_65, "network", 17, 65),
      WIDE_STEP(IEEE8021X_STR, text_66, "network", 17, 66)},
     {WIDE_STEP(IEEE8021X_STR, text_64, "network", 17, 64),
      WIDE_STEP(IEEE8021X_STR, text_65, "network", 17, 65),
      WIDE_STEP(IEEE8021X_STR, text_66, "network", 17, 66), CALL_STEP(kSave17),
      CALL_STEP(kChanged17)}},
    {"Vpn", sizeof(VPN_STR), GET(VPN_STR, GetVpnData), GET(VPN_STR, SetVpnData),
     {WIDE_STEP(VPN_STR, text_147, "network", 17, 147)},
     {WIDE_STEP(VPN_STR, text_147, "network", 17, 147), CALL_STEP(kSave17),
      CALL_STEP(kChanged17)}},
    // Live values: neither saved nor broadcast; the model options of 49 follow the status.
    {"PhoneStatus", sizeof(STATUS_GENERAL_STR), GET(STATUS_GENERAL_STR, GetPhoneStatus),
     [](void* r) {
       // A writable array, since the setter takes a plain char*. The same text closes this row's
       // setter steps as item 3 of section 49, so the two change together.
       char name[] = "front-door";
       return Net()->SetPhoneStatus(name, static_cast<STATUS_GENERAL_STR*>(r));
     },
     {WIDE_STEP(STATUS_GENERAL_STR, model, "cfg", 29, 1),
      WIDE_STEP(STATUS_GENERAL_STR, firmware_version, "cfg", 29, 2),
      WIDE_STEP(STATUS_GENERAL_STR, text_3, "cfg", 29, 3),
      WIDE_STEP(STATUS_GENERAL_STR, text_4, "cfg", 29, 4),
      WIDE_STEP(STATUS_GENERAL_STR, text_7, "cfg", 29, 7),
      WIDE_STEP(STATUS_GENERAL_STR, text_8, "cfg", 29, 8)},
     {WIDE_STEP(STATUS_GENERAL_STR, model, "cfg", 29, 1),
      WIDE_STEP(STATUS_GENERAL_STR, firmware_version, "cfg", 29, 2),
      WIDE_STEP(STATUS_GENERAL_STR, text_3, "cfg", 29, 3),
      WIDE_STEP(STATUS_GENERAL_STR, text_4, "cfg", 29, 4),
      WIDE_STEP(STATUS_GENERAL_STR, text_7, "cfg", 29, 7),
      WIDE_STEP(STATUS_GENERAL_STR, text_8, "cfg", 29, 8),
      WIDE_STEP(STATUS_GENERAL_STR, model, "cfg", 49, 2),
      WIDE_STEP(STATUS_GENERAL_STR, text_4, "cfg", 49, 1),
      CALL_STEP("cfg_set_string(49, 3, front-door)")}},
};
#undef GET

// Joins the host fixture, which supplies Calls(), with the table row that GetParam() returns.
class NetworkRecordTest : public HostTest, public ::testing::WithParamInterface<RecordCase> {};

// Differs for each section and item pair, so a field read from a neighbour's item shows up: item
// 128 of section 17 gives "s17i128". The text must stay shorter than the smallest limit in the
// table, or the getter would cut it and the comparison would fail.
std::string StoredValue(const Step& step) {
  return "s" + std::to_string(step.section) + "i" + std::to_string(step.item);
}

// Compares the whole journal, so an extra, missing or reordered call fails, as does a wrong limit
// or default, even where the record itself would come out the same.
TEST_P(NetworkRecordTest, GetterReadsItsItemsInOrderWithFamilyLimitAndDefault) {
  const RecordCase& c = GetParam();
  std::vector<unsigned char> record(c.size, 0);
  ASSERT_EQ(c.get(record.data()), 0);
  EXPECT_EQ(Calls(), fields::GetterCalls(c.getter));
}

// Checks the values that land in the record, where the test before it checks only the calls.
TEST_P(NetworkRecordTest, EmptyStoreGivesEveryDefault) {
  const RecordCase& c = GetParam();
  // Filled with a non-zero byte because most defaults are "": in a zeroed buffer a field the
  // getter skipped would look correctly empty.
  std::vector<unsigned char> record(c.size, 0x7f);
  ASSERT_EQ(c.get(record.data()), 0);
  // FieldText stops at the field's width, so a field left without a terminator yields a wrong text
  // here rather than a read into its neighbour.
  for (const Step& step : c.getter) EXPECT_EQ(fields::FieldText(record.data(), step), step.def) << step.field;
}

TEST_P(NetworkRecordTest, EveryFieldComesFromItsOwnItem) {
  const RecordCase& c = GetParam();
  // Plain cfg_ calls prepare the store for getters of all three families, which relies on the
  // families sharing the same items. The journal is not compared in this test, so these extra
  // writes do no harm.
  for (const Step& step : c.getter) cfg_set_string(step.section, step.item, StoredValue(step).c_str());
  std::vector<unsigned char> record(c.size, 0);
  ASSERT_EQ(c.get(record.data()), 0);
  for (const Step& step : c.getter)
    EXPECT_EQ(fields::FieldText(record.data(), step), StoredValue(step)) << step.field;
}

TEST_P(NetworkRecordTest, StoredTextsLongerThanTheLimitComeBackCutAndTerminated) {
  const RecordCase& c = GetParam();
  // Must be longer than the largest limit in the table; a limit beyond 600 would leave the text
  // uncut and the expected length wrong.
  const std::string long_text(600, 'x');
  for (const Step& step : c.getter) cfg_set_string(step.section, step.item, long_text.c_str());
  // No zero byte in the buffer beforehand, so the terminators found below are ones the getter
  // wrote.
  std::vector<unsigned char> record(c.size, 0x7f);
  ASSERT_EQ(c.get(record.data()), 0);
  for (const Step& step : c.getter) {
    // Read as a bare C string, not through FieldText, so that the getter's own terminator decides
    // where the text ends.
    const char* at = fields::At(record.data(), step);
    // The limit counts the terminator: with 12, as for the web server's item 323, eleven
    // characters remain.
    EXPECT_EQ(std::string(at), std::string(step.limit - 1, 'x')) << step.field;
  }
}

TEST_P(NetworkRecordTest, SetterWritesItsItemsInOrderThenItsTail) {
  const RecordCase& c = GetParam();
  // Applies to the LanStatus row, whose setter steps are empty too. SetLanStatus takes a different
  // type, LAN_DATA, and has its own test further down.
  if (c.set == nullptr) GTEST_SKIP() << "read-only view";
  std::vector<unsigned char> record(c.size, 0);
  // Each field receives its own name, cut to its width less one, so two swapped fields change the
  // journal. A field listed twice, like model in the PhoneStatus row, simply gets the same text
  // again.
  fields::FillDistinct(record.data(), c.setter);
  ASSERT_EQ(c.set(record.data()), 0);
  // Expected values are taken from the record itself, so a cut name is expected cut. The Lan
  // traces are the exception: they spell the field names out in full and hold only while those
  // names fit their fields.
  EXPECT_EQ(Calls(), fields::SetterCalls(c.setter, record.data()));
}

// Covers fields with no room left for a terminator, where the width alone tells the setter how
// much to take.
TEST_P(NetworkRecordTest, AFieldFilledToItsLastByteIsWrittenWithoutReadingPastIt) {
  const RecordCase& c = GetParam();
  if (c.set == nullptr) GTEST_SKIP() << "read-only view";
  // The extra byte lies just behind the record and is also 'y'. A setter that ran past the last
  // field would pick it up and store a longer text than the width.
  std::vector<unsigned char> record(c.size + 1, 'y');  // no terminator anywhere in the record
  ASSERT_EQ(c.set(record.data()), 0);
  for (const Step& step : c.setter) {
    // Literal journal lines have no item to read back.
    if (step.field == nullptr) continue;
    // Has to be larger than any field plus its terminator, so that this read does not itself cut
    // the text and hide an overrun.
    char stored[1024];
    cfg_get_string(step.section, step.item, stored, sizeof(stored), "");
    // The full width is stored, one character more than a getter with the same number as its limit
    // would return.
    EXPECT_EQ(std::string(stored), std::string(step.width, 'y')) << step.field;
  }
}

// The row's name becomes the last part of the test's name. gtest accepts only letters, digits and
// underscores there and wants each name once, which is why a row is called "8021X" without the
// dot.
INSTANTIATE_TEST_SUITE_P(Records, NetworkRecordTest, ::testing::ValuesIn(kRecords),
                         [](const auto& info) { return std::string(info.param.name); });

// The tests from here on take no parameter and each set up their own store contents.
class NetworkTest : public HostTest {};

// Each operation names itself in its message, so a message copied from another method would be
// noticed.
TEST_F(NetworkTest, NullRecordsGiveTheirOwnLines) {
  // The operations run while the array is being initialized, and elements of a braced list are
  // evaluated in order. By the time the loop starts the journal is complete and follows the order
  // of the rows.
  struct Case {
    int result;
    const char* line;
  } cases[] = {
      {Net()->GetPPPoEData(nullptr), "GetPPPoEData failed, the buffer is NULL."},
      {Net()->SetPPPoEData(nullptr), "SetPPPoEData failed, the buffer is NULL."},
      {Net()->GetLanData(nullptr), "GetLanData failed, the buffer is NULL."},
      {Net()->GetLanStatus(nullptr), "GetLanStatus failed, the buffer is NULL."},
      {Net()->SetLanData(nullptr), "SetLanData failed, the buffer is NULL."},
      {Net()->SetLanStatus(nullptr), "SetLanStatus failed, the buffer is NULL."},
      {Net()->GetRouterData(nullptr), "GetRouterData failed, the buffer is NULL."},
      {Net()->SetRouterData(nullptr), "SetRouterData failed, the buffer is NULL."},
      {Net()->GetVlanData(nullptr), "GetVlanData failed, the buffer is NULL."},
      {Net()->SetVlanData(nullptr), "SetVlanData failed, the buffer is NULL."},
      {Net()->GetWebServerData(nullptr), "GetWebServerData failed, the buffer is NULL."},
      {Net()->SetWebServerData(nullptr), "SetWebServerData failed, the buffer is NULL."},
      {Net()->Get8021XData(nullptr), "Get8021XData failed, the buffer is NULL."},
      {Net()->Set8021XData(nullptr), "Set8021XData failed, the buffer is NULL."},
      {Net()->GetVpnData(nullptr), "GetVpnData failed, the buffer is NULL."},
      {Net()->SetVpnData(nullptr), "SetVpnData failed, the buffer is NULL."},
      {Net()->GetPhoneStatus(nullptr), "GetPhoneStatus failed, the buffer is NULL."},
      {Net()->GetLocalIp(nullptr), "GetLocalIp failed, the buffer is NULL."},
      {Net()->GetSubnetMask(nullptr), "GetSubnetMask failed, the buffer is NULL."},
      {Net()->GetMac(nullptr), "GetMac failed, the buffer is NULL."},
      {Net()->GetFirmwareVer(nullptr), "GetFirmwareVer failed, the buffer is NULL."},
      {Net()->GetNetworkStatus(nullptr), "GetNetworkStatus failed, the buffer is NULL."},
      {Net()->GetSntpStatus(nullptr), "GetSntpStatus failed, the buffer is NULL."},
      {Net()->GetNetConnectType(nullptr), "GetNetConnectType failed, the buffer is NULL."},
  };
  // Built from the same rows, so a new row extends the expected journal by itself.
  std::vector<std::string> expected;
  for (const Case& c : cases) {
    EXPECT_EQ(c.result, -1) << c.line;
    expected.push_back(std::string("rl_log_err(") + c.line + ")");
  }
  // Comparing everything also shows that no store or bus call was made beside the log lines.
  EXPECT_EQ(Calls(), expected);
  // A setter that wrote something before it checked its pointer would leave an entry here.
  EXPECT_TRUE(phonehost::ListLive().empty());
}

// Two pointers share one check and one message, which says "invalid argument" instead of naming
// the buffer. That is why this setter is missing from the table of the test above.
TEST_F(NetworkTest, SetPhoneStatusRefusesEitherNullPointerAndWritesNothing) {
  STATUS_GENERAL_STR status = {};
  char name[] = "door";
  EXPECT_EQ(Net()->SetPhoneStatus(nullptr, &status), -1);
  EXPECT_EQ(Net()->SetPhoneStatus(name, nullptr), -1);
  EXPECT_EQ(Calls(), (std::vector<std::string>{
                         "rl_log_err(SetPhoneStatus failed, invalid argument.)",
                         "rl_log_err(SetPhoneStatus failed, invalid argument.)"}));
  EXPECT_TRUE(phonehost::ListLive().empty());
}

// These getters take a bare char* and cannot know the caller's size, so the limit in each call is
// the least space a caller must provide, for example 48 bytes for an address.
TEST_F(NetworkTest, SingleValueGettersReadTheirItemWithLimitAndDefault) {
  struct Case {
    const char* name;
    // A member pointer lets one loop run all the getters. The call needs the brackets in
    // (Net()->*c.get)(buffer), because the function call binds tighter than ->*.
    int (CNetworkSetting::*get)(char*);
    // Serves twice: as the expected journal line and, parsed further down, as the source of the
    // section and item to fill.
    const char* call;
    // Repeats the third number of the call text and must agree with it.
    int limit;
    const char* def;
  } cases[] = {
      {"GetLocalIp", &CNetworkSetting::GetLocalIp, "cfg_get_string(29, 21, 48, 0.0.0.0)", 48, "0.0.0.0"},
      {"GetSubnetMask", &CNetworkSetting::GetSubnetMask, "cfg_get_string(29, 22, 48, )", 48, ""},
      {"GetMac", &CNetworkSetting::GetMac, "cfg_get_string(29, 16, 24, )", 24, ""},
      {"GetFirmwareVer", &CNetworkSetting::GetFirmwareVer, "cfg_get_string(29, 2, 64, )", 64, ""},
      {"GetNetworkStatus", &CNetworkSetting::GetNetworkStatus, "cfg_get_string(29, 19, 12, )", 12, ""},
      {"GetSntpStatus", &CNetworkSetting::GetSntpStatus, "cfg_get_string(29, 64, 12, )", 12, ""},
      {"GetNetConnectType", &CNetworkSetting::GetNetConnectType, "cfg_get_string(29, 96, 12, )", 12, ""},
  };
  for (const Case& c : cases) {
    // Each getter's journal is compared alone, so the lines of the previous round have to go
    // first.
    phonehost::ClearJournal();
    // Larger than the largest limit, 64, so the byte at index limit exists for each row and can
    // act as a guard.
    char buffer[100];
    memset(buffer, 'z', sizeof(buffer));
    ASSERT_EQ((Net()->*c.get)(buffer), 0) << c.name;
    EXPECT_STREQ(buffer, c.def) << c.name;
    EXPECT_EQ(Calls(), std::vector<std::string>{c.call}) << c.name;
    // At the limit: cut to limit - 1 bytes; nothing beyond the limit is written.
    phonehost::EnableJournal(false);
    int section = 0, item = 0;
    ASSERT_EQ(sscanf(c.call, "cfg_get_string(%d, %d", &section, &item), 2);
    // Longer than each limit, so the getter has to cut it.
    cfg_set_string(section, item, std::string(200, 'x').c_str());
    // Refilled because the first read left its own terminator in the buffer.
    memset(buffer, 'z', sizeof(buffer));
    ASSERT_EQ((Net()->*c.get)(buffer), 0);
    EXPECT_EQ(std::string(buffer), std::string(c.limit - 1, 'x')) << c.name;
    // With limit 48 the text takes bytes 0 to 46 and the terminator byte 47, so byte 48 must still
    // hold the fill.
    EXPECT_EQ(buffer[c.limit], 'z') << c.name;
    // Switched off for the preparation above; the next round compares its journal again.
    phonehost::EnableJournal(true);
  }
}

// SetPPPoEData has no field for the connection type, yet writes "1" to item 1 of section 17, the
// item that GetLanData reads into type.
TEST_F(NetworkTest, PPPoESwitchesTheConnectionTypeThatGetLanDataReports) {
  PPPOE_STR pppoe = {};
  strcpy(pppoe.text_16, "user");
  strcpy(pppoe.text_17, "pass");
  // Starts from another type, so the "1" at the end can only come from the PPPoE setter.
  cfg_set_string(17, 1, "0");
  ASSERT_EQ(Net()->SetPPPoEData(&pppoe), 0);
  LAN_STR lan;
  ASSERT_EQ(Net()->GetLanData(&lan), 0);
  EXPECT_STREQ(lan.type, "1");
}

TEST_F(NetworkTest, LanDataRoundTripsAndIsBroadcastOnceAfterTheSave) {
  LAN_STR lan = {};
  strcpy(lan.type, "2");
  strcpy(lan.ip, "192.0.2.10");
  strcpy(lan.gateway, "192.0.2.1");
  ASSERT_EQ(Net()->SetLanData(&lan), 0);
  // The filter leaves out the field writes and debug traces, which the Lan row of the table
  // covers. What remains proves one save, one broadcast and their order.
  EXPECT_EQ(Calls({"cfg_save", "ipc_broadcast"}),
            (std::vector<std::string>{"cfg_save(17)", "ipc_broadcast(1, 17, 0, 0)"}));
  LAN_STR back;
  // Makes the empty fields below meaningful: type_7 and secondary_dns read as "" only if the
  // getter really wrote them.
  memset(&back, 0x7f, sizeof(back));
  ASSERT_EQ(Net()->GetLanData(&back), 0);
  EXPECT_STREQ(back.type, "2");
  EXPECT_STREQ(back.type_7, "");
  EXPECT_STREQ(back.ip, "192.0.2.10");
  EXPECT_STREQ(back.gateway, "192.0.2.1");
  EXPECT_STREQ(back.secondary_dns, "");
}

// The live state goes to section 29 and is announced with message 2, where the configuration lives
// in section 17 and uses message 1. No save is expected.
TEST_F(NetworkTest, LanStatusWritesLiveItemsAndBroadcastsTheNetworkStatus) {
  LAN_DATA live;
  memset(&live, 0, sizeof(live));
  live.reserved_0 = 11;  // the callers' own fields are never written
  // An integer in LAN_DATA, written with cfg_set_int; the getter further down reads the same item
  // as text.
  live.status = 2;
  strcpy(live.ip, "198.51.100.7");
  strcpy(live.subnet_mask, "255.255.255.0");
  strcpy(live.gateway, "198.51.100.1");
  strcpy(live.primary_dns, "198.51.100.2");
  strcpy(live.secondary_dns, "198.51.100.3");
  ASSERT_EQ(Net()->SetLanStatus(&live), 0);
  // The status is written before the addresses, and the broadcast comes last, so a listener that
  // reads the store on the message finds all the values in place.
  EXPECT_EQ(Calls(), (std::vector<std::string>{
                         "cfg_set_int(29, 19, 2)", "cfg_set_string(29, 21, 198.51.100.7)",
                         "cfg_set_string(29, 22, 255.255.255.0)",
                         "cfg_set_string(29, 23, 198.51.100.1)",
                         "cfg_set_string(29, 24, 198.51.100.2)",
                         "cfg_set_string(29, 25, 198.51.100.3)", "ipc_broadcast(2, 0, 0, 0)"}));

  // The status reads back as decimal text; the live view carries the live addresses.
  char status[12];
  ASSERT_EQ(Net()->GetNetworkStatus(status), 0);
  EXPECT_STREQ(status, "2");
  // The live view still takes its type from the configuration in section 17, so that item has to
  // be prepared separately.
  cfg_set_string(17, 1, "0");
  LAN_STR view;
  ASSERT_EQ(Net()->GetLanStatus(&view), 0);
  EXPECT_STREQ(view.type, "0");
  EXPECT_STREQ(view.ip, "198.51.100.7");
  EXPECT_STREQ(view.secondary_dns, "198.51.100.3");
  LAN_STR configured;
  ASSERT_EQ(Net()->GetLanData(&configured), 0);
  // Item 21 of section 29 holds the live address, item 2 of section 17 the configured one. Writing
  // the first must not fill the second.
  EXPECT_STREQ(configured.ip, "");
}

// While no address is known, the address item holds a sentence instead. Code that reads GetLocalIp
// must expect text that is no address, and can tell by status 3.
TEST_F(NetworkTest, InitLocalIpMarksAcquisitionAsStatusThree) {
  ASSERT_EQ(Net()->SetInitLocalIp(), 0);
  EXPECT_EQ(Calls(), (std::vector<std::string>{
                         "cfg_set_string(29, 21, Obtaining IP address...)",
                         "cfg_set_int(29, 19, 3)", "ipc_broadcast(2, 0, 0, 0)"}));
  char status[12], ip[48];
  ASSERT_EQ(Net()->GetNetworkStatus(status), 0);
  EXPECT_STREQ(status, "3");
  ASSERT_EQ(Net()->GetLocalIp(ip), 0);
  // The sentence comes back whole, as it is shorter than the getter's limit of 48.
  EXPECT_STREQ(ip, "Obtaining IP address...");
}

TEST_F(NetworkTest, StatusSettersReturnTheBroadcastsOwnResult) {
  LAN_DATA live = {};
  // Value 7 shows that the result is handed on unchanged; a setter that mapped failures to -1
  // would still pass with 0 and -1.
  for (int result : {0, -1, 7}) {
    // Lives for one round of the loop. Its destructor clears the forced result, so neither the
    // next round nor a later test inherits it.
    forced::Force force(forced::g_broadcast, result);
    EXPECT_EQ(Net()->SetLanStatus(&live), result);
    EXPECT_EQ(Net()->SetInitLocalIp(), result);
    EXPECT_EQ(Net()->SendStatusChangeMsg(3), result);
    // The configuration setters answer 0 whatever the bus says.
    VPN_STR vpn = {};
    // The force is still active here, so SetVpnData's own broadcast gets the same answer and the
    // setter ignores it.
    EXPECT_EQ(Net()->SetVpnData(&vpn), 0);
  }
}

// The kind becomes the first parameter after message 2. Kind 0 gives the same line that
// SetLanStatus and SetInitLocalIp leave.
TEST_F(NetworkTest, SendStatusChangeMsgBroadcastsTheKindItIsGiven) {
  EXPECT_EQ(Net()->SendStatusChangeMsg(0), 0);
  EXPECT_EQ(Net()->SendStatusChangeMsg(3), 0);
  EXPECT_EQ(Calls(), (std::vector<std::string>{"ipc_broadcast(2, 0, 0, 0)",
                                               "ipc_broadcast(2, 3, 0, 0)"}));
}

TEST_F(NetworkTest, EmptyStoreHasNoLiveAddress) {
  char ip[48];
  ASSERT_EQ(Net()->GetLocalIp(ip), 0);
  EXPECT_STREQ(ip, "0.0.0.0");
  LAN_STR view;
  memset(&view, 0x7f, sizeof(view));
  ASSERT_EQ(Net()->GetLanStatus(&view), 0);
  EXPECT_STREQ(view.ip, "");
  EXPECT_STREQ(view.gateway, "");
}

TEST_F(NetworkTest, PhoneStatusFeedsTheModelOptionsAndIsNeverSaved) {
  STATUS_GENERAL_STR status = {};
  strcpy(status.model, "D-100");
  strcpy(status.text_4, "hw-4");
  char name[] = "lobby";
  ASSERT_EQ(Net()->SetPhoneStatus(name, &status), 0);
  // Field writes are expected, so only saves and broadcasts are asked for.
  EXPECT_TRUE(Calls({"cfg_save", "cfg_force_save", "ipc_broadcast"}).empty());
  char text[64];
  // Checked through the store because GetPhoneStatus reads section 29 only and would not show the
  // copies in section 49: model in item 2, text_4 in item 1 and the name in item 3.
  cfg_get_string(49, 2, text, sizeof(text), "");
  EXPECT_STREQ(text, "D-100");
  cfg_get_string(49, 1, text, sizeof(text), "");
  EXPECT_STREQ(text, "hw-4");
  cfg_get_string(49, 3, text, sizeof(text), "");
  EXPECT_STREQ(text, "lobby");
  // Live only: a reboot forgets it.
  phonehost::PowerCycle();
  // Left uninitialized; GetPhoneStatus has to fill the field that is checked.
  STATUS_GENERAL_STR back;
  ASSERT_EQ(Net()->GetPhoneStatus(&back), 0);
  EXPECT_STREQ(back.model, "");
}

// Puts a recognizable text into one field of each of three records, then runs both directions, as
// a getter could log what it has just read.
TEST_F(NetworkTest, CredentialsNeverReachTheLog) {
  PPPOE_STR pppoe = {};
  strcpy(pppoe.text_17, "pppoe-secret");
  IEEE8021X_STR dot1x = {};
  strcpy(dot1x.text_66, "eap-secret");
  VPN_STR vpn = {};
  strcpy(vpn.text_147, "vpn-secret");
  ASSERT_EQ(Net()->SetPPPoEData(&pppoe), 0);
  ASSERT_EQ(Net()->Set8021XData(&dot1x), 0);
  ASSERT_EQ(Net()->SetVpnData(&vpn), 0);
  ASSERT_EQ(Net()->GetPPPoEData(&pppoe), 0);
  ASSERT_EQ(Net()->Get8021XData(&dot1x), 0);
  ASSERT_EQ(Net()->GetVpnData(&vpn), 0);
  // Stricter than a search for the three texts: a log line of these levels fails the test whatever
  // it says. The journal's set calls do show the values, but they belong to the store and are not
  // asked for.
  EXPECT_TRUE(Calls({"rl_log_err", "rl_log_info", "rl_log_debug"}).empty());
}

}  // namespace
