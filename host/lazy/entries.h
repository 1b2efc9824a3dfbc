// The C entry points that the lazily loaded modules add for their C++ calls, so that
// libphonehost finds each by a name that does not depend on the ABI's mangling (the C calls,
// rfo_download_to_file and the others, are found by their own names). The modules are linked
// with -Bsymbolic-functions: inside a module every call reaches the module's own
// implementation, never libphonehost's trampoline of the same name.
#ifndef HOST_LAZY_ENTRIES_H
#define HOST_LAZY_ENTRIES_H

#include <stddef.h>

#include "host/xml/page_parser.h"

extern "C" {

// phonehost::TransferBytesArrived, in the transfer module.
long long phonehost_transfer_bytes_arrived(const char* path);
// phonehost::TransferBytesExpected, in the transfer module.
long long phonehost_transfer_bytes_expected(const char* path);
// CheckIsUrlValid, in the transfer module.
int phonehost_transfer_check_url(const char* url);
// phonehost::xml::ParsePage, in the XML module.
bool phonehost_xml_parse_page(const char* data, size_t size, phonehost::xml::ParsedPage* page,
                              const char** error);

}

#endif
