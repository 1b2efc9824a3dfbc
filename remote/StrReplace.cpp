// Bounded replace-every-occurrence on 512-byte working buffers.
#include "remote/StrReplace.h"

#include <string.h>

#include "platform/runtime.h"

namespace ps {

int ReplaceAll(char* text, int size, const char* search, const char* replacement) {
  if (text == nullptr || search == nullptr || replacement == nullptr) {
    rl_log_err("%s failed, input is NULL!", "StrReplace");
    return 0;
  }
  if (size <= 0) return 1;
  char source[kStrReplaceBuffer];
  char result[kStrReplaceBuffer];
  // The caller's text is read no further than its own buffer.
  size_t source_length = strnlen(text, static_cast<size_t>(size));
  if (source_length > sizeof(source) - 1) source_length = sizeof(source) - 1;
  memcpy(source, text, source_length);
  source[source_length] = '\0';

  const size_t search_length = strlen(search);
  const size_t replacement_length = strlen(replacement);
  size_t used = 0;
  // Appends at most what still fits the result; the rest of an over-long result is cut.
  auto append = [&](const char* part, size_t length) {
    size_t room = sizeof(result) - 1 - used;
    if (length > room) length = room;
    memcpy(result + used, part, length);
    used += length;
  };
  const char* rest = source;
  if (search_length > 0) {
    for (const char* hit = strstr(rest, search); hit != nullptr; hit = strstr(rest, search)) {
      append(rest, static_cast<size_t>(hit - rest));
      append(replacement, replacement_length);
      rest = hit + search_length;
    }
  }
  append(rest, strlen(rest));
  result[used] = '\0';
  rl_strcpy_s(text, static_cast<size_t>(size), result);
  return 1;
}

}  // namespace ps

int StrReplace(char* text, int size, const char* search, const char* replacement) {
  return ps::ReplaceAll(text, size, search, replacement);
}
