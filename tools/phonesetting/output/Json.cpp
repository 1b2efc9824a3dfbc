// JSON text for the tool's --json output.
#include "tools/phonesetting/output/Json.h"

#include <cstdio>

namespace cli {
namespace {

// Length of the well-formed UTF-8 sequence at text[at] (1 to 4), or 0 when the byte there does
// not start one: overlong forms, surrogates and code points past U+10FFFF are not UTF-8.
size_t Utf8Length(const std::string& text, size_t at) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[at + i]); };
  const unsigned char lead = byte(0);
  size_t length;
  unsigned char low = 0x80, high = 0xbf;  // the range of the second byte
  if (lead < 0x80) return 1;
  if (lead >= 0xc2 && lead <= 0xdf) {
    length = 2;
  } else if (lead >= 0xe0 && lead <= 0xef) {
    length = 3;
    if (lead == 0xe0) low = 0xa0;
    if (lead == 0xed) high = 0x9f;
  } else if (lead >= 0xf0 && lead <= 0xf4) {
    length = 4;
    if (lead == 0xf0) low = 0x90;
    if (lead == 0xf4) high = 0x8f;
  } else {
    return 0;
  }
  if (at + length > text.size()) return 0;
  if (byte(1) < low || byte(1) > high) return 0;
  for (size_t i = 2; i < length; ++i)
    if (byte(i) < 0x80 || byte(i) > 0xbf) return 0;
  return length;
}

}  // namespace

std::string JsonString(const std::string& text) {
  std::string out = "\"";
  for (size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    const size_t length = Utf8Length(text, i);
    if (length > 1) {
      out.append(text, i, length);
      i += length;
      continue;
    }
    ++i;
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        // Control characters, and bytes that are not UTF-8 (as \u0080 to \u00ff).
        if (c < 0x20 || c >= 0x80) {
          char escaped[8];
          std::snprintf(escaped, sizeof(escaped), "\\u%04x", c);
          out += escaped;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out + "\"";
}

void JsonObject::Name(const std::string& name) {
  if (text_.size() > 1) text_ += ",";
  text_ += JsonString(name) + ":";
}

JsonObject& JsonObject::Int(const std::string& name, long long value) {
  return Value(name, std::to_string(value));
}

JsonObject& JsonObject::Text(const std::string& name, const std::string& value) {
  return Value(name, JsonString(value));
}

JsonObject& JsonObject::Bool(const std::string& name, bool value) {
  return Value(name, value ? "true" : "false");
}

JsonObject& JsonObject::TextOrNull(const std::string& name, bool has, const std::string& value) {
  return Value(name, has ? JsonString(value) : "null");
}

JsonObject& JsonObject::Value(const std::string& name, const std::string& json) {
  Name(name);
  text_ += json;
  return *this;
}

JsonArray& JsonArray::Value(const std::string& json) {
  if (text_.size() > 1) text_ += ",";
  text_ += json;
  return *this;
}

}  // namespace cli
