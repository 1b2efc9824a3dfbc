// The console's gate: token, session cookie, Host and Origin, security headers.
#include "tools/phonesetting/serve/Guard.h"

#include <sys/random.h>

#include <cstdio>

#include "tools/phonesetting/serve/PageParts.h"

namespace cli {

namespace {

// Equal texts, in a time that does not depend on where they differ.
bool SameSecret(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  unsigned char differ = 0;
  for (size_t i = 0; i < a.size(); ++i) differ |= static_cast<unsigned char>(a[i] ^ b[i]);
  return differ == 0;
}

// The value of cookie `name` in a Cookie header; "" when absent.
std::string CookieValue(const std::string& header, const std::string& name) {
  size_t at = 0;
  while (at < header.size()) {
    size_t end = header.find(';', at);
    if (end == std::string::npos) end = header.size();
    size_t start = header.find_first_not_of(' ', at);
    if (start < end) {
      const std::string pair = header.substr(start, end - start);
      const size_t equals = pair.find('=');
      if (equals != std::string::npos && pair.compare(0, equals, name) == 0 &&
          equals == name.size())
        return pair.substr(equals + 1);
    }
    at = end + 1;
  }
  return "";
}

}  // namespace

std::string RandomHex() {
  unsigned char bytes[32];
  size_t got = 0;
  while (got < sizeof bytes) {
    const ssize_t n = getrandom(bytes + got, sizeof bytes - got, 0);
    if (n <= 0) return "";
    got += static_cast<size_t>(n);
  }
  std::string hex;
  char digits[3];
  for (unsigned char byte : bytes) {
    std::snprintf(digits, sizeof digits, "%02x", byte);
    hex += digits;
  }
  return hex;
}

Guard::Guard(const std::string& address, int port) : token_(RandomHex()), session_(RandomHex()) {
  const std::string port_text = std::to_string(port);
  const bool v6 = address.find(':') != std::string::npos;
  link_host_ = (v6 ? "[" + address + "]" : address) + ":" + port_text;
  hosts_.push_back(link_host_);
  if (address == "127.0.0.1" || address == "::1") hosts_.push_back("localhost:" + port_text);
  // Cookies are not kept apart by port: each console's has a name of its own.
  cookie_name_ = "phonesetting_console_" + port_text;
}

std::string Guard::Link() const { return "http://" + link_host_ + "/?token=" + token_; }

bool Guard::HostAllowed(const std::string& host) const {
  for (const std::string& allowed : hosts_)
    if (host == allowed) return true;
  return false;
}

bool Guard::Admit(const HttpRequest& request, HttpResponse* answer) {
  bool has_host = false;
  const std::string host = request.Header("host", &has_host);
  if (!has_host || !HostAllowed(host)) {
    *answer = Plain(421, "this console answers only as " + link_host_);
    return false;
  }
  bool has_origin = false;
  const std::string origin = request.Header("origin", &has_origin);
  if (has_origin && origin != "http://" + host) {
    *answer = Plain(403, "requests from another site are refused");
    return false;
  }
  // A browser names the origin of every form post; a post without one is not the console's.
  if (request.method == "POST" && !has_origin) {
    *answer = Plain(403, "a change needs the Origin header of the console's own page");
    return false;
  }

  const std::string token = request.Param("token");
  if (!token.empty()) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (request.method != "GET" || token_used_ || !SameSecret(token, token_)) {
      *answer = Plain(403, "this link is not valid (any more): start phonesetting serve again");
      return false;
    }
    token_used_ = true;
    // A page of the console's own moves on, not a redirect: a redirect from a link followed on
    // another site would still count as that site's, and carry no strict cookie.
    answer->status = 200;
    answer->headers.emplace_back(
        "Set-Cookie", cookie_name_ + "=" + session_ + "; Path=/; HttpOnly; SameSite=Strict");
    answer->body =
        "<!doctype html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><meta "
        "http-equiv=\"refresh\" content=\"0; url=/\"><title>Signed in - phonesetting</title>"
        "</head><body><p>Signed in. <a href=\"/\">Go on to the settings</a>.</p></body></html>\n";
    return false;
  }
  if (!SameSecret(CookieValue(request.Header("cookie"), cookie_name_), session_)) {
    *answer = Plain(403, "open the link that phonesetting serve printed");
    return false;
  }
  return true;
}

void Guard::Secure(HttpResponse* response) {
  response->headers.emplace_back(
      "Content-Security-Policy",
      "default-src 'none'; script-src 'self'; style-src 'self'; img-src 'self'; "
      "connect-src 'self'; form-action 'self'; frame-ancestors 'none'; base-uri 'none'");
  response->headers.emplace_back("X-Content-Type-Options", "nosniff");
  response->headers.emplace_back("X-Frame-Options", "DENY");
  // The first address holds the token: no other site is told it. (With no-referrer the
  // browser would also send "Origin: null" on the console's own posts.)
  response->headers.emplace_back("Referrer-Policy", "same-origin");
  response->headers.emplace_back("Cache-Control", "no-store");
}

}  // namespace cli
