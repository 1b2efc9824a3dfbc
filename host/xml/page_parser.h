// XML browser pages into the store's page objects, over pugixml. Pure: no store state, so that
// the fuzz target drives it directly.
#ifndef HOST_XML_PAGE_PARSER_H
#define HOST_XML_PAGE_PARSER_H

#include <stddef.h>

#include <memory>

#include "platform/store_xml.h"

namespace phonehost {
namespace xml {

// One parsed page: its kind and the object of that kind (the others stay null).
struct ParsedPage {
  int type = CFG_XML_TYPE_NONE;
  std::unique_ptr<CFG_TEXT_SCREEN_OBJECT> text_screen;
  std::unique_ptr<CFG_TEXT_MENU_OBJECT> text_menu;
  std::unique_ptr<CFG_XML_BROWSER_DIRECTORY_STR> directory;
  std::unique_ptr<CFG_XML_BROWSER_INPUT_SCREEN_STR> input_screen;
  std::unique_ptr<CFG_XML_BROWSER_EVENT_STR> event;
  std::unique_ptr<CFG_XML_BROWSER_EXECUTE_STR> execute;
};

// Parses `size` bytes of XML (not terminated). The root element names the kind: TextScreen,
// TextMenu, Directory, InputScreen, Event or Execute. Texts are cut to their fields, lists to
// their limits. No DTD is read and no entity beyond XML's own five is expanded. False, with
// `error` (when given) saying why, for malformed XML, an unknown root or more than
// CFG_REMOTE_XML_MAX_BYTES bytes.
bool ParsePage(const char* data, size_t size, ParsedPage* page, const char** error = nullptr);

}  // namespace xml
}  // namespace phonehost

#endif
