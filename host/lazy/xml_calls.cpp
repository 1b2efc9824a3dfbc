// The XML page parser's call in libphonehost: loads the XML module on first use and runs the
// module's parser (host/xml/page_parser.cpp).
#include "host/lazy/entries.h"
#include "host/lazy/module.h"
#include "host/runtime/internal.h"
#include "host/xml/page_parser.h"

namespace phonehost {
namespace xml {

bool ParsePage(const char* data, size_t size, ParsedPage* page, const char** error) {
  static const auto call = reinterpret_cast<decltype(&phonehost_xml_parse_page)>(
      lazy::XmlModule().Find("phonehost_xml_parse_page"));
  if (call == nullptr) {
    HostLogError("XML pages: the XML module is not usable: %s", lazy::XmlModule().error().c_str());
    if (error != nullptr) *error = "the XML page parser cannot be loaded";
    return false;
  }
  return call(data, size, page, error);
}

}  // namespace xml
}  // namespace phonehost
