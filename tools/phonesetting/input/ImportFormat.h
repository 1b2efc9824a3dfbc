// The export format of the raw store verbs: "SECTION ITEM VALUE", one item a line, the value
// escaping backslash, newline, carriage return and tab; and "record KIND KEY TEXT", one row of
// a record list a line (schedules, holidays, door keys, dial rules, ...), KIND escaping a
// space as \s besides. Blank lines and lines starting with
// '#' are skipped; a line may end in CRLF.
#ifndef TOOLS_PHONESETTING_INPUT_IMPORTFORMAT_H
#define TOOLS_PHONESETTING_INPUT_IMPORTFORMAT_H

#include <cstddef>
#include <string>
#include <vector>

namespace cli {

struct ImportRow {
  int section;
  int item;           // for a record row: its key
  std::string value;  // for a record row: its text
  std::string kind;   // "" for an item, else the record kind
  int line = 0;       // where it stands in the text, from 1
};

// The longest value an item takes (the getters' buffer holds one byte more).
constexpr size_t kMaxItemValue = 4095;

// One export line for an item.
std::string ExportLine(int section, int item, const std::string& value);

// One export line for a record row.
std::string ExportRecordLine(const std::string& kind, int key, const std::string& text);

// Parses a whole export text into rows, in order. False with `*error` naming the first bad
// line ("line 3 ...") when any line is not one of the format: then `rows` is left empty.
bool ParseImport(const std::string& text, std::vector<ImportRow>* rows, std::string* error);

}  // namespace cli

#endif
