// Named fields of one record as the remote-service verbs print them: "name  value" lines, or
// one JSON object (--json) whose lists are arrays of objects.
#ifndef TOOLS_PHONESETTING_OUTPUT_FIELDS_H
#define TOOLS_PHONESETTING_OUTPUT_FIELDS_H

#include <string>
#include <utility>
#include <vector>

#include "tools/phonesetting/command/Command.h"

namespace cli {

class Fields {
 public:
  void Text(const std::string& name, const std::string& value);
  void Int(const std::string& name, long value);
  // A list of records, each a Fields of its own; shown as "name N.field  value" lines.
  void List(const std::string& name, const std::vector<Fields>& items);
  void Print(Context& context) const;

 private:
  struct Entry {
    std::string name;
    std::string text;  // a JSON value when json_ready
    bool number = false;
    std::vector<Fields> items;
    bool list = false;
  };
  void Lines(Context& context, const std::string& prefix) const;
  std::string Json() const;
  std::vector<Entry> entries_;
};

// "***" in place of the user information of a URL (user:password@), for output people read.
std::string MaskUrlUser(const std::string& url);

}  // namespace cli

#endif
