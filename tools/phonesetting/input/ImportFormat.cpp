// Export lines and their parser, kept free of the store so that they can be fuzzed alone.
#include "tools/phonesetting/input/ImportFormat.h"

#include "tools/phonesetting/command/Command.h"

namespace cli {
namespace {

// Writes settings and records as one text line each and reads such text back. Escape turns
// backslashes, line ends and tabs into two-character sequences, so a value never breaks its line,
// and Unescape reverses that. ParseImport cuts the text into lines, ParseLine tells record lines
// from section lines, and the first bad line empties the result, so a caller gets every row or
// none.
std::string Escape(const std::string& value) {
  std::string out;
  for (char c : value) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default: out += c;
    }
  }
  return out;
}

bool Unescape(const std::string& text, std::string* value) {
  value->clear();
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      *value += text[i];
      continue;
    }
    // A backslash must have a letter after it, so text ending in a lone one is refused.
    if (++i == text.size()) return false;
    switch (text[i]) {
      case '\\': *value += '\\'; break;
      case 'n': *value += '\n'; break;
      case 'r': *value += '\r'; break;
      case 't': *value += '\t'; break;
      case 's': *value += ' '; break;
      default: return false;
    }
  }
  return true;
}

const char kRecordWord[] = "record ";

// "record KIND KEY TEXT" without its first word.
bool ParseRecordLine(const std::string& text, ImportRow* row, std::string* why) {
  size_t first = text.find(' ');
  size_t second = first == std::string::npos ? first : text.find(' ', first + 1);
  // -1 marks a record row; ParseLine refuses negative sections, so no ordinary line can carry it.
  row->section = -1;
  if (second == std::string::npos || !Unescape(text.substr(0, first), &row->kind) ||
      row->kind.empty() || !ParseInt(text.substr(first + 1, second - first - 1), &row->item) ||
      !Unescape(text.substr(second + 1), &row->value)) {
    *why = "is not \"record KIND KEY TEXT\"";
    return false;
  }
  return true;
}

// One line without its end; false when it is not "SECTION ITEM VALUE" or a record line.
bool ParseLine(const std::string& text, ImportRow* row, std::string* why) {
  if (text.find('\0') != std::string::npos) {
    *why = "holds a NUL byte";
    return false;
  }
  if (text.compare(0, sizeof kRecordWord - 1, kRecordWord) == 0)
    return ParseRecordLine(text.substr(sizeof kRecordWord - 1), row, why);
  size_t first = text.find(' ');
  // Only the first two spaces separate: "1 2 a b" gives the value "a b", and "1 2 " an empty one,
  // while "1 2" lacks the second space and is refused.
  size_t second = first == std::string::npos ? first : text.find(' ', first + 1);
  if (second == std::string::npos || !ParseInt(text.substr(0, first), &row->section) ||
      !ParseInt(text.substr(first + 1, second - first - 1), &row->item) || row->section < 0 ||
      row->item < 0 || !Unescape(text.substr(second + 1), &row->value)) {
    *why = "is not \"SECTION ITEM VALUE\"";
    return false;
  }
  // Measured after unescaping, so an escaped line end counts as one byte.
  if (row->value.size() > kMaxItemValue) {
    *why = "holds a value longer than " + std::to_string(kMaxItemValue) + " bytes";
    return false;
  }
  return true;
}

}  // namespace

std::string ExportLine(int section, int item, const std::string& value) {
  return std::to_string(section) + " " + std::to_string(item) + " " + Escape(value) + "\n";
}

std::string ExportRecordLine(const std::string& kind, int key, const std::string& text) {
  std::string name;
  // Spaces are replaced after Escape, which would otherwise double the backslash of \s: "my kind"
  // becomes "my\skind" and stays one word.
  for (char c : Escape(kind)) name += c == ' ' ? std::string("\\s") : std::string(1, c);
  return kRecordWord + name + " " + std::to_string(key) + " " + Escape(text) + "\n";
}

bool ParseImport(const std::string& text, std::vector<ImportRow>* rows, std::string* error) {
  rows->clear();
  int number = 0;
  for (size_t start = 0; start < text.size();) {
    size_t end = text.find('\n', start);
    // A last line without a line end is still read; start then passes the size and ends the loop.
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    start = end + 1;
    // Skipped lines are counted too, so the number in an error matches the text.
    ++number;
    // Removes the CR of a CRLF end; a CR inside an exported value is written as \r and so is not
    // touched.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    ImportRow row;
    std::string why;
    if (!ParseLine(line, &row, &why)) {
      rows->clear();
      *error = "line " + std::to_string(number) + " " + why;
      return false;
    }
    row.line = number;
    rows->push_back(row);
  }
  return true;
}

}  // namespace cli
