// The XML module's entry point for the page parser (host/lazy/entries.h).
#include "host/lazy/entries.h"

bool phonehost_xml_parse_page(const char* data, size_t size, phonehost::xml::ParsedPage* page,
                              const char** error) {
  return phonehost::xml::ParsePage(data, size, page, error);
}
