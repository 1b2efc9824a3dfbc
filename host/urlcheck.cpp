// URL check by libcurl's URL parser: a URL with a host, of a scheme the device's services
// fetch from (http, https, ftp, ftps, tftp). Which of them a transfer speaks is the transfer
// service's affair.
#include <curl/curl.h>
#include <strings.h>

#include <string>

#include "host/journal.h"
#include "platform/urlcheck.h"

namespace {

constexpr const char* kSchemes[] = {"http", "https", "ftp", "ftps", "tftp"};

bool KnownScheme(const std::string& scheme) {
  for (const char* known : kSchemes)
    if (strcasecmp(scheme.c_str(), known) == 0) return true;
  return false;
}

// True when `part` of the parsed URL is present and non-empty; `value` gets it.
bool GetPart(CURLU* url, CURLUPart part, std::string* value) {
  char* text = nullptr;
  if (curl_url_get(url, part, &text, 0) != CURLUE_OK || text == nullptr) return false;
  *value = text;
  curl_free(text);
  return !value->empty();
}

}  // namespace

int CheckIsUrlValid(const char* url) {
  if (phonehost::JournalOn()) phonehost::JournalRecord("CheckIsUrlValid", {url != nullptr ? url : ""});
  if (url == nullptr || url[0] == '\0') return 0;
  CURLU* parsed = curl_url();
  if (parsed == nullptr) return 0;
  // No default scheme: "example.com/x" is not a URL.
  int valid = 0;
  std::string scheme, host;
  if (curl_url_set(parsed, CURLUPART_URL, url, CURLU_NON_SUPPORT_SCHEME) == CURLUE_OK &&
      GetPart(parsed, CURLUPART_SCHEME, &scheme) && GetPart(parsed, CURLUPART_HOST, &host) &&
      KnownScheme(scheme)) {
    valid = 1;
  }
  curl_url_cleanup(parsed);
  return valid;
}
