// How a URL is shown or logged: the secrets it may carry hidden. Provisioning and download
// servers take credentials in the user part and tokens in the query. Header-only, shared by
// the library and the tool.
#ifndef COMMON_URLTEXT_H
#define COMMON_URLTEXT_H

#include <stddef.h>

#include <string>

namespace ps {
namespace text {

// The URL with its user information ("user:password@" before the host) shown as "***".
inline std::string UrlWithoutUser(const std::string& url) {
  const size_t scheme = url.find("://");
  const size_t start = scheme == std::string::npos ? 0 : scheme + 3;
  size_t end = url.find_first_of("/?#", start);
  if (end == std::string::npos) end = url.size();
  const size_t at = url.rfind('@', end == 0 ? 0 : end - 1);
  if (at == std::string::npos || at < start || at >= end) return url;
  return url.substr(0, start) + "***" + url.substr(at);
}

// The same, and the query shown as "?***" (a fragment dropped).
inline std::string UrlWithoutSecrets(const std::string& url) {
  const size_t scheme = url.find("://");
  const size_t start = scheme == std::string::npos ? 0 : scheme + 3;
  const size_t query = url.find_first_of("?#", start);
  if (query == std::string::npos) return UrlWithoutUser(url);
  return UrlWithoutUser(url.substr(0, query)) + (url[query] == '?' ? "?***" : "");
}

}  // namespace text
}  // namespace ps

#endif
