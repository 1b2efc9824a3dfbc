// One libcurl GET with the service's rules: http and https only, time-out and retries from the
// options pair, redirects followed within http and https.
#include "host/transfer/curl_session.h"

#include <strings.h>

#include <mutex>

namespace phonehost {
namespace transfer {
namespace {

std::once_flag g_curl_once;

void EnsureCurl() {
  std::call_once(g_curl_once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// libcurl wants its set-up while the process still has one thread, and its TLS library keeps
// per-thread state of the thread that ran it: run it at load, on the loading thread, not on
// the first worker (whose state would be freed only as that detached thread exits).
const bool g_curl_ready = (EnsureCurl(), true);

struct UrlParts {
  CURLU* handle = curl_url();
  ~UrlParts() { curl_url_cleanup(handle); }
  bool Parse(const char* url) {
    return handle != nullptr && url != nullptr && curl_url_set(handle, CURLUPART_URL, url, 0) == CURLUE_OK;
  }
  std::string Get(CURLUPart part) const {
    char* text = nullptr;
    if (curl_url_get(handle, part, &text, 0) != CURLUE_OK || text == nullptr) return "";
    std::string value(text);
    curl_free(text);
    return value;
  }
};

// Connection failures are worth another try; an answer the server gave is not.
bool IsConnectionFailure(CURLcode code) {
  switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    case CURLE_GOT_NOTHING:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
      return true;
    default:
      return false;
  }
}

// Returning less than it was given makes libcurl abort the transfer.
size_t WriteBody(char* data, size_t size, size_t count, void* user) {
  const auto* sink = static_cast<const BodySink*>(user);
  size_t bytes = size * count;
  return (*sink)(data, bytes) ? bytes : 0;
}

}  // namespace

bool IsHttpUrl(const char* url) {
  UrlParts parts;
  if (!parts.Parse(url)) return false;
  std::string scheme = parts.Get(CURLUPART_SCHEME);
  if (strcasecmp(scheme.c_str(), "http") != 0 && strcasecmp(scheme.c_str(), "https") != 0)
    return false;
  return !parts.Get(CURLUPART_HOST).empty();
}

std::string LoggableUrl(const char* url) {
  UrlParts parts;
  if (!parts.Parse(url)) return "(unparsable URL)";
  std::string text = parts.Get(CURLUPART_SCHEME) + "://" + parts.Get(CURLUPART_HOST);
  std::string port = parts.Get(CURLUPART_PORT);
  if (!port.empty()) text += ":" + port;
  return text + parts.Get(CURLUPART_PATH);
}

std::string Outcome::Reason() const {
  if (code == CURLE_HTTP_RETURNED_ERROR) return "HTTP " + std::to_string(http_status);
  return curl_easy_strerror(code);
}

Outcome Fetch(const char* url, RFO_OPTIONS_T options, long long max_size, const BodySink& sink,
              const std::function<void()>& restart) {
  EnsureCurl();
  Outcome outcome;
  CURL* curl = curl_easy_init();
  if (curl == nullptr) {
    outcome.code = CURLE_FAILED_INIT;
    return outcome;
  }
  curl_easy_setopt(curl, CURLOPT_URL, url);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
  curl_easy_setopt(curl, CURLOPT_USERAGENT, "phonesetting/1.0");
  if (options.timeout_ms > 0) curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, long{options.timeout_ms});
  if (max_size > 0) curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, curl_off_t{max_size});
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, WriteBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, const_cast<BodySink*>(&sink));

  int tries_left = options.retries > 0 ? options.retries : 0;
  for (;;) {
    outcome.code = curl_easy_perform(curl);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &outcome.http_status);
    if (outcome.ok() || !IsConnectionFailure(outcome.code) || tries_left-- <= 0) break;
    restart();
  }
  curl_easy_cleanup(curl);
  return outcome;
}

}  // namespace transfer
}  // namespace phonehost
