// A record's description as the library's own item tables give it: its fields
// (name, offset, type, width) from the getter's rows, which of them a setter
// row stores, the store reads behind each, and the value rules the tool adds.
#include <arpa/inet.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "common/Text.h"
#include "tools/phonesetting/records/Records.h"

namespace cli {
namespace {

bool IsRead(ps::Call call) {
  return call == ps::Call::kGetInt || call == ps::Call::kGetText ||
         call == ps::Call::kGetDecimal;
}
bool IsWrite(ps::Call call) {
  return call == ps::Call::kSetInt || call == ps::Call::kSetText ||
         call == ps::Call::kSetDecimal;
}

// An int array is read by one int row per element, the element addressed by the
// row's base.
bool IsIntArray(const ps::Row &row) {
  return row.call == ps::Call::kEach && row.sub_rows == 1 &&
         row.sub[0].call == ps::Call::kGetInt && row.sub[0].offset == 0 &&
         row.stride == sizeof(int32_t);
}

const char *NameOf(const Part &part, const ps::Row &row) {
  return part.name != nullptr ? part.name : row.name;
}

// The field a getter row fills, if it is one the tool can show.
bool FieldOf(const Part &part, const ps::Row &row, FieldDescription *field) {
  const char *name = NameOf(part, row);
  if (name == nullptr || *name == '\0')
    return false;
  const size_t offset = part.offset + row.offset;
  if (row.call == ps::Call::kGetInt || row.call == ps::Call::kGetDecimal) {
    *field = {name, offset, FieldKind::Int, sizeof(int32_t),
              1,    false,  false,          nullptr};
    return true;
  }
  if (row.call == ps::Call::kGetText) {
    // A one-value read fills the caller's buffer, which the tool's record field
    // is.
    const size_t width = part.width != 0 ? part.width : row.width;
    *field = {name, offset, FieldKind::Text, width, 1, false, false, nullptr};
    return true;
  }
  if (IsIntArray(row)) {
    *field = {name,  offset, FieldKind::IntArray, row.width, row.count, false,
              false, nullptr};
    return true;
  }
  return false;
}

// The tables of a part: itself, or each table its index may pick.
std::vector<Part> Tables(const std::vector<Part> &parts) {
  std::vector<Part> tables;
  for (const Part &part : parts) {
    if (part.all == nullptr) {
      tables.push_back(part);
      continue;
    }
    for (const Part &table : part.all())
      tables.push_back(table);
  }
  return tables;
}

bool Stored(const RecordDescription &record, const FieldDescription &field) {
  for (const Part &part : Tables(record.writes))
    for (size_t i = 0; i < part.count; ++i) {
      const ps::Row &row = part.rows[i];
      const bool each_write = row.call == ps::Call::kEach &&
                              row.sub_rows == 1 &&
                              row.sub[0].call == ps::Call::kSetInt;
      // A text the operation is passed beside its record (SetPhoneModel's
      // model).
      const bool argument = row.call == ps::Call::kSetConstText &&
                            row.def_text == nullptr && part.name != nullptr;
      // By name: a view may hand the setter a record of another layout than it
      // shows.
      if ((IsWrite(row.call) || each_write || argument) &&
          std::strcmp(NameOf(part, row), field.name) == 0)
        return true;
    }
  return false;
}

std::vector<FieldDescription> Derive(const RecordDescription &record) {
  if (record.reads.empty())
    return record.fields;
  std::vector<FieldDescription> fields;
  for (const Part &part : Tables(record.reads))
    for (size_t i = 0; i < part.count; ++i) {
      FieldDescription field;
      if (!FieldOf(part, part.rows[i], &field))
        continue;
      const bool seen = std::any_of(
          fields.begin(), fields.end(),
          [&](const FieldDescription &f) { return f.offset == field.offset; });
      if (seen)
        continue;
      field.writable = record.set != nullptr && Stored(record, field);
      fields.push_back(field);
    }
  for (FieldDescription field : record.fields) {
    const bool read = std::any_of(
        fields.begin(), fields.end(),
        [&](const FieldDescription &f) { return f.offset == field.offset; });
    if (read)
      continue;
    field.writable = false;
    fields.push_back(field);
  }
  // Record order, as a C caller sees the struct.
  std::stable_sort(fields.begin(), fields.end(),
                   [](const FieldDescription &a, const FieldDescription &b) {
                     return a.offset < b.offset;
                   });
  return fields;
}

const char *CallName(const ps::Row &row) {
  if (row.call == ps::Call::kGetInt)
    return "cfg_get_int";
  switch (row.family) {
  case ps::Family::network:
    return "network_get_string";
  case ps::Family::setting:
    return "setting_get_string";
  case ps::Family::cfg:
    break;
  }
  return "cfg_get_string";
}

void AddReads(const Part &part, const ps::Row *rows, size_t count,
              const std::string &prefix, int section, int base,
              std::vector<ItemRead> *reads) {
  for (size_t i = 0; i < count; ++i) {
    const ps::Row &row = rows[i];
    const int s = row.section == ps::kPassedSection ? section : row.section;
    const int item =
        row.item >= ps::kBase / 2 ? base + (row.item - ps::kBase) : row.item;
    if (row.call == ps::Call::kEach) {
      for (uint32_t e = 0; e < row.count; ++e)
        AddReads(part, row.sub, row.sub_rows,
                 prefix + NameOf(part, row) + "." + std::to_string(e), s,
                 item + static_cast<int>(e) * row.item_step, reads);
      continue;
    }
    if (!IsRead(row.call))
      continue;
    const char *name = prefix.empty() ? NameOf(part, row) : "";
    std::string field = prefix.empty() ? std::string(name ? name : "") : prefix;
    if (!prefix.empty() && row.name != nullptr && *row.name != '\0')
      field += "." + std::string(row.name);
    std::string def = row.call == ps::Call::kGetInt
                          ? std::to_string(row.def_int)
                          : (row.def_text ? row.def_text : "");
    reads->push_back({field, CallName(row), s, item,
                      row.call == ps::Call::kGetInt ? 0 : row.limit, def});
  }
}

} // namespace

const std::vector<FieldDescription> &FieldsOf(const RecordDescription &record) {
  static std::mutex mutex;
  static std::map<const RecordDescription *, std::vector<FieldDescription>>
      derived;
  std::lock_guard<std::mutex> lock(mutex);
  auto found = derived.find(&record);
  if (found == derived.end())
    found = derived.emplace(&record, Derive(record)).first;
  return found->second;
}

std::vector<ItemRead> ReadsOf(const RecordDescription &record, int index) {
  std::vector<ItemRead> reads;
  for (const Part &part : record.reads) {
    if (part.pick == nullptr) {
      AddReads(part, part.rows, part.count, "", index, index, &reads);
      continue;
    }
    Part picked = part;
    int section = 0, base = 0;
    if (part.pick(index, &picked, &section, &base))
      AddReads(picked, picked.rows, picked.count, "", section, base, &reads);
  }
  return reads;
}

namespace {

std::map<const RecordDescription *, std::vector<std::string>> &SecretFields() {
  static auto *secrets =
      new std::map<const RecordDescription *, std::vector<std::string>>();
  return *secrets;
}

} // namespace

void MarkSecrets(const RecordDescription &record,
                 const std::vector<std::string> &fields) {
  auto &secrets = SecretFields()[&record];
  secrets.insert(secrets.end(), fields.begin(), fields.end());
}

bool IsSecretField(const RecordDescription &record, const std::string &field) {
  const auto found = SecretFields().find(&record);
  return found != SecretFields().end() &&
         std::find(found->second.begin(), found->second.end(), field) !=
             found->second.end();
}

const FieldRule *RuleOf(const RecordDescription &record,
                        const std::string &field) {
  for (const FieldRule &rule : record.rules)
    if (field == rule.field)
      return &rule;
  return nullptr;
}

namespace {

bool IsIPv4(const std::string &value) {
  in_addr address;
  return inet_pton(AF_INET, value.c_str(), &address) == 1;
}

bool IsNetmask(const std::string &value) {
  in_addr address;
  if (inet_pton(AF_INET, value.c_str(), &address) != 1)
    return false;
  const uint32_t mask = ntohl(address.s_addr);
  // Ones from the top, then zeros only.
  return (~mask & (~mask + 1)) == 0;
}

// A host name (letters, digits, hyphens in dot-separated labels) or an IPv4
// address.
bool IsHost(const std::string &value) {
  if (value.empty() || value.size() > 253)
    return false;
  size_t begin = 0;
  while (begin <= value.size()) {
    size_t dot = value.find('.', begin);
    if (dot == std::string::npos)
      dot = value.size();
    const std::string label = value.substr(begin, dot - begin);
    if (label.empty() || label.size() > 63 || label.front() == '-' ||
        label.back() == '-')
      return false;
    for (char c : label)
      if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-')
        return false;
    begin = dot + 1;
  }
  return true;
}

bool InRange(const std::string &value, int min, int max) {
  int32_t number;
  return ps::text::ParseDecimal(value, &number) && number >= min &&
         number <= max;
}

bool IsChoice(const std::string &value, const char *choices) {
  std::string all = choices != nullptr ? choices : "";
  size_t begin = 0;
  while (begin <= all.size()) {
    size_t bar = all.find('|', begin);
    if (bar == std::string::npos)
      bar = all.size();
    if (all.compare(begin, bar - begin, value) == 0 &&
        value.size() == bar - begin)
      return true;
    begin = bar + 1;
  }
  return false;
}

} // namespace

std::string RuleText(const FieldRule &rule) {
  switch (rule.kind) {
  case ValueKind::IPv4:
    return "an IPv4 address (a.b.c.d) or empty";
  case ValueKind::Netmask:
    return "a netmask (a.b.c.d, ones then zeros) or empty";
  case ValueKind::Host:
    return "a host name, an IPv4 address or empty";
  case ValueKind::Number:
    return "a whole number";
  case ValueKind::Port:
    return "a port, 1..65535";
  case ValueKind::Flag:
    return "0 or 1";
  case ValueKind::Range:
    return std::to_string(rule.min) + ".." + std::to_string(rule.max);
  case ValueKind::Choice: {
    const std::string choices =
        rule.choices_of != nullptr
            ? rule.choices_of()
            : std::string(rule.choices ? rule.choices : "");
    std::string text = "one of ";
    for (char c : choices)
      text += c == '|' ? std::string(", ") : std::string(1, c);
    return text;
  }
  case ValueKind::Any:
    break;
  }
  return "any value";
}

bool RuleAllows(const FieldRule &rule, const std::string &value) {
  // An address field left empty holds none (as a DHCP set-up leaves them).
  const bool address = rule.kind == ValueKind::IPv4 ||
                       rule.kind == ValueKind::Netmask ||
                       rule.kind == ValueKind::Host;
  if (address && value.empty())
    return true;
  switch (rule.kind) {
  case ValueKind::IPv4:
    return IsIPv4(value);
  case ValueKind::Netmask:
    return IsNetmask(value);
  case ValueKind::Host:
    return IsHost(value) || IsIPv4(value);
  case ValueKind::Number:
    return InRange(value, INT32_MIN, INT32_MAX);
  case ValueKind::Port:
    return InRange(value, 1, 65535);
  case ValueKind::Flag:
    return value == "0" || value == "1";
  case ValueKind::Range:
    return InRange(value, rule.min, rule.max);
  case ValueKind::Choice: {
    if (rule.choices_of == nullptr)
      return IsChoice(value, rule.choices);
    const std::string choices = rule.choices_of();
    return choices.empty() || IsChoice(value, choices.c_str());
  }
  case ValueKind::Any:
    break;
  }
  return true;
}

bool ValueAllowed(const RecordDescription &record, const std::string &field,
                  const std::string &value, std::string *error) {
  const FieldRule *rule = RuleOf(record, field);
  if (rule == nullptr || RuleAllows(*rule, value))
    return true;
  *error = std::string(record.name) + ": " + field + " may be " +
           RuleText(*rule) + ", not \"" + value + "\"";
  return false;
}

} // namespace cli
