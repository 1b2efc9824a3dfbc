// Masking of the user information in URLs that go to the log.
#include "remote/UrlMask.h"

#include <stdio.h>
#include <string.h>

namespace ps {

void MaskUrlCredentials(const char* url, char* out, size_t size) {
  if (out == nullptr || size == 0) return;
  if (url == nullptr) {
    out[0] = '\0';
    return;
  }
  const char* scheme_end = strstr(url, "://");
  const char* authority = scheme_end != nullptr ? scheme_end + 3 : url;
  // The authority ends at the first "/", "?" or "#"; user information ends at its last "@".
  size_t authority_length = strcspn(authority, "/?#");
  const char* at = nullptr;
  for (const char* p = authority; p < authority + authority_length; ++p)
    if (*p == '@') at = p;
  if (at == nullptr) {
    snprintf(out, size, "%s", url);
    return;
  }
  snprintf(out, size, "%.*s***%s", static_cast<int>(authority - url), url, at);
}

}  // namespace ps
