// URLs fit for a log line: user information (user:password@) is never written out.
#ifndef REMOTE_URLMASK_H
#define REMOTE_URLMASK_H

#include <stddef.h>

namespace ps {

// Copies `url` into `out` (`size` bytes, always terminated) with the user information of its
// authority replaced by "***". A URL without one is copied as it is.
void MaskUrlCredentials(const char* url, char* out, size_t size);

}  // namespace ps

#endif
