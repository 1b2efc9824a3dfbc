// The host's XML browser page API (the service behind platform/store_xml.h).
#ifndef HOST_XML_PAGES_H
#define HOST_XML_PAGES_H

namespace phonehost {

// Drops the page object the store holds, as if nothing had been parsed.
void ResetXmlPages();

}  // namespace phonehost

#endif
