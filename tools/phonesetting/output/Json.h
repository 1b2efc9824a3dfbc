// JSON text for the tool's --json output.
#ifndef TOOLS_PHONESETTING_OUTPUT_JSON_H
#define TOOLS_PHONESETTING_OUTPUT_JSON_H

#include <cstdio>
#include <string>

namespace cli {

// A quoted JSON string, always valid UTF-8: well-formed UTF-8 sequences are kept as they are,
// control characters escaped, and each byte that is not part of well-formed UTF-8 is written
// as \u00XX with the byte's value (0x80 to 0xff). Those escapes stand for nothing else, since
// the characters U+0080 to U+00FF themselves are written as UTF-8, so the bytes can be told
// back.
std::string JsonString(const std::string& text);

// The one writer of the tool's JSON: an object's members or an array's elements in the order
// they are added, each value written as JSON (texts through JsonString).
class JsonObject {
 public:
  JsonObject& Int(const std::string& name, long long value);
  JsonObject& Text(const std::string& name, const std::string& value);
  JsonObject& Bool(const std::string& name, bool value);
  // A text, or null when there is none.
  JsonObject& TextOrNull(const std::string& name, bool has, const std::string& value);
  // A value another writer made (a nested object or array).
  JsonObject& Value(const std::string& name, const std::string& json);
  std::string Str() const { return text_ + "}"; }

 private:
  void Name(const std::string& name);
  std::string text_ = "{";
};

class JsonArray {
 public:
  JsonArray& Int(long long value) { return Value(std::to_string(value)); }
  JsonArray& Text(const std::string& value) { return Value(JsonString(value)); }
  JsonArray& Value(const std::string& json);
  std::string Str() const { return text_ + "]"; }

 private:
  std::string text_ = "[";
};

// Where a list verb's items go under --json: the one array of its output, written as the
// items come (the command runner opens and closes it).
struct JsonList {
  FILE* out;
  size_t items = 0;
};

}  // namespace cli

#endif
