// Loads the factory defaults data file.
#include "host/store/factory_defaults.h"

#include <errno.h>
#include <string.h>

#include <fstream>
#include <sstream>

#include "host/runtime/internal.h"
#include "host/store/item_key.h"
#include "platform/runtime.h"

namespace phonehost {
namespace store {
namespace {

// Counting '\r' as a blank lets files with CRLF line ends parse like those with LF.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// The result is a view into the caller's text, so it must not outlive it. Text made of blanks
// alone comes back empty.
std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// Splits off the next blank-separated word.
std::string_view NextWord(std::string_view* rest) {
  *rest = TrimBlanks(*rest);
  size_t end = 0;
  while (end < rest->size() && !IsBlank((*rest)[end])) ++end;
  // An empty rest gives an empty word. The blank that ended the word stays at the front of rest
  // for the next trim to drop.
  std::string_view word = rest->substr(0, end);
  rest->remove_prefix(end);
  return word;
}

}  // namespace

int FactoryDefaults::Load(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    phonehost::HostLogError("store: cannot read the factory defaults %s: %s", path.c_str(),
                            strerror(errno));
    return -1;
  }
  std::ostringstream text;
  text << file.rdbuf();
  // The count of malformed lines is dropped here, so a file with bad lines still loads with 0.
  Parse(text.str(), path);
  return 0;
}

int FactoryDefaults::Parse(std::string_view text, const std::string& origin) {
  int malformed = 0;
  int line_number = 0;
  while (!text.empty()) {
    size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // A last line without '\n' consumes all that is left, which ends the loop.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    ++line_number;

    std::string_view rest = TrimBlanks(line);
    if (rest.empty() || rest.front() == '#') continue;
    int section = 0, item = 0;
    // The || runs left to right, so the section is split off before the item: "3 12 Front door"
    // gives 3, 12 and the value "Front door".
    if (!ParseWholeInt(NextWord(&rest), &section) || !ParseWholeInt(NextWord(&rest), &item)) {
      phonehost::HostLogError("store: %s:%d: expected \"section item value\", line skipped.",
                              origin.c_str(), line_number);
      ++malformed;
      continue;
    }
    // Put overwrites, so when a pair appears twice the later line wins.
    items_.Put(ItemKey(section, item), TrimBlanks(rest));
  }
  return malformed;
}

}  // namespace store
}  // namespace phonehost
