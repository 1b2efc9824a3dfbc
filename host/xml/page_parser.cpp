// The six page kinds read from their XML with pugixml. Unknown elements are skipped, so that a
// page written for a newer browser still shows what this one knows.
#include "host/xml/page_parser.h"

#include <stdlib.h>
#include <string.h>
#include <strings.h>

#include <new>
#include <pugixml.hpp>

namespace phonehost {
namespace xml {
namespace {

// Copies a text into a char field, cut to the field and terminated.
template <size_t N>
void CopyText(char (&field)[N], const char* text) {
  // The scan stops at N - 1 to leave room for the terminator: a text of 10 bytes goes into a field
  // of 8 as its first 7 and a null.
  size_t length = strnlen(text, N - 1);
  memcpy(field, text, length);
  field[length] = '\0';
}

template <size_t N>
void CopyChild(char (&field)[N], const pugi::xml_node& node, const char* name) {
  // A missing child needs no check: pugixml answers a null node for it, whose child_value() is an
  // empty string, so the field becomes "". Of several children with this name, the first one
  // counts.
  CopyText(field, node.child(name).child_value());
}

// "1", "yes" or "true" (any case) is on; everything else off.
int32_t Flag(const pugi::xml_attribute& attribute) {
  // A missing attribute reads as "", which matches none of the words, so it is off.
  const char* text = attribute.value();
  return strcasecmp(text, "1") == 0 || strcasecmp(text, "yes") == 0 ||
                 strcasecmp(text, "true") == 0
             ? 1
             : 0;
}

// A whole decimal word within [low, high]; `fallback` for anything else.
int32_t Number(const pugi::xml_attribute& attribute, long low, long high, int32_t fallback) {
  const char* text = attribute.value();
  // strtol would accept an empty text as 0 with end at the terminator, so a missing attribute
  // would pass for a real 0 wherever 0 is in range.
  if (text[0] == '\0') return fallback;
  char* end = nullptr;
  long value = strtol(text, &end, 10);
  // The whole text must be used up, and a value out of range is replaced, not clamped: for a
  // timeout, "30s" and "90000" both give the fallback 0, not 30 or 86400.
  if (*end != '\0' || value < low || value > high) return fallback;
  return static_cast<int32_t>(value);
}

// The page's SoftKey children, in order, up to the limit.
void SoftKeys(const pugi::xml_node& root, int32_t* count, CFG_XML_SOFTKEY_T (&keys)[CFG_XML_SOFTKEY_MAX]) {
  *count = 0;
  for (pugi::xml_node key : root.children("SoftKey")) {
    if (*count == CFG_XML_SOFTKEY_MAX) break;
    CFG_XML_SOFTKEY_T& out = keys[(*count)++];
    // The count has already gone up for this key, so the fallback is the key's place counted from
    // 1: a third key without a usable position gets 3.
    out.position = Number(key.attribute("position"), 1, CFG_XML_SOFTKEY_MAX, *count);
    CopyChild(out.label, key, "Label");
    CopyChild(out.uri, key, "Uri");
  }
}

template <class Record>
std::unique_ptr<Record> Zeroed() {
  // With nothrow, a failed allocation gives null, not an exception; the readers turn it into
  // false, which ParsePage reports as "out of memory".
  std::unique_ptr<Record> record(new (std::nothrow) Record);
  // The readers rely on the zeros: their item counts start from them, and slots past the last item
  // read as empty strings. This suits plain data records only.
  if (record) memset(record.get(), 0, sizeof(Record));
  return record;
}

// Like the other readers, fills an object of its own and moves it into the page as the last step,
// so the page is untouched when the allocation fails.
bool TextScreen(const pugi::xml_node& root, ParsedPage* page) {
  auto object = Zeroed<CFG_TEXT_SCREEN_OBJECT>();
  if (!object) return false;
  object->beep = Flag(root.attribute("beep"));
  object->timeout = Number(root.attribute("timeout"), 0, 86400, 0);
  CopyChild(object->title, root, "Title");
  CopyChild(object->text, root, "Text");
  SoftKeys(root, &object->softkey_count, object->softkeys);
  page->text_screen = std::move(object);
  return true;
}

bool TextMenu(const pugi::xml_node& root, ParsedPage* page) {
  auto object = Zeroed<CFG_TEXT_MENU_OBJECT>();
  if (!object) return false;
  object->beep = Flag(root.attribute("beep"));
  object->timeout = Number(root.attribute("timeout"), 0, 86400, 0);
  CopyChild(object->title, root, "Title");
  for (pugi::xml_node item : root.children("Item")) {
    if (object->item_count == CFG_XML_MENU_ITEM_MAX) break;
    CFG_XML_MENU_ITEM_T& out = object->items[object->item_count++];
    CopyChild(out.prompt, item, "Prompt");
    CopyChild(out.uri, item, "Uri");
    CopyChild(out.selection, item, "Selection");
  }
  // Worked out after the items are read, since the default must name one that was kept: with three
  // items, 0 to 2 are accepted and "5" falls back to 0. An empty menu has 0 as well.
  int32_t last = object->item_count > 0 ? object->item_count - 1 : 0;
  object->default_index = Number(root.attribute("default"), 0, last, 0);
  SoftKeys(root, &object->softkey_count, object->softkeys);
  page->text_menu = std::move(object);
  return true;
}

bool Directory(const pugi::xml_node& root, ParsedPage* page) {
  auto object = Zeroed<CFG_XML_BROWSER_DIRECTORY_STR>();
  if (!object) return false;
  object->beep = Flag(root.attribute("beep"));
  object->timeout = Number(root.attribute("timeout"), 0, 86400, 0);
  CopyChild(object->title, root, "Title");
  for (pugi::xml_node entry : root.children("Entry")) {
    if (object->entry_count == CFG_XML_DIRECTORY_ENTRY_MAX) break;
    CFG_XML_DIRECTORY_ENTRY_T& out = object->entries[object->entry_count++];
    CopyChild(out.name, entry, "Name");
    int numbers = 0;
    for (pugi::xml_node number : entry.children("Number")) {
      // The number count is local to the loop and is not stored; unused slots stay empty strings
      // from Zeroed, and numbers past the limit are dropped.
      if (numbers == CFG_XML_DIRECTORY_NUMBER_MAX) break;
      CopyText(out.numbers[numbers++], number.child_value());
    }
  }
  SoftKeys(root, &object->softkey_count, object->softkeys);
  page->directory = std::move(object);
  return true;
}

// The word is matched in any case; a missing or unknown type is 0, the same as a plain field.
int32_t FieldType(const pugi::xml_attribute& attribute) {
  if (strcasecmp(attribute.value(), "number") == 0) return 1;
  if (strcasecmp(attribute.value(), "password") == 0) return 2;
  return 0;
}

bool InputScreen(const pugi::xml_node& root, ParsedPage* page) {
  auto object = Zeroed<CFG_XML_BROWSER_INPUT_SCREEN_STR>();
  if (!object) return false;
  object->beep = Flag(root.attribute("beep"));
  object->timeout = Number(root.attribute("timeout"), 0, 86400, 0);
  CopyChild(object->title, root, "Title");
  CopyChild(object->prompt, root, "Prompt");
  CopyChild(object->url, root, "Url");
  for (pugi::xml_node field : root.children("Field")) {
    if (object->field_count == CFG_XML_INPUT_FIELD_MAX) break;
    CFG_XML_INPUT_FIELD_T& out = object->fields[object->field_count++];
    out.type = FieldType(field.attribute("type"));
    CopyChild(out.prompt, field, "Prompt");
    CopyChild(out.parameter, field, "Parameter");
    CopyChild(out.default_value, field, "Default");
  }
  SoftKeys(root, &object->softkey_count, object->softkeys);
  page->input_screen = std::move(object);
  return true;
}

bool Event(const pugi::xml_node& root, ParsedPage* page) {
  auto object = Zeroed<CFG_XML_BROWSER_EVENT_STR>();
  if (!object) return false;
  CopyChild(object->name, root, "Name");
  CopyChild(object->data, root, "Data");
  CopyChild(object->uri, root, "Uri");
  // The lower bound is written as a subtraction because 2147483648 does not fit a 32-bit long, so
  // it could not be written as a negated long constant there.
  object->status = Number(root.attribute("status"), -2147483647L - 1, 2147483647L, 0);
  page->event = std::move(object);
  return true;
}

bool Execute(const pugi::xml_node& root, ParsedPage* page) {
  auto object = Zeroed<CFG_XML_BROWSER_EXECUTE_STR>();
  if (!object) return false;
  object->beep = Flag(root.attribute("beep"));
  for (pugi::xml_node uri : root.children("Uri")) {
    if (object->item_count == CFG_XML_EXECUTE_ITEM_MAX) break;
    CopyText(object->uris[object->item_count++], uri.child_value());
  }
  page->execute = std::move(object);
  return true;
}

// Ties a root element's name to its type and its reader. A reader may return false for lack of
// memory only, as ParsePage gives that reason for every false.
struct Kind {
  const char* root;
  int type;
  bool (*read)(const pugi::xml_node&, ParsedPage*);
};
constexpr Kind kKinds[] = {
    {"TextScreen", CFG_XML_TYPE_TEXT_SCREEN, TextScreen},
    {"TextMenu", CFG_XML_TYPE_TEXT_MENU, TextMenu},
    {"Directory", CFG_XML_TYPE_DIRECTORY, Directory},
    {"InputScreen", CFG_XML_TYPE_INPUT_SCREEN, InputScreen},
    {"Event", CFG_XML_TYPE_EVENT, Event},
    {"Execute", CFG_XML_TYPE_EXECUTE, Execute},
};

}  // namespace

bool ParsePage(const char* data, size_t size, ParsedPage* page, const char** error) {
  const char* ignored = nullptr;
  // Pointing a null `error` at a local lets the branches below set a reason without checking.
  if (error == nullptr) error = &ignored;
  *page = ParsedPage();
  if (data == nullptr) {
    *error = "no page";
    return false;
  }
  if (size > CFG_REMOTE_XML_MAX_BYTES) {
    *error = "the page is larger than 102400 bytes";
    return false;
  }
  // The document and its nodes die with this call; the readers copy each text into the record's
  // own fields, so the page keeps no pointer into them.
  pugi::xml_document document;
  // The default options read no DOCTYPE and expand only XML's predefined entities and
  // character references: nothing from outside the page is ever loaded.
  pugi::xml_parse_result result = document.load_buffer(
      data, size, pugi::parse_default & ~pugi::parse_pi, pugi::encoding_utf8);
  if (!result) {
    *error = result.description();
    return false;
  }
  pugi::xml_node root = document.document_element();
  // One root element, as XML has it; anything after it is no part of the page.
  int roots = 0;
  // pugixml itself accepts several top-level elements, and document_element() gives just the
  // first, so they are counted here; nodes of other types are not.
  for (pugi::xml_node child : document.children())
    if (child.type() == pugi::node_element) ++roots;
  if (roots != 1) {
    *error = roots == 0 ? "no root element" : "more than one root element";
    return false;
  }
  for (const Kind& kind : kKinds) {
    // Element names are matched with their case, unlike the attribute words: "textscreen" is an
    // unknown kind.
    if (strcmp(root.name(), kind.root) != 0) continue;
    if (!kind.read(root, page)) {
      *page = ParsedPage();
      *error = "out of memory";
      return false;
    }
    // Set only after the reader has succeeded, so a type other than CFG_XML_TYPE_NONE means that
    // the object of that kind is there.
    page->type = kind.type;
    return true;
  }
  *error = "not a page of a known kind";
  return false;
}

}  // namespace xml
}  // namespace phonehost
