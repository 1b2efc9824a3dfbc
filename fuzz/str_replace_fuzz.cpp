// Fuzzes StrReplace against a plain std::string model: the text (read no further than its
// buffer, at most 511 characters), every occurrence replaced left to right, the result cut to
// 511 characters and then to the caller's buffer.
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "remote/StrReplace.h"

// The routine's one log line goes nowhere here.
extern "C" void rl_log_err(const char*, ...) {}

namespace {

std::string Model(const std::string& text, const std::string& search,
                  const std::string& replacement, size_t size) {
  std::string source = text.substr(0, strnlen(text.data(), text.size()));
  if (source.size() > 511) source.resize(511);
  std::string result;
  size_t at = 0;
  if (!search.empty()) {
    for (size_t hit = source.find(search); hit != std::string::npos; hit = source.find(search, at)) {
      result += source.substr(at, hit - at) + replacement;
      at = hit + search.size();
    }
  }
  result += source.substr(at);
  if (result.size() > 511) result.resize(511);
  if (result.size() > size - 1) result.resize(size - 1);
  return result;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  // Two bytes choose the search and replacement lengths; the rest is text then the two.
  const size_t search_length = data[0] % 8;
  const size_t replacement_length = data[1] % 16;
  const char* rest = reinterpret_cast<const char*>(data + 2);
  size_t rest_size = size - 2;
  if (rest_size < search_length + replacement_length + 1) return 0;
  const size_t text_size = rest_size - search_length - replacement_length;
  // Search and replacement end at their first NUL, as C texts do.
  std::string search(rest + text_size, search_length);
  search.resize(strnlen(search.c_str(), search.size()));
  std::string replacement(rest + text_size + search_length, replacement_length);
  replacement.resize(strnlen(replacement.c_str(), replacement.size()));

  // The text's buffer holds exactly its bytes, unterminated, with a guard after it.
  std::vector<char> buffer(text_size + 1, '\x7f');
  memcpy(buffer.data(), rest, text_size);
  const std::string text(rest, text_size);
  const std::string expected = Model(text, search, replacement, text_size);
  if (StrReplace(buffer.data(), static_cast<int>(text_size), search.c_str(),
                 replacement.c_str()) != 1)
    abort();
  if (buffer[text_size] != '\x7f') abort();  // nothing written past the buffer
  if (strnlen(buffer.data(), text_size) == text_size) abort();
  if (expected != buffer.data()) abort();
  return 0;
}
