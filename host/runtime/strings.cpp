// Bounded strings and memory: null-safe forms of the C library's, never writing past a bound.
#include <stdlib.h>
#include <string.h>

#include "common/Text.h"
#include "platform/runtime.h"

namespace {

// Text and memory calls with C linkage, thin layers over the C library that settle null arguments
// first. The plain copies and the comparison read a null source as empty text, while the _s calls
// answer it with -1. Appending measures the text already there and hands the remaining room to the
// bounded copy; trimming works in place with a fixed blank set, whatever the locale.
bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

}  // namespace

extern "C" {

void rl_free(void* pointer) { free(pointer); }

char* rl_strcpy(char* destination, const char* source) {
  if (destination == nullptr) return nullptr;
  return strcpy(destination, source != nullptr ? source : "");
}

// The C library's strncpy: pads with zeros, leaves the text unterminated when it is cut.
char* rl_strncpy(char* destination, const char* source, size_t count) {
  if (destination == nullptr) return nullptr;
  return strncpy(destination, source != nullptr ? source : "", count);
}

int rl_strcpy_s(char* destination, size_t size, const char* source) {
  if (destination == nullptr || size == 0) return -1;
  if (source == nullptr) {
    destination[0] = '\0';
    return -1;
  }
  // strnlen looks at no more than size bytes of the source. With size 4, "abc" measures 3, but
  // "abcd" measures 4 and leaves no room for the terminator.
  return ps::text::CopyBounded(destination, size, source, strnlen(source, size)) ? 0 : -1;
}

int rl_strcat_s(char* destination, size_t size, const char* source) {
  if (destination == nullptr || size == 0) return -1;
  const size_t used = strnlen(destination, size);
  if (used == size) {
    // Not terminated within its own buffer: terminate it, append nothing.
    destination[size - 1] = '\0';
    return -1;
  }
  if (source == nullptr) return -1;
  // The copy starts on the old terminator, so that byte counts as room: size 8 holding "abc"
  // passes 5, enough for four characters and a terminator.
  return rl_strcpy_s(destination + used, size - used, source);
}

int rl_strcmp(const char* a, const char* b) {
  return strcmp(a != nullptr ? a : "", b != nullptr ? b : "");
}

size_t rl_strlen(const char* text) { return text != nullptr ? strlen(text) : 0; }

char* rl_strstr(const char* haystack, const char* needle) {
  if (haystack == nullptr) return nullptr;
  // A null needle acts as the empty string, which matches at the start of haystack.
  return const_cast<char*>(strstr(haystack, needle != nullptr ? needle : ""));
}

int rl_str_isempty(const char* text) { return text == nullptr || text[0] == '\0' ? 1 : 0; }

char* rl_strtrim(char* text) {
  if (text == nullptr) return nullptr;
  size_t start = 0;
  while (text[start] != '\0' && IsBlank(text[start])) ++start;
  // For "  a b " start is 2 and end goes from 6 back to 5, so three bytes move. All-blank text
  // gives end equal to start, hence an empty result.
  size_t end = strlen(text + start) + start;
  while (end > start && IsBlank(text[end - 1])) --end;
  memmove(text, text + start, end - start);
  text[end - start] = '\0';
  return text;
}

// Overlapping ranges copy correctly too.
void* rl_memcpy(void* destination, const void* source, size_t count) {
  if (destination == nullptr || source == nullptr || count == 0) return destination;
  return memmove(destination, source, count);
}

void* rl_memset(void* destination, int byte, size_t count) {
  if (destination == nullptr || count == 0) return destination;
  return memset(destination, byte, count);
}

}  // extern "C"
