// General settings values: single flags and numbers, texts into the caller's buffer, key volume
// and its level, distinctive ringing, key-info lists.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "settings/Setting.h"
#include "host/record_list.h"
#include "host/phonehost.h"
#include "platform/runtime.h"
#include "platform/store.h"
#include "tests/support/HostFixture.h"

namespace {

CSetting* Settings() { return CSetting::GetInstance(); }

class GeneralValuesTest : public HostTest {};

TEST_F(GeneralValuesTest, SingleValuesReadTheirItemWithTheirDefault) {
  struct Case {
    const char* name;
    // The getters share one signature, so a member pointer is enough to run them through a single
    // loop. A getter that takes an argument would not fit this table.
    int (CSetting::*get)();
    int section;
    int item;
    // Used twice: as the default expected in the store call and as the result expected while the
    // item is absent.
    int def;
  } cases[] = {
      {"GetDirectIPMode", &CSetting::GetDirectIPMode, 26, 144, 1},
      {"GetCallPriorityBarge", &CSetting::GetCallPriorityBarge, 19, 2, 3},
      {"GetPagingPriorityIsActive", &CSetting::GetPagingPriorityIsActive, 19, 1, 1},
      {"GetMulticastCodec", &CSetting::GetMulticastCodec, 19, 8, 0},
      {"GetCallFirstVoiceMail", &CSetting::GetCallFirstVoiceMail, 26, 1033, 0},
      {"GetViewRemoteHistory", &CSetting::GetViewRemoteHistory, 26, 1034, 0},
      {"GetShortTextType", &CSetting::GetShortTextType, 26, 1037, 0},
      {"GetUseStarForIP", &CSetting::GetUseStarForIP, 26, 149, 1},
      {"GetPlayRingType", &CSetting::GetPlayRingType, 26, 297, 0},
      {"GetHasTransferKey", &CSetting::GetHasTransferKey, 49, 20, 0},
      {"GetLocalDndFwd", &CSetting::GetLocalDndFwd, 49, 21, 1},
      {"GetAccountLabelType", &CSetting::GetAccountLabelType, 49, 22, 0},
      {"GetListFrameType", &CSetting::GetListFrameType, 49, 23, 1},
  };
  // This pass needs the items to be absent, so it must stay ahead of the loop that stores values.
  for (const Case& c : cases) {
    phonehost::ClearJournal();
    EXPECT_EQ((Settings()->*c.get)(), c.def) << c.name;
    EXPECT_EQ(Calls(), (std::vector<std::string>{"cfg_get_int(" + std::to_string(c.section) +
                                                 ", " + std::to_string(c.item) + ", " +
                                                 std::to_string(c.def) + ")"}))
        << c.name;
  }
  // Stored values come back as they stand, out of any range included.
  for (const Case& c : cases) cfg_set_int(c.section, c.item, 40 + c.item);
  // All items are stored before the first is read, and their numbers differ across the table, so
  // each getter expects a value of its own: item 2 gives 42 and item 144 gives 184. A getter
  // reading another row's item would fail.
  for (const Case& c : cases) EXPECT_EQ((Settings()->*c.get)(), 40 + c.item) << c.name;
  EXPECT_TRUE(phonehost::ListLive(29).empty());
}

TEST_F(GeneralValuesTest, TextGettersFillTheCallersBufferWithinTheirLimit) {
  struct Case {
    const char* name;
    // The getter receives no size, so the caller must supply at least as many bytes as the row's
    // limit: 128 for the three XML texts and 64 for the last.
    int (CSetting::*get)(char*);
    int section;
    int item;
    int limit;
  } cases[] = {
      {"GetXMLHistory", &CSetting::GetXMLHistory, 46, 256, 128},
      {"GetXMLPhoneBook", &CSetting::GetXMLPhoneBook, 46, 257, 128},
      {"GetXMLHistoryMissed", &CSetting::GetXMLHistoryMissed, 46, 258, 128},
      {"GetExtFirmwareVer", &CSetting::GetExtFirmwareVer, 29, 6, 64},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Larger than the longest text stored below, 500 characters, so a getter that ignored its
    // limit would fail a check instead of writing outside the array.
    char buffer[600];
    memset(buffer, 'q', sizeof(buffer));
    phonehost::ClearJournal();
    EXPECT_EQ((Settings()->*c.get)(buffer), 0);
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(Calls(), (std::vector<std::string>{"cfg_get_string(" + std::to_string(c.section) +
                                                 ", " + std::to_string(c.item) + ", " +
                                                 std::to_string(c.limit) + ", )"}));
    cfg_set_string(c.section, c.item, "http://history.example.test/x");
    EXPECT_EQ((Settings()->*c.get)(buffer), 0);
    EXPECT_STREQ(buffer, "http://history.example.test/x");
    // Never past the limit: the byte after the terminator is the caller's own.
    cfg_set_string(c.section, c.item, std::string(500, 'u').c_str());
    EXPECT_EQ((Settings()->*c.get)(buffer), 0);
    // The cut text is one character shorter than the limit: 127 for the XML rows and 63 for
    // GetExtFirmwareVer.
    EXPECT_EQ(std::string(buffer), std::string(c.limit - 1, 'u'));
    // With a limit of 128 the terminator sits at index 127, so index 128 must still hold the fill
    // from before the first call.
    EXPECT_EQ(buffer[c.limit], 'q');
  }
}

// Key volume: item 26/258 (0..15, default 8); base level 26/268 (1..35, default 18).
TEST_F(GeneralValuesTest, KeyVolumeOutOfRangeReadsAsEight) {
  // Takes both edges from each side: 0 and 15 are kept, -1 and 16 fall back. The last row is the
  // smallest int, written as a subtraction because 2147483648 does not fit in an int.
  struct Case {
    int stored;
    int volume;
  } cases[] = {{-1, 8}, {0, 0}, {7, 7}, {15, 15}, {16, 8}, {20, 8}, {-2147483647 - 1, 8}};
  EXPECT_EQ(Settings()->GetKeyVolume(), 8);
  EXPECT_EQ(Calls(), (std::vector<std::string>{"cfg_get_int(26, 258, 8)"}));
  for (const Case& c : cases) {
    cfg_set_int(26, 258, c.stored);
    EXPECT_EQ(Settings()->GetKeyVolume(), c.volume) << c.stored;
  }
}

// The volume in force is the request if it lies in 0..15, else the current one. The level is the
// base minus 7 plus that volume, held within 0..35. With nothing stored, a request of 5 gives 18 -
// 7 + 5 = 16.
TEST_F(GeneralValuesTest, SetKeyVolumeWritesOnlyAChangeAndReturnsTheClampedLevel) {
  // Has to differ from every value used in the table, since rows also store and request negative
  // numbers such as -5 and -3.
  const int kNone = -1000;  // nothing stored
  struct Case {
    int stored_volume;
    int stored_base;
    int request;
    int level;
    // Compared with the volume as read, not as stored. A stored 20 reads as 8, so a request of 8
    // writes nothing and the 20 stays in the store.
    int written;  // kNone when nothing is written
  } cases[] = {
      {kNone, kNone, 8, 19, kNone},  // empty store: 18 - 7 + 8
      {kNone, kNone, -3, 19, kNone}, // out of range: the current volume
      {kNone, kNone, 16, 19, kNone},
      {20, kNone, 20, 19, kNone},    // stored 20 reads as 8, and 20 is refused
      {20, kNone, 8, 19, kNone},     // 8 is what it already reads as
      {kNone, kNone, 5, 16, 5},
      {3, kNone, 15, 26, 15},
      {kNone, 1, 0, 0, 0},           // 1 - 7 + 0 clamps to 0
      {kNone, 1, 6, 0, 6},           // exactly 0
      {kNone, 1, 7, 1, 7},
      {kNone, 35, 15, 35, 15},       // 43 clamps to 35
      {kNone, 27, 15, 35, 15},       // exactly 35
      {kNone, 0, 8, 19, kNone},      // a base out of range counts as 18
      {kNone, 36, 8, 19, kNone},
      {kNone, -5, 8, 19, kNone},
      {kNone, 2147483647, 8, 19, kNone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "volume " << c.stored_volume << " base " << c.stored_base
                                    << " request " << c.request);
    // Each row starts from an empty store; otherwise a volume or base left by the row before would
    // stand in where the table says nothing is stored.
    phonehost::ResetForTest();
    phonehost::EnableJournal(true);
    if (c.stored_volume != kNone) cfg_set_int(26, 258, c.stored_volume);
    if (c.stored_base != kNone) cfg_set_int(26, 268, c.stored_base);
    // Drops the setup writes above, so the journal holds only what SetKeyVolume does.
    phonehost::ClearJournal();
    EXPECT_EQ(Settings()->SetKeyVolume(c.request), c.level);
    // The current volume is read first for every request, even a refused one, because it decides
    // both whether to write and what to fall back on.
    std::vector<std::string> expected = {"cfg_get_int(26, 258, 8)"};
    if (c.written != kNone) {
      expected.push_back("cfg_set_int(26, 258, " + std::to_string(c.written) + ")");
      expected.push_back("cfg_save(26)");
    }
    // The base is read last, after any write and save, and also when nothing was written, since
    // the returned level needs it.
    expected.push_back("cfg_get_int(26, 268, 18)");
    EXPECT_EQ(Calls(), expected);
  }
}

// Pairs the item that holds a ring text with the item that holds its tone. The distance is not
// constant: 352 goes with 368, but 1296 with 1297, so the pairs are listed instead of computed.
struct RingRow {
  int text_item;
  int tone_item;
};
// The order is the search order, and the expected journals below are built from it.
const RingRow kRingRows[] = {
    {352, 368}, {353, 369}, {354, 370}, {355, 371}, {356, 372},   {357, 373},
    {358, 374}, {359, 375}, {360, 376}, {361, 377}, {1296, 1297}, {1298, 1299},
};

TEST_F(GeneralValuesTest, DistinctiveRingingFindsTheToneOfEveryRow) {
  // Every row gets its own text, so exactly one row can match and the tone shows which one it was.
  for (const RingRow& row : kRingRows) {
    const std::string text = "ring" + std::to_string(row.text_item);
    cfg_set_string(26, row.text_item, text.c_str());
    cfg_set_string(26, row.tone_item, ("tone" + std::to_string(row.tone_item)).c_str());
  }
  for (const RingRow& row : kRingRows) {
    std::string text = "ring" + std::to_string(row.text_item);
    char tone[64];
    phonehost::ClearJournal();
    // The getter takes a non-const char pointer, hence the address of the string's first character
    // instead of c_str().
    ASSERT_EQ(Settings()->GetLocalDistinctiveRinging(&text[0], tone, sizeof(tone)), 0);
    EXPECT_EQ(std::string(tone), "tone" + std::to_string(row.tone_item));
    // Every earlier row's text is read and passed over; the match reads its tone.
    std::vector<std::string> expected;
    // Compares addresses, which works because both loops refer into the same array. For 354 the
    // texts 352, 353 and 354 are expected, then tone 370.
    for (const RingRow& earlier : kRingRows) {
      expected.push_back("cfg_get_string(26, " + std::to_string(earlier.text_item) + ", 512, )");
      if (&earlier == &row) break;
    }
    expected.push_back("cfg_get_string(26, " + std::to_string(row.tone_item) + ", 512, )");
    expected.push_back("rl_log_debug(Matched ringtone tone" + std::to_string(row.tone_item) + ")");
    EXPECT_EQ(Calls(), expected);
  }
}

TEST_F(GeneralValuesTest, DistinctiveRingingTakesTheFirstMatchWithATone) {
  // Item 369, the tone of this row, is never set, so the search must carry on to 355, whose tone
  // is item 371.
  cfg_set_string(26, 353, "Family");  // matches, but its tone is empty
  cfg_set_string(26, 355, "Family");
  cfg_set_string(26, 371, "Ring3.wav");
  cfg_set_string(26, 1296, "Family");
  cfg_set_string(26, 1297, "Ring9.wav");
  cfg_set_string(26, 356, "family");  // not byte for byte
  cfg_set_string(26, 372, "Ring4.wav");
  char text[] = "Family";
  char tone[64] = "old";
  EXPECT_EQ(Settings()->GetLocalDistinctiveRinging(text, tone, sizeof(tone)), 0);
  EXPECT_STREQ(tone, "Ring3.wav");

  char unknown[] = "Friends";
  strcpy(tone, "old");
  phonehost::ClearJournal();
  EXPECT_EQ(Settings()->GetLocalDistinctiveRinging(unknown, tone, sizeof(tone)), -1);
  // A failed search leaves the caller's buffer as it was, so a caller can preset a fallback tone.
  EXPECT_STREQ(tone, "old");
  EXPECT_EQ(Calls().size(), 12u);  // the twelve ring texts, no tone
}

TEST_F(GeneralValuesTest, DistinctiveRingingCutsALongToneToTheCallersSize) {
  cfg_set_string(26, 352, "VIP");
  cfg_set_string(26, 368, std::string(300, 'w').c_str());
  char text[] = "VIP";
  char tone[80];
  memset(tone, 'q', sizeof(tone));
  // Passes 64 for an 80-byte buffer, which leaves 16 filled bytes behind the stated size to reveal
  // an overrun.
  EXPECT_EQ(Settings()->GetLocalDistinctiveRinging(text, tone, 64), 0);
  EXPECT_EQ(std::string(tone), std::string(63, 'w'));
  EXPECT_EQ(tone[64], 'q');
  // Room for the terminator alone.
  EXPECT_EQ(Settings()->GetLocalDistinctiveRinging(text, tone, 1), 0);
  EXPECT_STREQ(tone, "");
}

TEST_F(GeneralValuesTest, DistinctiveRingingRefusesBadArgumentsWithoutTheStore) {
  // A matching row with a tone is in place, so the same call with good arguments would succeed and
  // each refusal is due to its bad argument alone.
  cfg_set_string(26, 352, "VIP");
  cfg_set_string(26, 368, "Ring1.wav");
  char text[] = "VIP";
  char empty[] = "";
  char tone[16] = "untouched";
  struct Case {
    char* text;
    char* tone;
    int size;
  } cases[] = {
      {nullptr, tone, 16}, {empty, tone, 16}, {text, nullptr, 16}, {text, tone, 0},
      {text, tone, -1},
  };
  phonehost::ClearJournal();
  for (const Case& c : cases)
    EXPECT_EQ(Settings()->GetLocalDistinctiveRinging(c.text, c.tone, c.size), -1);
  EXPECT_TRUE(Calls().empty());
  EXPECT_STREQ(tone, "untouched");
}

// Consumes the list: every node is freed as it is described, so the caller's head must not be used
// again until a getter has set it anew.
std::vector<std::string> Describe(KEY_INFO_LIST_T* head) {
  std::vector<std::string> texts;
  while (head != nullptr) {
    texts.push_back(std::to_string(head->key_num) + " " + std::to_string(head->type) + " " +
                    head->label + " " + head->value);
    // The link has to be read before the node is freed, as the node's memory is gone afterwards.
    KEY_INFO_LIST_T* next = head->next;
    rl_free(head);
    head = next;
  }
  return texts;
}

TEST_F(GeneralValuesTest, KeyInfoListsAreHandedOutAsTheStoreBuildsThem) {
  struct Case {
    const char* name;
    int (CSetting::*get)(KEY_INFO_LIST_T**);
    const char* call;
  } cases[] = {
      {"GetAllDsskey", &CSetting::GetAllDsskey, "cfg_get_dsskeyinfo_list()"},
      {"GetAllLinekey", &CSetting::GetAllLinekey, "cfg_get_linekeyinfo_list()"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Points head at itself to get a non-null start value, so the null check below proves that the
    // getter stored a null for the empty list.
    KEY_INFO_LIST_T* head = reinterpret_cast<KEY_INFO_LIST_T*>(&head);
    phonehost::ClearJournal();
    ASSERT_EQ((Settings()->*c.get)(&head), 0);
    EXPECT_EQ(head, nullptr);  // an empty list
    EXPECT_EQ(Calls(), (std::vector<std::string>{c.call}));
  }
  const phonehost::ListKind* dss = phonehost::FindListKind("dsskey_info");
  const phonehost::ListKind* line = phonehost::FindListKind("linekey_info");
  ASSERT_NE(dss, nullptr);
  ASSERT_NE(line, nullptr);
  std::string error;
  ASSERT_EQ(phonehost::AddRow(*dss, {49, {"13", "Door", "1001"}}, &error), 0) << error;
  ASSERT_EQ(phonehost::AddRow(*dss, {48, {"16", "Lobby", "sip:7@x"}}, &error), 0) << error;
  ASSERT_EQ(phonehost::AddRow(*line, {40, {"15", "Line 1", ""}}, &error), 0) << error;
  KEY_INFO_LIST_T* head = nullptr;
  ASSERT_EQ(Settings()->GetAllDsskey(&head), 0);
  // The rows were added as 49 and then 48 but come out by key number. The linekey row is absent,
  // which shows that the two lists are kept apart.
  EXPECT_EQ(Describe(head), (std::vector<std::string>{"48 16 Lobby sip:7@x", "49 13 Door 1001"}));
  ASSERT_EQ(Settings()->GetAllLinekey(&head), 0);
  // The trailing space is the separator in front of an empty value, not part of the label.
  EXPECT_EQ(Describe(head), (std::vector<std::string>{"40 15 Line 1 "}));
}

}  // namespace
