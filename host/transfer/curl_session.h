// What the three transfers share over libcurl: URL screening, the options pair, retries.
#ifndef HOST_TRANSFER_CURL_SESSION_H
#define HOST_TRANSFER_CURL_SESSION_H

#include <curl/curl.h>

#include <functional>
#include <string>

#include "platform/transfer.h"

namespace phonehost {
namespace transfer {

// True for an http or https URL with a host; nothing else is ever fetched.
bool IsHttpUrl(const char* url);
// True for a loopback, link-local or unspecified IPv4 or IPv6 address in text form.
bool IsLocalAddress(const char* address);
// Whether a redirect from a URL at address `origin` may lead to `target` (both in text form):
// a public address always; a local one only from a local origin; one of a private range (10/8,
// 172.16/12, 192.168/16, 100.64/10, fc00::/7) only from that range or from a local origin.
bool RedirectMayLeadTo(const char* origin, const char* target);
// The URL without user information and query, fit for a log line.
std::string LoggableUrl(const char* url);

// Receives the body in chunks; false aborts the transfer.
using BodySink = std::function<bool(const char* data, size_t size)>;
// Told the body's length as the server declared it (-1 when it did not), before its first
// chunk.
using LengthSink = std::function<void(long long length)>;

struct Outcome {
  CURLcode code = CURLE_OK;
  long http_status = 0;
  bool local_redirect = false;  // refused: a redirect led to a local or private address
  bool ok() const { return code == CURLE_OK; }
  std::string Reason() const;
};

// Fetches `url` (GET) into `sink`. `options.timeout_ms` bounds each try, `options.retries`
// more tries follow a failed connection; `restart` is called before each retry so that the
// sink can drop what it got. A positive `max_size` refuses a declared length above it.
// Redirects are followed within http and https, but never where RedirectMayLeadTo refuses: a
// server must not make the device fetch from its own local services or its private networks.
Outcome Fetch(const char* url, RFO_OPTIONS_T options, long long max_size, const BodySink& sink,
              const std::function<void()>& restart, const LengthSink& on_length = {});

}  // namespace transfer
}  // namespace phonehost

#endif
