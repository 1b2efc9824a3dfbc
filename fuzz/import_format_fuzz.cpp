// Fuzzes the import format: a refused text yields no rows (so the verb changes nothing), and
// for an accepted one, exporting what it sets and importing that again is a fixed point.
#include <stdlib.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "tools/phonesetting/command/Command.cpp"
#include "tools/phonesetting/input/ImportFormat.cpp"
#include "tools/phonesetting/output/JsonForms.cpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<cli::ImportRow> rows;
  std::string error;
  if (!cli::ParseImport(text, &rows, &error)) {
    if (!rows.empty() || error.compare(0, 5, "line ") != 0) abort();
    return 0;
  }
  // What the import leaves in the store: the last value of each item and record row.
  std::map<std::pair<int, int>, std::string> store;
  std::map<std::pair<std::string, int>, std::string> records;
  for (const cli::ImportRow& row : rows) {
    if (!row.kind.empty()) {
      records[{row.kind, row.item}] = row.value;
      continue;
    }
    if (row.section < 0 || row.item < 0 || row.value.size() > cli::kMaxItemValue) abort();
    store[{row.section, row.item}] = row.value;
  }
  std::string exported;
  for (const auto& [key, value] : store) exported += cli::ExportLine(key.first, key.second, value);
  for (const auto& [key, text] : records)
    exported += cli::ExportRecordLine(key.first, key.second, text);
  std::vector<cli::ImportRow> again;
  if (!cli::ParseImport(exported, &again, &error)) abort();
  std::map<std::pair<int, int>, std::string> reimported;
  std::map<std::pair<std::string, int>, std::string> records_again;
  for (const cli::ImportRow& row : again) {
    if (row.kind.empty()) reimported[{row.section, row.item}] = row.value;
    else records_again[{row.kind, row.item}] = row.value;
  }
  if (reimported != store || records_again != records ||
      again.size() != store.size() + records.size())
    abort();
  return 0;
}
