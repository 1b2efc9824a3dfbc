// The generic record verb: show and set any record of the record table.
#include "tools/phonesetting/Records.h"

#include <cinttypes>
#include <cstring>
#include <deque>
#include <string>

#include "tools/phonesetting/Json.h"

namespace cli {
namespace {

std::string FieldValue(const FieldDescription& field, const unsigned char* record) {
  const unsigned char* at = record + field.offset;
  switch (field.kind) {
    case FieldKind::Int: {
      int32_t value;
      std::memcpy(&value, at, sizeof(value));
      return std::to_string(value);
    }
    case FieldKind::Text:
      return std::string(reinterpret_cast<const char*>(at), strnlen(reinterpret_cast<const char*>(at), field.width));
    case FieldKind::Bytes: {
      static const char kHex[] = "0123456789abcdef";
      std::string hex;
      for (size_t i = 0; i < field.width; ++i) {
        hex += kHex[at[i] >> 4];
        hex += kHex[at[i] & 15];
      }
      return hex;
    }
  }
  return "";
}

// The digit's value, or -1 for any other character; both letter cases are accepted.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Checks and stores one value; on a refusal `error` says why and the record is unchanged.
bool StoreValue(const FieldDescription& field, const std::string& value, unsigned char* record,
                std::string* error) {
  unsigned char* at = record + field.offset;
  switch (field.kind) {
    case FieldKind::Int: {
      int parsed;
      if (!ParseInt(value, &parsed)) {
        *error = std::string(field.name) + " wants a whole number, not \"" + value + "\"";
        return false;
      }
      int32_t stored = parsed;
      std::memcpy(at, &stored, sizeof(stored));
      return true;
    }
    case FieldKind::Text:
      if (value.size() >= field.width || value.find('\0') != std::string::npos) {
        *error = std::string(field.name) + " holds at most " + std::to_string(field.width - 1) +
                 " bytes; the value has " + std::to_string(value.size());
        return false;
      }
      std::memset(at, 0, field.width);
      std::memcpy(at, value.data(), value.size());
      return true;
    case FieldKind::Bytes: {
      if (value.size() > field.width * 2 || value.size() % 2 != 0) {
        *error = std::string(field.name) + " holds " + std::to_string(field.width) +
                 " bytes as hexadecimal digit pairs";
        return false;
      }
      std::vector<unsigned char> bytes(field.width, 0);
      for (size_t i = 0; i < value.size(); i += 2) {
        int high = HexDigit(value[i]);
        int low = HexDigit(value[i + 1]);
        if (high < 0 || low < 0) {
          *error = std::string(field.name) + " wants hexadecimal digits";
          return false;
        }
        bytes[i / 2] = static_cast<unsigned char>(high * 16 + low);
      }
      std::memcpy(at, bytes.data(), field.width);
      return true;
    }
  }
  return false;
}

const FieldDescription* FindField(const RecordDescription& record, const std::string& name) {
  for (const FieldDescription& field : record.fields)
    if (name == field.name) return &field;
  return nullptr;
}

void Print(Context& context, const RecordDescription& record, const unsigned char* data) {
  if (context.json) {
    std::string text = "{";
    for (size_t i = 0; i < record.fields.size(); ++i) {
      const FieldDescription& field = record.fields[i];
      if (i) text += ",";
      text += JsonString(field.name) + ":";
      std::string value = FieldValue(field, data);
      text += field.kind == FieldKind::Int ? value : JsonString(value);
    }
    std::fprintf(context.out, "%s}\n", text.c_str());
    return;
  }
  for (const FieldDescription& field : record.fields)
    std::fprintf(context.out, "%s=%s\n", field.name, FieldValue(field, data).c_str());
}

std::string Usage(const RecordDescription& record) {
  std::string index = record.indexed ? " N" : "";
  std::string usage = "usage: " + std::string(record.name) + " show" + index;
  if (record.set) usage += " | " + std::string(record.name) + " set" + index + " FIELD=VALUE...";
  return usage;
}

int RunRecord(Context& context, const Args& args) {
  const RecordDescription& record = *static_cast<const RecordDescription*>(context.command->data);
  if (args.empty()) return BadUsage(context, Usage(record));
  const std::string& action = args[0];
  bool set = action == "set";
  if (!set && action != "show") return BadUsage(context, Usage(record));
  if (set && !record.set) return BadUsage(context, std::string(record.name) + " is read-only");

  size_t next = 1;
  int index = 0;
  if (record.indexed) {
    if (args.size() < 2 || !ParseInt(args[1], &index))
      return BadUsage(context, Usage(record));
    if (index < record.first_index || index > record.last_index)
      return BadUsage(context, std::string(record.name) + " index " + args[1] + " is outside " +
                                   std::to_string(record.first_index) + ".." +
                                   std::to_string(record.last_index));
    next = 2;
  }
  if (!set && args.size() != next) return BadUsage(context, Usage(record));
  if (set && args.size() == next) return BadUsage(context, Usage(record));

  std::vector<unsigned char> data(record.size, 0);
  if (record.get(index, data.data()) != 0)
    return Failed(context, "reading " + std::string(record.name) + " failed");
  if (!set) {
    Print(context, record, data.data());
    return kDone;
  }
  // Every assignment is checked before the record is written: a refusal changes nothing.
  for (size_t i = next; i < args.size(); ++i) {
    size_t equals = args[i].find('=');
    if (equals == std::string::npos) return BadUsage(context, "\"" + args[i] + "\" is not FIELD=VALUE");
    std::string name = args[i].substr(0, equals);
    const FieldDescription* field = FindField(record, name);
    if (field == nullptr) return BadUsage(context, std::string(record.name) + " has no field \"" + name + "\"");
    if (!field->writable) return BadUsage(context, name + " is not stored; it cannot be set");
    std::string error;
    if (!StoreValue(*field, args[i].substr(equals + 1), data.data(), &error))
      return BadUsage(context, error);
  }
  if (record.set(index, data.data()) != 0)
    return Failed(context, "writing " + std::string(record.name) + " failed");
  return kDone;
}

}  // namespace

RecordRegistrar::RecordRegistrar(const RecordDescription* record) {
  static std::deque<std::string> usages;  // the table keeps pointers into these texts
  std::string index = record->indexed ? " N" : "";
  usages.push_back("show" + index + (record->set ? " | set" + index + " FIELD=VALUE..." : ""));
  Registrar registrar({record->name, usages.back().c_str(), record->summary, RunRecord, record});
}

}  // namespace cli
