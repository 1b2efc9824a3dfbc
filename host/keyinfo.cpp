// Key-info rows in the store's records ("dsskey_info", "linekey_info"): type, label and value
// tab-separated, keyed by key number.
#include "host/keyinfo.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "host/phonehost.h"
#include "platform/runtime.h"
#include "platform/store_records.h"

namespace phonehost {
namespace {

// Stores and reads key rows as one line of text per key number, under a separate record kind for
// DSS keys and line keys. Adding and setting share one path that checks the texts, then whether
// the key is listed, and only then writes. Reading decodes each record again and sorts by key
// number. Both text limits come from the list node's fields, less one byte for the ending NUL.
constexpr size_t kLabelMax = sizeof(KEY_INFO_LIST_T::label) - 1;
constexpr size_t kValueMax = sizeof(KEY_INFO_LIST_T::value) - 1;

const char* KindName(KeyInfoKind kind) {
  return kind == KeyInfoKind::Dss ? "dsskey_info" : "linekey_info";
}

// Takes a whole decimal number that fits 32 bits: "12" passes, "" and "12x" do not. errno is
// cleared first because strtol sets it on overflow but never resets it.
bool ParseWhole(const std::string& word, int* value) {
  if (word.empty()) return false;
  errno = 0;
  char* end = nullptr;
  long parsed = std::strtol(word.c_str(), &end, 10);
  if (errno != 0 || *end != '\0' || parsed < INT32_MIN || parsed > INT32_MAX) return false;
  *value = static_cast<int>(parsed);
  return true;
}

// Needs exactly two tabs: "13\tHome\t1001" reads as type 13, label "Home", value "1001". *out is
// written only once the whole row has been read.
bool Decode(int key_num, const std::string& text, KeyInfoRow* out) {
  const size_t first = text.find('\t');
  if (first == std::string::npos) return false;
  const size_t second = text.find('\t', first + 1);
  if (second == std::string::npos || text.find('\t', second + 1) != std::string::npos)
    return false;
  KeyInfoRow row;
  row.key_num = key_num;
  if (!ParseWhole(text.substr(0, first), &row.type)) return false;
  row.label = text.substr(first + 1, second - first - 1);
  row.value = text.substr(second + 1);
  *out = row;
  return true;
}

std::string Encode(const KeyInfoRow& row) {
  return std::to_string(row.type) + "\t" + row.label + "\t" + row.value;
}

bool Listed(KeyInfoKind kind, int key_num) {
  for (const auto& record : ListRecords(KindName(kind)))
    if (record.first == key_num) return true;
  return false;
}

// Why `value` cannot be kept in a field of `width` characters ("" when it can).
std::string FieldError(const char* name, const std::string& value, size_t width) {
  // The explicit length 4 makes the NUL part of the searched set; without it the string would end
  // before it.
  if (value.find_first_of(std::string("\t\n\r\0", 4)) != std::string::npos)
    return std::string("the ") + name + " text holds a tab, line break or NUL, which the store "
           "cannot keep";
  if (value.size() > width)
    return std::string("the ") + name + " text is " + std::to_string(value.size()) +
           " characters; the store keeps at most " + std::to_string(width);
  return "";
}

// Texts are checked before the store is touched, so bad input returns -1 even when the key's
// listing is wrong too.
int Put(KeyInfoKind kind, const KeyInfoRow& row, bool replace, std::string* error) {
  std::string why = FieldError("label", row.label, kLabelMax);
  if (why.empty()) why = FieldError("value", row.value, kValueMax);
  if (!why.empty()) {
    if (error != nullptr) *error = why;
    return -1;
  }
  const bool listed = Listed(kind, row.key_num);
  // One test covers both refusals: adding (replace false) a listed key, and setting (replace true)
  // an unlisted one.
  if (listed != replace) {
    if (error != nullptr)
      *error = "key " + std::to_string(row.key_num) +
               (replace ? " is not listed; add it first" : " is listed already; set it instead");
    return -2;
  }
  if (PutRecord(KindName(kind), row.key_num, Encode(row)) != 0) {
    if (error != nullptr) *error = "the store did not keep key " + std::to_string(row.key_num);
    return -2;
  }
  return 0;
}

}  // namespace

int AddKeyInfo(KeyInfoKind kind, const KeyInfoRow& row, std::string* error) {
  return Put(kind, row, false, error);
}

int SetKeyInfo(KeyInfoKind kind, const KeyInfoRow& row, std::string* error) {
  return Put(kind, row, true, error);
}

int RemoveKeyInfo(KeyInfoKind kind, int key_num) {
  // Checked here so that the -1 for an unlisted key does not depend on what DeleteRecord answers
  // for it.
  if (!Listed(kind, key_num)) return -1;
  return DeleteRecord(KindName(kind), key_num) == 0 ? 0 : -1;
}

std::vector<KeyInfoRow> ListKeyInfo(KeyInfoKind kind) {
  auto records = ListRecords(KindName(kind));
  std::sort(records.begin(), records.end());
  std::vector<KeyInfoRow> rows;
  for (const auto& record : records) {
    KeyInfoRow row;
    if (Decode(record.first, record.second, &row)) {
      rows.push_back(row);
    } else {
      rl_log_err("ListKeyInfo: record %d does not read as a key-info row.", record.first);
    }
  }
  return rows;
}

}  // namespace phonehost
