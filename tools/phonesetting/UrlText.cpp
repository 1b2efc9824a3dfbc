// Hides the secrets a URL may carry: provisioning servers take credentials in the user part or
// in tokens of the query.
#include "tools/phonesetting/UrlText.h"

namespace cli {

std::string ShownUrl(const std::string& url, bool reveal) {
  if (reveal) return url;
  std::string text = url;
  const size_t scheme = text.find("://");
  const size_t host = scheme == std::string::npos ? 0 : scheme + 3;
  const size_t query = text.find_first_of("?#", host);
  if (query != std::string::npos) text = text.substr(0, query) + (text[query] == '?' ? "?***" : "");
  const size_t authority_end = text.find_first_of("/?", host);
  const size_t at = text.rfind('@', authority_end == std::string::npos ? text.size() : authority_end);
  if (at != std::string::npos && at >= host) text.replace(host, at - host, "***");
  return text;
}

}  // namespace cli
