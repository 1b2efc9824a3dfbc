// Dial rules: add and set hand the record on; delete renumbers the later rules, checked
// against the journal, also on a store that lists out of order or fails a call.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "settings/Setting.h"
#include "host/keys/keys.h"
#include "platform/runtime.h"
#include "platform/store_lists.h"
#include "tests/support/HostFixture.h"

namespace {

const std::string kPath = "/config/Phone/General/DialRule/DialNow.xml";

class DialRulesTest : public HostTest {
 protected:
  void TearDown() override {
    phonehost::FailKeyCall("", 0);
    phonehost::ReverseDialLists(false);
    HostTest::TearDown();
  }
  CSetting* setting() { return CSetting::GetInstance(); }
  // Rules numbered `indexes`, rule text "r<index>", stored as they are.
  static void StoreNow(const std::vector<int>& indexes) {
    for (int index : indexes) {
      DIALNOW_DATA_T rule = {};
      rule.index = index;
      rule.slot_number = 100 + index;
      snprintf(rule.rule, sizeof(rule.rule), "r%d", index);
      ASSERT_EQ(cfg_set_dialnow_data(kPath.c_str(), index, &rule), 0);
    }
  }
  // index:rule of every stored dial-now rule, in list order.
  static std::vector<std::string> NowRules() {
    std::vector<std::string> rules;
    DIALNOW_DATA_T* node = cfg_get_dialnow_list(kPath.c_str());
    while (node != nullptr) {
      rules.push_back(std::to_string(node->index) + ":" + node->rule);
      DIALNOW_DATA_T* next = node->next;
      rl_free(node);
      node = next;
    }
    return rules;
  }
  std::vector<std::string> DeleteNow(int target) {
    DIALNOW_DATA_T rule;
    memset(&rule, 0x55, sizeof(rule));  // only index is read
    rule.index = target;
    phonehost::ClearJournal();
    EXPECT_EQ(setting()->DelDialNowRule(&rule), 0);
    return Calls();
  }
  static std::string Set(int at, int index, int slot) {
    return "cfg_set_dialnow_data(" + kPath + ", " + std::to_string(at) + ", index=" + std::to_string(index) +
           " slot_number=" + std::to_string(slot) + ")";
  }
  static std::string Remove(int at) { return "cfg_remove_dialnow_data(" + kPath + ", " + std::to_string(at) + ")"; }
  static std::string Fetch() { return "cfg_get_dialnow_list(" + kPath + ")"; }
};

TEST_F(DialRulesTest, DeleteRenumbersTheRulesAfterTheTarget) {
  struct DeleteCase {
    const char* what;
    std::vector<int> stored;  // in the store's own order
    int target;
    std::vector<std::string> calls;
    std::vector<std::string> left;
  };
  const DeleteCase cases[] = {
      {"middle", {1, 2, 3}, 2,
       {Fetch(), Set(3, 3, 6), Set(2, 2, 103), Remove(3)}, {"1:r1", "2:r3"}},
      {"last", {1, 2, 3}, 3, {Fetch(), Remove(3)}, {"1:r1", "2:r2"}},
      {"first", {1, 2}, 1, {Fetch(), Set(2, 2, 5), Set(1, 1, 102), Remove(2)}, {"1:r2"}},
      {"first of three", {1, 2, 3}, 1,
       {Fetch(), Set(2, 2, 5), Set(1, 1, 102), Set(3, 3, 6), Set(2, 2, 103), Remove(3)}, {"1:r2", "2:r3"}},
      {"only rule", {1}, 1, {Fetch(), Remove(1)}, {}},
      {"unknown target", {1, 2, 3}, 7, {Fetch()}, {"1:r1", "2:r2", "3:r3"}},
      {"empty list", {}, 1, {Fetch()}, {}},
  };
  for (const DeleteCase& c : cases) {
    phonehost::ResetForTest();
    phonehost::EnableJournal(true);
    StoreNow(c.stored);
    EXPECT_EQ(DeleteNow(c.target), c.calls) << c.what;
    EXPECT_EQ(NowRules(), c.left) << c.what;
  }
}

// The store hands the rules out by position; the walk sorts its copy, so a list that comes
// out of order still moves each later rule into the place just freed.
TEST_F(DialRulesTest, UnsortedListIsWalkedInIndexOrder) {
  StoreNow({1, 2, 3, 4});
  phonehost::ReverseDialLists(true);  // the store now hands out 4, 3, 2, 1
  EXPECT_EQ(DeleteNow(2), (std::vector<std::string>{Fetch(), Set(3, 3, 6), Set(2, 2, 103), Set(4, 4, 7),
                                                    Set(3, 3, 104), Remove(4)}));
  phonehost::ReverseDialLists(false);
  EXPECT_EQ(NowRules(), (std::vector<std::string>{"1:r1", "2:r3", "3:r4"}));
}

// A failing set during the renumbering is logged; the walk goes on and the result stays 0.
TEST_F(DialRulesTest, FailingStoreCallIsLoggedAndTheWalkGoesOn) {
  StoreNow({1, 2, 3});
  phonehost::FailKeyCall("cfg_set_dialnow_data", 2);  // the second set: rule 3 written as 2
  EXPECT_EQ(DeleteNow(2), (std::vector<std::string>{
                              Fetch(), Set(3, 3, 6), Set(2, 2, 103),
                              "rl_log_err(DelDialNowRule: cfg_set_dialnow_data(2) failed with -1)", Remove(3)}));
  // Entry 2 still holds the deleted rule: the log line is what tells.
  EXPECT_EQ(NowRules(), (std::vector<std::string>{"1:r1", "2:r2"}));

  phonehost::ResetForTest();
  phonehost::EnableJournal(true);
  StoreNow({1, 2});
  phonehost::FailKeyCall("cfg_remove_dialnow_data", 1);
  EXPECT_EQ(DeleteNow(2), (std::vector<std::string>{
                              Fetch(), Remove(2), "rl_log_err(DelDialNowRule: cfg_remove_dialnow_data(2) failed with -1)"}));
}

TEST_F(DialRulesTest, DialReplaceTwinAndNullRules) {
  for (int i = 1; i <= 3; ++i) {
    DIALREPLACE_DATA_T rule = {};
    snprintf(rule.prefix, sizeof(rule.prefix), "p%d", i);
    ASSERT_EQ(setting()->AddDialReplaceRule(&rule), 0);
  }
  DIALREPLACE_DATA_T target;
  memset(&target, 0x55, sizeof(target));
  target.index = 1;
  phonehost::ClearJournal();
  EXPECT_EQ(setting()->DelDialReplaceRule(&target), 0);
  EXPECT_EQ(Calls(), (std::vector<std::string>{
                         "cfg_get_dialreplace_list()", "cfg_set_dialreplace_data(2, index=2 slot_number=5)",
                         "cfg_set_dialreplace_data(1, index=1 slot_number=0)",
                         "cfg_set_dialreplace_data(3, index=3 slot_number=6)",
                         "cfg_set_dialreplace_data(2, index=2 slot_number=0)", "cfg_remove_dialreplace_data(3)"}));
  std::vector<std::string> left;
  for (DIALREPLACE_DATA_T* node = cfg_get_dialreplace_list(); node != nullptr;) {
    left.push_back(std::to_string(node->index) + ":" + node->prefix);
    DIALREPLACE_DATA_T* next = node->next;
    rl_free(node);
    node = next;
  }
  EXPECT_EQ(left, (std::vector<std::string>{"1:p2", "2:p3"}));

  phonehost::ClearJournal();
  EXPECT_EQ(setting()->DelDialNowRule(nullptr), -1);
  EXPECT_EQ(setting()->DelDialReplaceRule(nullptr), -1);
  EXPECT_EQ(setting()->AddDialNowRule(nullptr), -1);
  EXPECT_EQ(setting()->SetDialNowRule(nullptr), -1);
  EXPECT_EQ(setting()->AddDialReplaceRule(nullptr), -1);
  EXPECT_EQ(setting()->SetDialReplaceRule(nullptr), -1);
  EXPECT_TRUE(Calls().empty());
}

// The store resolves a dial-now path below its home; one that could lead out is refused.
TEST_F(DialRulesTest, DialNowPathsOutsideTheHomeAreRefused) {
  EXPECT_EQ(phonehost::DialNowPlace(kPath.c_str()), "config/Phone/General/DialRule/DialNow.xml");
  DIALNOW_DATA_T rule = {};
  for (const char* path : {"/config/../../etc/passwd", "config/DialNow.xml", "/config//DialNow.xml",
                           "/config/./DialNow.xml", "/", "", "/config/Dial\nNow.xml"}) {
    const std::string text = path;
    EXPECT_EQ(phonehost::DialNowPlace(text.c_str()), "") << text;
    EXPECT_EQ(cfg_add_dialnow_data(text.c_str(), &rule), -1) << text;
    EXPECT_EQ(cfg_get_dialnow_list(text.c_str()), nullptr) << text;
  }
  EXPECT_EQ(cfg_add_dialnow_data(nullptr, &rule), -1);
  // Two paths are two lists.
  ASSERT_EQ(cfg_add_dialnow_data("/config/Other.xml", &rule), 0);
  EXPECT_TRUE(NowRules().empty());
}

TEST_F(DialRulesTest, AddAndSetHandOnTheRecordAndTheStoresResult) {
  DIALNOW_DATA_T rule = {};
  rule.index = 42;  // numbering is the store's
  snprintf(rule.rule, sizeof(rule.rule), "1xx");
  ASSERT_EQ(setting()->AddDialNowRule(&rule), 0);
  ASSERT_EQ(setting()->AddDialNowRule(&rule), 0);
  rule.index = 2;
  snprintf(rule.rule, sizeof(rule.rule), "2xx");
  ASSERT_EQ(setting()->SetDialNowRule(&rule), 0);
  EXPECT_EQ(Calls(), (std::vector<std::string>{"cfg_add_dialnow_data(" + kPath + ", index=42 slot_number=0)",
                                               "cfg_add_dialnow_data(" + kPath + ", index=42 slot_number=0)",
                                               Set(2, 2, 0)}));
  EXPECT_EQ(NowRules(), (std::vector<std::string>{"1:1xx", "2:2xx"}));
  phonehost::FailKeyCall("cfg_add_dialnow_data", 1);
  EXPECT_EQ(setting()->AddDialNowRule(&rule), -1);
  memset(rule.rule, 'a', sizeof(rule.rule));  // no terminator: the store refuses it
  EXPECT_EQ(setting()->SetDialNowRule(&rule), -1);
}

}  // namespace
