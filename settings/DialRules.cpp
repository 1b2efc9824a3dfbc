// CSetting: the dial-now and dial-replace rules kept in the store's lists, deleted with the
// later rules renumbered.
#include <stdint.h>
#include <string.h>

#include "settings/Setting.h"
#include "platform/runtime.h"
#include "platform/store_lists.h"

const char CSetting::kDialNowPath[] = "/config/Phone/General/DialRule/DialNow.xml";

namespace {

// The store's calls for one list kind; the dial-now calls name the list's file.
struct DialNowList {
  using Rule = DIALNOW_DATA_T;
  static constexpr const char* kDelete = "DelDialNowRule";
  static constexpr const char* kSetCall = "cfg_set_dialnow_data";
  static constexpr const char* kRemoveCall = "cfg_remove_dialnow_data";
  static Rule* Fetch() { return cfg_get_dialnow_list(CSetting::kDialNowPath); }
  static int Set(int index, Rule* rule) {
    return cfg_set_dialnow_data(CSetting::kDialNowPath, index, rule);
  }
  static int Remove(int index) { return cfg_remove_dialnow_data(CSetting::kDialNowPath, index); }
};

struct DialReplaceList {
  using Rule = DIALREPLACE_DATA_T;
  static constexpr const char* kDelete = "DelDialReplaceRule";
  static constexpr const char* kSetCall = "cfg_set_dialreplace_data";
  static constexpr const char* kRemoveCall = "cfg_remove_dialreplace_data";
  static Rule* Fetch() { return cfg_get_dialreplace_list(); }
  static int Set(int index, Rule* rule) { return cfg_set_dialreplace_data(index, rule); }
  static int Remove(int index) { return cfg_remove_dialreplace_data(index); }
};

// Rule numbers near the ends of int wrap instead of overflowing.
int32_t Offset(int32_t index, int32_t by) {
  return static_cast<int32_t>(static_cast<uint32_t>(index) + static_cast<uint32_t>(by));
}

// Relinks the list in ascending index order, equal indexes keeping their order, so that the
// walk below moves each rule into the place just freed whatever order the store used.
template <class Rule>
Rule* SortedByIndex(Rule* head) {
  Rule* sorted = nullptr;
  while (head != nullptr) {
    Rule* node = head;
    head = head->next;
    Rule** place = &sorted;
    while (*place != nullptr && (*place)->index <= node->index) place = &(*place)->next;
    node->next = *place;
    *place = node;
  }
  return sorted;
}

// A failed renumbering step leaves the list with a hole or a doubled rule: say which.
void Report(const char* operation, const char* call, int32_t index, int result) {
  if (result != 0) rl_log_err("%s: %s(%d) failed with %d", operation, call, static_cast<int>(index), result);
}

template <class List>
int DeleteRule(const typename List::Rule* rule) {
  using Rule = typename List::Rule;
  if (rule == nullptr) return -1;
  const int32_t target = rule->index;
  Rule* node = SortedByIndex(List::Fetch());
  bool found = false;
  while (node != nullptr) {
    Rule* next = node->next;
    if (found) {
      // The rule after the deleted one: blank its entry, write it one place down, and drop
      // the last entry once the last rule has moved.
      Rule blank;
      memset(&blank, 0, sizeof(blank));
      blank.index = node->index;
      blank.slot_number = Offset(node->index, 3);
      Report(List::kDelete, List::kSetCall, node->index, List::Set(node->index, &blank));
      node->index = Offset(node->index, -1);
      Report(List::kDelete, List::kSetCall, node->index, List::Set(node->index, node));
      if (next == nullptr) {
        const int32_t last = Offset(node->index, 1);
        Report(List::kDelete, List::kRemoveCall, last, List::Remove(last));
      }
    } else if (node->index == target) {
      found = true;
      if (next == nullptr) Report(List::kDelete, List::kRemoveCall, target, List::Remove(target));
    }
    rl_free(node);
    node = next;
  }
  return 0;
}

}  // namespace

int CSetting::AddDialNowRule(DIALNOW_DATA_T* rule) {
  if (rule == nullptr) return -1;
  return cfg_add_dialnow_data(kDialNowPath, rule);
}

int CSetting::SetDialNowRule(DIALNOW_DATA_T* rule) {
  if (rule == nullptr) return -1;
  return cfg_set_dialnow_data(kDialNowPath, rule->index, rule);
}

int CSetting::DelDialNowRule(DIALNOW_DATA_T* rule) { return DeleteRule<DialNowList>(rule); }

int CSetting::AddDialReplaceRule(DIALREPLACE_DATA_T* rule) {
  if (rule == nullptr) return -1;
  return cfg_add_dialreplace_data(rule);
}

int CSetting::SetDialReplaceRule(DIALREPLACE_DATA_T* rule) {
  if (rule == nullptr) return -1;
  return cfg_set_dialreplace_data(rule->index, rule);
}

int CSetting::DelDialReplaceRule(DIALREPLACE_DATA_T* rule) {
  return DeleteRule<DialReplaceList>(rule);
}
