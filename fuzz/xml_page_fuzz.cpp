// Fuzzes the host's XML page parser: any bytes either give no page, or one page of a known kind
// whose every text is terminated within its field and whose counts stay within their lists.
#include <stdlib.h>
#include <string.h>

#include "host/xml/page_parser.h"

namespace {

// Taking the field by array reference lets N be deduced from its declaration, so each check is
// bounded by that field's own size. strnlen returns N only when none of the N bytes is NUL.
template <size_t N>
void Terminated(const char (&field)[N]) {
  if (strnlen(field, N) == N) abort();
}

// The limit itself is allowed, since a full list is valid. Callers check a count before looping on
// it, so a bad count aborts before it is used as an index.
void Within(int32_t count, int32_t limit) {
  if (count < 0 || count > limit) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  phonehost::xml::ParsedPage page;
  const bool ok = phonehost::xml::ParsePage(reinterpret_cast<const char*>(data), size, &page);
  if (!ok) {
    // A refusal must also leave the type at NONE, so code that looks only at the type sees no
    // page.
    if (page.type != CFG_XML_TYPE_NONE) abort();
    return 0;
  }
  switch (page.type) {
    case CFG_XML_TYPE_TEXT_SCREEN:
      Terminated(page.text_screen->title);
      Terminated(page.text_screen->text);
      Within(page.text_screen->softkey_count, CFG_XML_SOFTKEY_MAX);
      for (int i = 0; i < page.text_screen->softkey_count; ++i) {
        Terminated(page.text_screen->softkeys[i].label);
        Terminated(page.text_screen->softkeys[i].uri);
      }
      break;
    case CFG_XML_TYPE_TEXT_MENU:
      Within(page.text_menu->item_count, CFG_XML_MENU_ITEM_MAX);
      // The index is zero-based: with 3 items it may be 0 to 2. An empty menu must have 0, as
      // item_count - 1 would give a limit of -1 and reject even that.
      Within(page.text_menu->default_index,
             page.text_menu->item_count > 0 ? page.text_menu->item_count - 1 : 0);
      for (int i = 0; i < page.text_menu->item_count; ++i) {
        Terminated(page.text_menu->items[i].prompt);
        Terminated(page.text_menu->items[i].uri);
        Terminated(page.text_menu->items[i].selection);
      }
      break;
    case CFG_XML_TYPE_DIRECTORY:
      Within(page.directory->entry_count, CFG_XML_DIRECTORY_ENTRY_MAX);
      for (int i = 0; i < page.directory->entry_count; ++i) {
        Terminated(page.directory->entries[i].name);
        // No count is consulted here, so unused number slots must be terminated too.
        for (const auto& number : page.directory->entries[i].numbers) Terminated(number);
      }
      break;
    case CFG_XML_TYPE_INPUT_SCREEN:
      Terminated(page.input_screen->url);
      Within(page.input_screen->field_count, CFG_XML_INPUT_FIELD_MAX);
      for (int i = 0; i < page.input_screen->field_count; ++i) {
        Within(page.input_screen->fields[i].type, 2);
        Terminated(page.input_screen->fields[i].default_value);
      }
      break;
    case CFG_XML_TYPE_EVENT:
      Terminated(page.event->name);
      Terminated(page.event->data);
      Terminated(page.event->uri);
      break;
    case CFG_XML_TYPE_EXECUTE:
      Within(page.execute->item_count, CFG_XML_EXECUTE_ITEM_MAX);
      // This walks the whole array rather than item_count entries, so slots past the count must
      // also hold terminated text.
      for (const auto& uri : page.execute->uris) Terminated(uri);
      break;
    // An accepted page whose type is still NONE, or is not handled above, ends here.
    default:
      abort();
  }
  return 0;
}
