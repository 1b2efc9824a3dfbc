// Helpers for the lists the store hands out: every node is one calloc'd block with a `next`.
#ifndef HOST_STORE_LIST_NODES_H
#define HOST_STORE_LIST_NODES_H

#include <stdlib.h>
#include <string.h>

#include <string>

namespace phonehost {

// Copies into a fixed node field, cut to fit and always terminated.
template <size_t N>
void CopyText(char (&field)[N], const std::string& value) {
  const size_t length = value.size() < N - 1 ? value.size() : N - 1;
  memcpy(field, value.data(), length);
  field[length] = '\0';
}

// Frees a whole list; one node alone may also go back through rl_free.
template <class Node>
void FreeNodes(Node* head) {
  while (head != nullptr) {
    Node* next = head->next;
    free(head);
    head = next;
  }
}

}  // namespace phonehost

#endif
