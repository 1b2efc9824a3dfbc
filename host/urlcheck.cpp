// URL check by libcurl's URL parser: only http and https URLs with a host are usable.
#include <curl/curl.h>
#include <strings.h>

#include <string>

#include "host/journal.h"
#include "platform/urlcheck.h"

namespace {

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
  // No default scheme: "example.com/x" is not a URL the transfer service could fetch.
  int valid = 0;
  std::string scheme, host;
  if (curl_url_set(parsed, CURLUPART_URL, url, 0) == CURLUE_OK &&
      GetPart(parsed, CURLUPART_SCHEME, &scheme) && GetPart(parsed, CURLUPART_HOST, &host) &&
      (strcasecmp(scheme.c_str(), "http") == 0 || strcasecmp(scheme.c_str(), "https") == 0)) {
    valid = 1;
  }
  curl_url_cleanup(parsed);
  return valid;
}
