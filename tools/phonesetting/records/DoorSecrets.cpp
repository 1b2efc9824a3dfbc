// Door records that hold secrets: the door passwords, the web relay and the cloud upload.
// Same grammar as the record table ("NAME show | NAME set FIELD=VALUE..."), but secret fields
// are shown masked unless `show --reveal` is given.
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "settings/DoorSetting.h"
#include "settings/tables/DoorTables.h"
#include "tools/phonesetting/command/Command.h"
#include "tools/phonesetting/input/SecretInput.h"
#include "tools/phonesetting/output/Json.h"
#include "tools/phonesetting/records/Records.h"
#include "tools/phonesetting/output/Secrets.h"

namespace {

namespace rows = ps::tables::door;
using cli::Rows;

CDoorSetting* Door() { return CDoorSetting::GetInstance(); }

struct SecretRecord {
  cli::RecordDescription record;
  std::vector<std::string> secret_fields;
};

bool IsSecret(const SecretRecord& secret, const std::string& name) {
  for (const std::string& field : secret.secret_fields)
    if (field == name) return true;
  return false;
}

std::string Value(const cli::FieldDescription& field, const unsigned char* data) {
  if (field.kind == cli::FieldKind::Int) {
    int32_t value;
    std::memcpy(&value, data + field.offset, sizeof(value));
    return std::to_string(value);
  }
  const char* text = reinterpret_cast<const char*>(data + field.offset);
  return std::string(text, strnlen(text, field.width));
}

void Print(cli::Context& context, const SecretRecord& secret, const unsigned char* data,
           bool reveal) {
  cli::JsonObject json;
  for (const cli::FieldDescription& field : cli::FieldsOf(secret.record)) {
    std::string value = Value(field, data);
    if (!reveal && IsSecret(secret, field.name)) value = cli::MaskSecret(value);
    if (!context.json)
      std::fprintf(context.out, "%s=%s\n", field.name, value.c_str());
    else if (field.kind == cli::FieldKind::Int)
      json.Value(field.name, value);
    else
      json.Text(field.name, value);
  }
  if (context.json) std::fprintf(context.out, "%s\n", json.Str().c_str());
}

// One FIELD=VALUE into the record; false (and `error`) for a field or value it refuses.
bool Assign(const cli::RecordDescription& record, const std::string& assignment,
            unsigned char* data, std::string* error) {
  const size_t equals = assignment.find('=');
  if (equals == std::string::npos) {
    *error = "\"" + assignment + "\" is not FIELD=VALUE";
    return false;
  }
  const std::string name = assignment.substr(0, equals);
  const std::string value = assignment.substr(equals + 1);
  for (const cli::FieldDescription& field : cli::FieldsOf(record)) {
    if (name != field.name) continue;
    if (!cli::ValueAllowed(record, name, value, error)) return false;
    if (field.kind == cli::FieldKind::Int) {
      int parsed = 0;
      if (!cli::ParseInt(value, &parsed)) {
        *error = name + " wants a whole number, not \"" + value + "\"";
        return false;
      }
      const int32_t stored = parsed;
      std::memcpy(data + field.offset, &stored, sizeof(stored));
      return true;
    }
    if (value.size() >= field.width || value.find('\0') != std::string::npos) {
      *error = name + " holds at most " + std::to_string(field.width - 1) +
               " bytes; the value has " + std::to_string(value.size());
      return false;
    }
    std::memset(data + field.offset, 0, field.width);
    std::memcpy(data + field.offset, value.data(), value.size());
    return true;
  }
  *error = std::string(record.name) + " has no field \"" + name + "\"";
  return false;
}

std::string Usage(const cli::RecordDescription& record) {
  std::string usage = "usage: " + std::string(record.name) + " show [--reveal]";
  if (record.set) usage += " | " + std::string(record.name) + " set FIELD=VALUE...";
  return usage;
}

int RunSecretRecord(cli::Context& context, const cli::Args& given, const SecretRecord& secret) {
  cli::Args args = given;
  const cli::RecordDescription& record = secret.record;
  if (args.empty()) return cli::BadUsage(context, Usage(record));
  std::vector<unsigned char> data(record.size, 0);
  if (args[0] == "show") {
    const bool reveal = args.size() == 2 && args[1] == "--reveal";
    if (args.size() != 1 && !reveal) return cli::BadUsage(context, Usage(record));
    if (record.get(0, data.data()) != 0)
      return cli::Failed(context, "reading " + std::string(record.name) + " failed");
    Print(context, secret, data.data(), reveal);
    return cli::kDone;
  }
  if (args[0] != "set" || args.size() < 2) return cli::BadUsage(context, Usage(record));
  if (!record.set) return cli::BadUsage(context, std::string(record.name) + " is read-only");
  if (record.get(0, data.data()) != 0)
    return cli::Failed(context, "reading " + std::string(record.name) + " failed");
  std::string why;
  if (!cli::ReadSecretValues(record, &args, 1, &why)) return cli::BadUsage(context, why);
  // Every assignment is checked before the record is written: a refusal changes nothing.
  for (size_t i = 1; i < args.size(); ++i) {
    std::string error;
    if (!Assign(record, args[i], data.data(), &error)) return cli::BadUsage(context, error);
  }
  if (record.set(0, data.data()) != 0)
    return cli::Failed(context, "writing " + std::string(record.name) + " failed");
  return cli::kDone;
}

const SecretRecord kDoorPassword = {
    {"door-password", "the door passwords", cli::kNoIndex, sizeof(DOORSETTING_PASSWORD),
     [](int, void* r) { return Door()->GetDoorPassword(static_cast<DOORSETTING_PASSWORD*>(r)); },
     [](int, void* r) { return Door()->SetDoorPassword(static_cast<DOORSETTING_PASSWORD*>(r)); },
     {},
     {Rows(rows::kGetDoorPassword)},
     {Rows(rows::kSetDoorPassword)}},
    {"password_1", "password_2", "password_3", "password_4"}};

// The web relay's and the cloud's last two texts are the login they are reached with.
const SecretRecord kDoorWebRelay = {
    {"door-webrelay", "the web relay", cli::kNoIndex, sizeof(DOORSETTING_WEBRELAY),
     [](int, void* r) { return Door()->GetWebRelay(static_cast<DOORSETTING_WEBRELAY*>(r)); },
     [](int, void* r) { return Door()->SetWebRelay(static_cast<DOORSETTING_WEBRELAY*>(r)); },
     {},
     {Rows(rows::kGetWebRelay)},
     {Rows(rows::kSetWebRelay)}},
    {"text_92", "text_93"}};

const SecretRecord kDoorCloud = {
    {"door-cloud", "the cloud upload settings (read-only)", cli::kNoIndex,
     sizeof(DOORSETTING_CLOUD_UPLOAD),
     [](int, void* r) { return Door()->GetCloudUpload(static_cast<DOORSETTING_CLOUD_UPLOAD*>(r)); },
     nullptr,
     {},
     {Rows(rows::kGetCloudUpload)}},
    {"text_507", "text_508"}};

int RunDoorPassword(cli::Context& c, const cli::Args& a) { return RunSecretRecord(c, a, kDoorPassword); }
int RunDoorWebRelay(cli::Context& c, const cli::Args& a) { return RunSecretRecord(c, a, kDoorWebRelay); }
int RunDoorCloud(cli::Context& c, const cli::Args& a) { return RunSecretRecord(c, a, kDoorCloud); }

}  // namespace

// Registered with their descriptions, which `describe` reads.
const bool kDoorSecretsMarked = [] {
  cli::MarkSecrets(kDoorPassword.record, kDoorPassword.secret_fields);
  cli::MarkSecrets(kDoorWebRelay.record, kDoorWebRelay.secret_fields);
  cli::MarkSecrets(kDoorCloud.record, kDoorCloud.secret_fields);
  return true;
}();
const cli::Registrar kDoorPasswordVerb({"door-password", "show [--reveal] | set FIELD=VALUE...",
                                        "the door passwords (masked unless --reveal)",
                                        RunDoorPassword, &kDoorPassword});
const cli::Registrar kDoorWebRelayVerb({"door-webrelay", "show [--reveal] | set FIELD=VALUE...",
                                        "the web relay (its login masked unless --reveal)",
                                        RunDoorWebRelay, &kDoorWebRelay});
const cli::Registrar kDoorCloudVerb({"door-cloud", "show [--reveal]",
                                     "the cloud upload settings (their login masked unless "
                                     "--reveal)",
                                     RunDoorCloud, &kDoorCloud});
