// The factory defaults table: (section, item) -> text, loaded from the data file shipped with
// the host. It answers for items that hold no value; it never changes once loaded.
#ifndef HOST_STORE_FACTORY_DEFAULTS_H
#define HOST_STORE_FACTORY_DEFAULTS_H

#include <string>
#include <string_view>

#include "host/store/flat_items.h"

namespace phonehost {
namespace store {

class FactoryDefaults {
 public:
  // Reads `path`: one "section item value" a line, the value being the rest of the line
  // (it may hold blanks; missing, it is ""), blank lines and lines starting with '#' skipped.
  // A malformed line is logged and skipped; -1 (logged) when the file cannot be read.
  int Load(const std::string& path);
  // Parses the text of such a file; `origin` names it in log lines. Returns the number of
  // malformed lines.
  int Parse(std::string_view text, const std::string& origin);

  const std::string* Find(int section, int item) const { return items_.Find(ItemKey(section, item)); }
  size_t size() const { return items_.size(); }

 private:
  FlatItems items_;
};

}  // namespace store
}  // namespace phonehost

#endif
