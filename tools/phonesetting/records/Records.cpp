// The generic record verb: show and set any record of the record table, and its index sets.
#include "tools/phonesetting/records/Records.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <string>

#include "common/Text.h"
#include "host/store.h"
#include "tools/phonesetting/output/Json.h"
#include "tools/phonesetting/output/ShownText.h"

namespace cli {

// --- Indices ----------------------------------------------------------------------------------

const IndexSet kNoIndex = {};
const VerbInfo kRecordVerb = {nullptr, nullptr, {{"show", 1, JsonForm::kDocument, false}}};

bool IndexSet::Contains(int index) const {
  for (const auto& range : ranges)
    if (index >= range.first && index <= range.second) return true;
  return false;
}

std::string IndexSet::Text() const {
  std::string text;
  for (const auto& range : ranges) {
    if (!text.empty()) text += ", ";
    text += std::to_string(range.first);
    if (range.second != range.first) text += ".." + std::to_string(range.second);
  }
  return text;
}

namespace {

IndexSet FromSorted(std::vector<int> indices) {
  std::sort(indices.begin(), indices.end());
  indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
  IndexSet set;
  for (int index : indices) {
    if (!set.ranges.empty() && set.ranges.back().second + 1 == index)
      set.ranges.back().second = index;
    else
      set.ranges.emplace_back(index, index);
  }
  return set;
}

}  // namespace

IndexSet Range(int first, int last) { return IndexSet{{{first, last}}}; }

IndexSet Indices(std::initializer_list<int> indices) { return FromSorted(indices); }

IndexSet Blocks(int blocks, int stride, int offset, int size) {
  IndexSet set;
  for (int block = 0; block < blocks; ++block)
    set.ranges.emplace_back(block * stride + offset, block * stride + offset + size - 1);
  return set;
}

size_t ElementSize(const FieldDescription& field) { return field.width / field.count; }

void Flatten(const std::vector<FieldDescription>& fields, size_t base, const std::string& prefix,
             std::vector<Leaf>* leaves) {
  for (const FieldDescription& field : fields) {
    const std::string name = prefix + field.name;
    if (field.kind != FieldKind::SubRecords) {
      leaves->push_back({name, &field, base + field.offset});
      continue;
    }
    for (size_t i = 0; i < field.count; ++i) {
      const std::string element = field.single ? name + "." : name + "." + std::to_string(i) + ".";
      Flatten(field.sub_fields(), base + field.offset + i * ElementSize(field), element, leaves);
    }
  }
}

namespace {

// --- Values -----------------------------------------------------------------------------------


int32_t ReadInt(const unsigned char* at) {
  int32_t value;
  std::memcpy(&value, at, sizeof(value));
  return value;
}

std::string Value(const Leaf& leaf, const unsigned char* record) {
  const FieldDescription& field = *leaf.field;
  const unsigned char* at = record + leaf.offset;
  switch (field.kind) {
    case FieldKind::Int:
      return std::to_string(ReadInt(at));
    case FieldKind::Text:
      return std::string(reinterpret_cast<const char*>(at),
                         strnlen(reinterpret_cast<const char*>(at), field.width));
    case FieldKind::Bytes: {
      static const char kHex[] = "0123456789abcdef";
      std::string hex;
      for (size_t i = 0; i < field.width; ++i) {
        hex += kHex[at[i] >> 4];
        hex += kHex[at[i] & 15];
      }
      return hex;
    }
    case FieldKind::IntArray: {
      if (leaf.element >= 0) return std::to_string(ReadInt(at + leaf.element * sizeof(int32_t)));
      // Trailing zeros are left out: "3,9" reads back as it was set.
      size_t used = field.count;
      while (used > 0 && ReadInt(at + (used - 1) * sizeof(int32_t)) == 0) --used;
      std::string text;
      for (size_t i = 0; i < used; ++i)
        text += (i ? "," : "") + std::to_string(ReadInt(at + i * sizeof(int32_t)));
      return text;
    }
    case FieldKind::SubRecords:
      break;
  }
  return "";
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Checks and stores one value; on a refusal `error` says why and the record is unchanged.
bool Store(const Leaf& leaf, const std::string& value, unsigned char* record, std::string* error) {
  const FieldDescription& field = *leaf.field;
  unsigned char* at = record + leaf.offset;
  switch (field.kind) {
    case FieldKind::Int: {
      int32_t parsed;
      if (!ps::text::ParseDecimal(value, &parsed)) {
        *error = leaf.name + " wants a whole number, not \"" + value + "\"";
        return false;
      }
      std::memcpy(at, &parsed, sizeof(parsed));
      return true;
    }
    case FieldKind::Text:
      if (value.size() >= field.width || value.find('\0') != std::string::npos) {
        *error = leaf.name + " holds at most " + std::to_string(field.width - 1) +
                 " bytes; the value has " + std::to_string(value.size());
        return false;
      }
      std::memset(at, 0, field.width);
      std::memcpy(at, value.data(), value.size());
      return true;
    case FieldKind::Bytes: {
      if (value.size() > field.width * 2 || value.size() % 2 != 0) {
        *error = leaf.name + " holds " + std::to_string(field.width) +
                 " bytes as hexadecimal digit pairs";
        return false;
      }
      std::vector<unsigned char> bytes(field.width, 0);
      for (size_t i = 0; i < value.size(); i += 2) {
        int high = HexDigit(value[i]);
        int low = HexDigit(value[i + 1]);
        if (high < 0 || low < 0) {
          *error = leaf.name + " wants hexadecimal digits";
          return false;
        }
        bytes[i / 2] = static_cast<unsigned char>(high * 16 + low);
      }
      std::memcpy(at, bytes.data(), field.width);
      return true;
    }
    case FieldKind::IntArray: {
      if (leaf.element >= 0) {
        int32_t parsed;
        if (!ps::text::ParseDecimal(value, &parsed)) {
          *error = leaf.name + " wants a whole number, not \"" + value + "\"";
          return false;
        }
        std::memcpy(at + leaf.element * sizeof(int32_t), &parsed, sizeof(parsed));
        return true;
      }
      std::vector<int32_t> numbers(field.count, 0);
      size_t used = 0, begin = 0;
      while (!value.empty() && begin <= value.size()) {
        size_t comma = value.find(',', begin);
        if (comma == std::string::npos) comma = value.size();
        if (used == field.count ||
            !ps::text::ParseDecimal(value.substr(begin, comma - begin), &numbers[used])) {
          *error = leaf.name + " holds at most " + std::to_string(field.count) +
                   " whole numbers separated by commas, not \"" + value + "\"";
          return false;
        }
        ++used;
        begin = comma + 1;
      }
      std::memcpy(at, numbers.data(), field.width);
      return true;
    }
    case FieldKind::SubRecords:
      break;
  }
  return false;
}

// The leaf a FIELD=... word names: a leaf's own name, or "array.k" for one int array element.
bool FindLeaf(const std::vector<Leaf>& leaves, const std::string& name, Leaf* found) {
  for (const Leaf& leaf : leaves) {
    if (leaf.name == name) {
      *found = leaf;
      return true;
    }
    if (leaf.field->kind != FieldKind::IntArray ||
        name.compare(0, leaf.name.size(), leaf.name) != 0 || name.size() <= leaf.name.size() + 1 ||
        name[leaf.name.size()] != '.')
      continue;
    int32_t element = 0;
    if (!ps::text::ParseDecimal(name.substr(leaf.name.size() + 1), &element) || element < 0 ||
        static_cast<size_t>(element) >= leaf.field->count)
      continue;
    *found = leaf;
    found->name = name;
    found->element = element;
    return true;
  }
  return false;
}

// --- Output -----------------------------------------------------------------------------------

std::string JsonFields(const std::vector<FieldDescription>& fields, const unsigned char* data);

std::string JsonValue(const FieldDescription& field, const unsigned char* at) {
  switch (field.kind) {
    case FieldKind::Int:
      return std::to_string(ReadInt(at));
    case FieldKind::IntArray: {
      JsonArray numbers;
      for (size_t i = 0; i < field.count; ++i) numbers.Int(ReadInt(at + i * sizeof(int32_t)));
      return numbers.Str();
    }
    case FieldKind::SubRecords: {
      if (field.single) return JsonFields(field.sub_fields(), at);
      JsonArray elements;
      for (size_t i = 0; i < field.count; ++i)
        elements.Value(JsonFields(field.sub_fields(), at + i * ElementSize(field)));
      return elements.Str();
    }
    case FieldKind::Text:
    case FieldKind::Bytes:
      break;
  }
  const Leaf leaf{field.name, &field, 0};
  return JsonString(Value(leaf, at));
}

std::string JsonFields(const std::vector<FieldDescription>& fields, const unsigned char* data) {
  JsonObject object;
  for (const FieldDescription& field : fields)
    object.Value(field.name, JsonValue(field, data + field.offset));
  return object.Str();
}

void Print(Context& context, const RecordDescription& record, const unsigned char* data) {
  if (context.json) {
    std::fprintf(context.out, "%s\n", JsonFields(FieldsOf(record), data).c_str());
    return;
  }
  std::vector<Leaf> leaves;
  Flatten(FieldsOf(record), 0, "", &leaves);
  for (const Leaf& leaf : leaves)
    std::fprintf(context.out, "%s=%s\n", leaf.name.c_str(), ShownText(Value(leaf, data)).c_str());
}

std::string UsageWords(const RecordDescription& record) {
  const std::string index = record.indices.indexed() ? " N" : "";
  return "show" + index +
         (record.set ? " | set" + index + " FIELD=VALUE... | reset" + index + " [FIELD]" : "");
}

std::string Usage(const RecordDescription& record) {
  const std::string index = record.indices.indexed() ? " N" : "";
  std::string usage = "usage: " + std::string(record.name) + " show" + index;
  if (record.set) {
    usage += " | " + std::string(record.name) + " set" + index + " FIELD=VALUE...";
    usage += " | " + std::string(record.name) + " reset" + index + " [FIELD]";
  }
  return usage;
}

// `RECORD reset [N] [FIELD]`: the store items behind the record's stored fields (or one field)
// leave the live area, so the factory defaults answer again; which items those are the
// getter's own rows tell.
int ResetRecord(Context& context, const RecordDescription& record, int index,
                const std::string& index_text, const std::string& field) {
  std::vector<Leaf> leaves;
  Flatten(FieldsOf(record), 0, "", &leaves);
  if (!field.empty()) {
    const auto leaf = std::find_if(leaves.begin(), leaves.end(),
                                   [&](const Leaf& l) { return l.name == field; });
    if (leaf == leaves.end())
      return BadUsage(context, std::string(record.name) + " has no field \"" + field + "\"");
    if (!leaf->field->writable)
      return BadUsage(context, field + " is not stored; it cannot be reset");
  }
  std::vector<std::pair<int, int>> items;
  for (const ItemRead& read : ReadsOf(record, index)) {
    const auto leaf = std::find_if(leaves.begin(), leaves.end(), [&](const Leaf& l) {
      return read.field == l.name || read.field.rfind(l.name + ".", 0) == 0;
    });
    if (leaf == leaves.end() || !leaf->field->writable) continue;
    if (!field.empty() && leaf->name != field) continue;
    const std::pair<int, int> item(read.section, read.item);
    if (std::find(items.begin(), items.end(), item) == items.end()) items.push_back(item);
  }
  const std::string what = std::string(record.name) + index_text + (field.empty() ? "" : " " + field);
  if (items.empty())
    return Failed(context, what + " reads no store item of its own; nothing was reset");
  std::vector<int> sections;
  std::string names;
  for (const auto& item : items) {
    if (phonehost::RemoveLive(item.first, item.second) != 0)
      return Failed(context, "removing " + std::to_string(item.first) + " " +
                                 std::to_string(item.second) + " failed");
    if (std::find(sections.begin(), sections.end(), item.first) == sections.end())
      sections.push_back(item.first);
    names += (names.empty() ? "" : ", ") + std::to_string(item.first) + "." +
             std::to_string(item.second);
  }
  std::string saves;
  for (int section : sections) saves += (saves.empty() ? "`save " : "`, `save ") + std::to_string(section);
  std::fprintf(context.out, "%s: reset (%s %s); %s` %s durable\n", what.c_str(),
               items.size() == 1 ? "item" : "items", names.c_str(), saves.c_str(),
               sections.size() == 1 ? "makes it" : "make it");
  return kDone;
}

int RunRecord(Context& context, const Args& args) {
  const RecordDescription& record = *static_cast<const RecordDescription*>(context.command->data);
  if (args.empty()) return BadUsage(context, Usage(record));
  const std::string& action = args[0];
  const bool set = action == "set";
  const bool reset = action == "reset";
  if (!set && !reset && action != "show") return BadUsage(context, Usage(record));
  if ((set || reset) && !record.set)
    return BadUsage(context, std::string(record.name) + " is read-only");

  size_t next = 1;
  int32_t index = 0;
  if (record.indices.indexed()) {
    if (args.size() < 2 || !ps::text::ParseDecimal(args[1], &index))
      return BadUsage(context, Usage(record));
    if (!record.indices.Contains(index))
      return BadUsage(context, std::string(record.name) + " index " + args[1] + " is outside " +
                                   record.indices.Text());
    next = 2;
    if ((set || reset) && record.settable.indexed() && !record.settable.Contains(index))
      return BadUsage(context, std::string(record.name) + " " + args[1] + " is read-only; " +
                                   action + " takes " + record.settable.Text());
  }
  if (reset) {
    if (args.size() > next + 1) return BadUsage(context, Usage(record));
    return ResetRecord(context, record, index, next == 2 ? " " + args[1] : "",
                       args.size() == next + 1 ? args[next] : "");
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
  std::vector<Leaf> leaves;
  Flatten(FieldsOf(record), 0, "", &leaves);
  // Every assignment is checked before the record is written: a refusal changes nothing.
  for (size_t i = next; i < args.size(); ++i) {
    const size_t equals = args[i].find('=');
    if (equals == std::string::npos)
      return BadUsage(context, "\"" + args[i] + "\" is not FIELD=VALUE");
    const std::string name = args[i].substr(0, equals);
    Leaf leaf;
    if (!FindLeaf(leaves, name, &leaf)) {
      // An element's name ("entries.2.number") is near its neighbours': no guess for those.
      std::vector<std::string> names;
      if (name.find('.') == std::string::npos)
        for (const Leaf& known : leaves) names.push_back(known.name);
      return BadUsage(context, std::string(record.name) + " has no field \"" + name + "\"" +
                                   DidYouMean(name, names));
    }
    if (!leaf.field->writable) return BadUsage(context, name + " is not stored; it cannot be set");
    std::string error;
    if (!ValueAllowed(record, leaf.name, args[i].substr(equals + 1), &error))
      return BadUsage(context, error);
    if (!Store(leaf, args[i].substr(equals + 1), data.data(), &error))
      return BadUsage(context, error);
  }
  if (record.set(index, data.data()) != 0)
    return Failed(context, "writing " + std::string(record.name) + " failed");
  return kDone;
}

}  // namespace

RecordRegistrar::RecordRegistrar(const RecordDescription* record) {
  static std::deque<std::string> usages;  // the table keeps pointers into these texts
  usages.push_back(UsageWords(*record));
  Command row = {record->name, usages.back().c_str(), record->summary, RunRecord, record,
                 &kRecordVerb};
  row.record = record;
  row.resets = record->set != nullptr;
  Registrar registrar(row);
}

}  // namespace cli
