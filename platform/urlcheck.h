// URL checker (C++ linkage, as the host names it).
// Implemented by host/urlcheck.cpp.
#ifndef PLATFORM_URLCHECK_H
#define PLATFORM_URLCHECK_H

// Non-zero when `url` is an http or https URL with a host.
int CheckIsUrlValid(const char* url);

#endif
