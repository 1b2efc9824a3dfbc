// Fuzz input laid into a fixed-width record field the way a store record holds it: exactly
// `Width` bytes on the heap, terminated only when the input is shorter, so that a parser
// reading past the field trips AddressSanitizer.
#ifndef FUZZ_FUZZFIELD_H
#define FUZZ_FUZZFIELD_H

#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include <memory>
#include <string>

template <size_t Width>
class FuzzField {
 public:
  FuzzField(const uint8_t* data, size_t size) : bytes_(new char[Width]) {
    memset(bytes_.get(), 0, Width);
    memcpy(bytes_.get(), data, size < Width ? size : Width);
  }
  const char* data() const { return bytes_.get(); }
  // The text as a terminated string, cut at the field's width.
  std::string text() const { return std::string(bytes_.get(), strnlen(bytes_.get(), Width)); }

 private:
  std::unique_ptr<char[]> bytes_;
};

#endif
