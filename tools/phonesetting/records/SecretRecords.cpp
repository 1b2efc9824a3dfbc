// The record verb for records holding credentials: as the generic one, plus masking.
#include "tools/phonesetting/records/SecretRecords.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <deque>
#include <string>

#include "tools/phonesetting/input/SecretInput.h"
#include "tools/phonesetting/output/Json.h"
#include "tools/phonesetting/output/Secrets.h"

namespace cli {

namespace {

bool IsSecret(const SecretRecordDescription& description, const FieldDescription& field) {
  return std::find(description.secrets.begin(), description.secrets.end(), field.name) !=
         description.secrets.end();
}

std::string FieldValue(const FieldDescription& field, const unsigned char* record) {
  const unsigned char* at = record + field.offset;
  if (field.kind == FieldKind::Int) {
    int32_t value;
    std::memcpy(&value, at, sizeof(value));
    return std::to_string(value);
  }
  const char* text = reinterpret_cast<const char*>(at);
  return std::string(text, strnlen(text, field.width));
}

void Print(Context& context, const SecretRecordDescription& description,
           const unsigned char* data, bool reveal) {
  JsonObject json;
  for (const FieldDescription& field : FieldsOf(description.record)) {
    std::string value = FieldValue(field, data);
    if (!reveal && IsSecret(description, field)) value = MaskSecret(value);
    if (!context.json)
      std::fprintf(context.out, "%s=%s\n", field.name, value.c_str());
    else if (field.kind == FieldKind::Int)
      json.Value(field.name, value);
    else
      json.Text(field.name, value);
  }
  if (context.json) std::fprintf(context.out, "%s\n", json.Str().c_str());
}

// Checks and stores one assignment; false (with `error`) leaves the record as it was.
bool Assign(const RecordDescription& record, const std::string& assignment, unsigned char* data,
            std::string* error) {
  const size_t equals = assignment.find('=');
  if (equals == std::string::npos) {
    *error = "\"" + assignment + "\" is not FIELD=VALUE";
    return false;
  }
  const std::string name = assignment.substr(0, equals);
  const std::string value = assignment.substr(equals + 1);
  for (const FieldDescription& field : FieldsOf(record)) {
    if (name != field.name) continue;
    if (!field.writable) {
      *error = name + " is not stored; it cannot be set";
      return false;
    }
    if (!ValueAllowed(record, name, value, error)) return false;
    if (field.kind == FieldKind::Int) {
      int parsed;
      if (!ParseInt(value, &parsed)) {
        *error = name + " wants a whole number, not \"" + value + "\"";
        return false;
      }
      const int32_t stored = parsed;
      std::memcpy(data + field.offset, &stored, sizeof(stored));
      return true;
    }
    if (value.size() >= field.width || value.find('\0') != std::string::npos) {
      *error = name + " holds at most " + std::to_string(field.width - 1) + " bytes; the value has " +
               std::to_string(value.size());
      return false;
    }
    std::memset(data + field.offset, 0, field.width);
    std::memcpy(data + field.offset, value.data(), value.size());
    return true;
  }
  *error = std::string(record.name) + " has no field \"" + name + "\"";
  return false;
}

std::string Usage(const RecordDescription& record) {
  std::string usage = "usage: " + std::string(record.name) + " show [--reveal]";
  if (record.set) usage += " | " + std::string(record.name) + " set FIELD=VALUE...";
  return usage;
}

int RunSecretRecord(Context& context, const Args& given) {
  Args args = given;
  const auto& description = *static_cast<const SecretRecordDescription*>(context.command->data);
  const RecordDescription& record = description.record;
  if (args.empty()) return BadUsage(context, Usage(record));
  const bool set = args[0] == "set";
  if (!set && args[0] != "show") return BadUsage(context, Usage(record));
  if (set && !record.set) return BadUsage(context, std::string(record.name) + " is read-only");
  const bool reveal = !set && args.size() == 2 && args[1] == "--reveal";
  if (!set && args.size() != 1 && !reveal) return BadUsage(context, Usage(record));
  if (set && args.size() == 1) return BadUsage(context, Usage(record));

  std::vector<unsigned char> data(record.size, 0);
  if (record.get(0, data.data()) != 0)
    return Failed(context, "reading " + std::string(record.name) + " failed");
  if (!set) {
    Print(context, description, data.data(), reveal);
    return kDone;
  }
  std::string why;
  if (!ReadSecretValues(record, &args, 1, &why)) return BadUsage(context, why);
  // Every assignment is checked before the record is written: a refusal changes nothing.
  for (size_t i = 1; i < args.size(); ++i) {
    std::string error;
    if (!Assign(record, args[i], data.data(), &error)) return BadUsage(context, error);
  }
  if (record.set(0, data.data()) != 0)
    return Failed(context, "writing " + std::string(record.name) + " failed");
  return kDone;
}

}  // namespace

SecretRecordRegistrar::SecretRecordRegistrar(const SecretRecordDescription* description) {
  static std::deque<std::string> usages;  // the table keeps pointers into these texts
  MarkSecrets(description->record, description->secrets);
  usages.push_back(std::string("show [--reveal]") +
                   (description->record.set ? " | set FIELD=VALUE..." : ""));
  // Its verb takes no reset: the record's getter and setter are its only calls.
  Command row = {description->record.name, usages.back().c_str(), description->record.summary,
                 RunSecretRecord, description, &kRecordVerb};
  row.record = &description->record;
  Registrar registrar(row);
}

}  // namespace cli
