// Printing of named fields, as text lines or one JSON object.
#include "tools/phonesetting/output/Fields.h"

#include <cstdio>

#include "common/UrlText.h"
#include "tools/phonesetting/output/Json.h"
#include "tools/phonesetting/output/ShownText.h"

namespace cli {

void Fields::Text(const std::string& name, const std::string& value) {
  Entry entry;
  entry.name = name;
  entry.text = value;
  entries_.push_back(entry);
}

void Fields::Int(const std::string& name, long value) {
  Entry entry;
  entry.name = name;
  // Held as decimal text so that both outputs share one member; the number flag makes Json write
  // it without quotes.
  entry.text = std::to_string(value);
  entry.number = true;
  entries_.push_back(entry);
}

void Fields::List(const std::string& name, const std::vector<Fields>& items) {
  Entry entry;
  entry.name = name;
  // The items are copied, so changing the caller's records afterwards does not alter this list.
  entry.items = items;
  entry.list = true;
  entries_.push_back(entry);
}

void Fields::Lines(Context& context, const std::string& prefix) const {
  for (const Entry& entry : entries_) {
    if (entry.list) {
      for (size_t i = 0; i < entry.items.size(); ++i)
        entry.items[i].Lines(context, prefix + entry.name + " " + std::to_string(i + 1) + ".");
      continue;
    }
    // The width of 16 is a minimum: a longer name is not cut but pushes its value to the right.
    std::fprintf(context.out, "%-16s %s\n", (prefix + entry.name).c_str(),
                 ShownText(entry.text).c_str());
  }
}

std::string Fields::Json() const {
  JsonObject out;
  for (const Entry& entry : entries_) {
    if (entry.list) {
      JsonArray items;
      for (const Fields& item : entry.items) items.Value(item.Json());
      // Each item is already JSON, so it goes in through Value; Text would quote the whole object
      // as a string.
      out.Value(entry.name, items.Str());
    } else if (entry.number) {
      out.Value(entry.name, entry.text);
    } else {
      out.Text(entry.name, entry.text);
    }
  }
  return out.Str();
}

void Fields::Print(Context& context) const {
  if (context.json) {
    std::fprintf(context.out, "%s\n", Json().c_str());
  } else {
    Lines(context, "");
  }
}

std::string MaskUrlUser(const std::string& url) { return ps::text::UrlWithoutUser(url); }

}  // namespace cli
