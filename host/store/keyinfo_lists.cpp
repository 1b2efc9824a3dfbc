// The store's key-info lists: a fresh malloc'd copy of the DSS keys' or the line keys' rows,
// by key number.
#include <stdlib.h>

#include "host/journal.h"
#include "host/keyinfo.h"
#include "host/store/list_nodes.h"
#include "platform/store_lists.h"

namespace {

// Null when the kind has no rows (or a node could not be allocated).
KEY_INFO_LIST_T* BuildList(phonehost::KeyInfoKind kind) {
  KEY_INFO_LIST_T* head = nullptr;
  KEY_INFO_LIST_T** tail = &head;
  for (const phonehost::KeyInfoRow& row : phonehost::ListKeyInfo(kind)) {
    auto* node = static_cast<KEY_INFO_LIST_T*>(calloc(1, sizeof(KEY_INFO_LIST_T)));
    if (node == nullptr) {
      phonehost::FreeNodes(head);
      return nullptr;
    }
    node->key_num = row.key_num;
    node->type = row.type;
    phonehost::CopyText(node->label, row.label);
    phonehost::CopyText(node->value, row.value);
    *tail = node;
    tail = &node->next;
  }
  return head;
}

}  // namespace

extern "C" {

KEY_INFO_LIST_T* cfg_get_dsskeyinfo_list(void) {
  if (phonehost::JournalOn()) phonehost::JournalRecord("cfg_get_dsskeyinfo_list", {});
  return BuildList(phonehost::KeyInfoKind::Dss);
}

KEY_INFO_LIST_T* cfg_get_linekeyinfo_list(void) {
  if (phonehost::JournalOn()) phonehost::JournalRecord("cfg_get_linekeyinfo_list", {});
  return BuildList(phonehost::KeyInfoKind::Line);
}

}  // extern "C"
