// Fuzzes the JSON writer: whatever the bytes, the text is one valid JSON string in valid UTF-8,
// and reading it back (\u0080..\u00ff as the byte they stand for) gives the bytes again.
#include <stdlib.h>

#include <string>

#include "tools/phonesetting/output/Json.cpp"

namespace {

// Length of a well-formed UTF-8 sequence at text[i], 0 when there is none (RFC 3629).
size_t Utf8At(const std::string& text, size_t i) {
  const auto b = [&](size_t k) { return static_cast<unsigned char>(text[i + k]); };
  const unsigned char c = b(0);
  if (c < 0x80) return 1;
  size_t n = c >= 0xc2 && c <= 0xdf ? 2 : c >= 0xe0 && c <= 0xef ? 3 : c >= 0xf0 && c <= 0xf4 ? 4 : 0;
  if (n == 0 || i + n > text.size()) return 0;
  for (size_t k = 1; k < n; ++k)
    if ((b(k) & 0xc0) != 0x80) return 0;
  unsigned cp = c & (0xff >> (n + 1));
  for (size_t k = 1; k < n; ++k) cp = (cp << 6) | (b(k) & 0x3f);
  if ((n == 3 && (cp < 0x800 || (cp >= 0xd800 && cp <= 0xdfff))) || (n == 4 && (cp < 0x10000 || cp > 0x10ffff)))
    return 0;
  return n;
}

int Hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const std::string json = cli::JsonString(bytes);
  if (json.size() < 2 || json.front() != '"' || json.back() != '"') abort();
  std::string back;
  for (size_t i = 1; i + 1 < json.size();) {
    const unsigned char c = static_cast<unsigned char>(json[i]);
    if (c < 0x20 || c == '"') abort();  // never raw in a JSON string
    if (c != '\\') {
      const size_t n = Utf8At(json, i);
      if (n == 0 || i + n > json.size() - 1) abort();
      back.append(json, i, n);
      i += n;
      continue;
    }
    if (i + 2 > json.size() - 1) abort();
    const char e = json[i + 1];
    if (e == 'u') {
      if (i + 6 > json.size() - 1) abort();
      int value = 0;
      for (size_t k = 2; k < 6; ++k) {
        const int digit = Hex(json[i + k]);
        if (digit < 0) abort();
        value = value * 16 + digit;
      }
      if (value > 0xff) abort();
      back += static_cast<char>(value);
      i += 6;
      continue;
    }
    const char* kEscapes = "\"\\nrt";
    const char* kMeant = "\"\\\n\r\t";
    size_t k = 0;
    while (kEscapes[k] != '\0' && kEscapes[k] != e) ++k;
    if (kEscapes[k] == '\0') abort();
    back += kMeant[k];
    i += 2;
  }
  if (back != bytes) abort();
  return 0;
}
