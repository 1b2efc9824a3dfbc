// Who may use the console: a one-time token from the printed link, then a session cookie
// (HttpOnly, SameSite=Strict, this console's own name); every request's Host (no DNS
// rebinding) and Origin (no cross-site posts) checked against the bound address; and the
// headers every answer carries (a Content-Security-Policy allowing only the console's own
// script and style).
#ifndef TOOLS_PHONESETTING_SERVE_GUARD_H
#define TOOLS_PHONESETTING_SERVE_GUARD_H

#include <mutex>
#include <string>
#include <vector>

#include "tools/phonesetting/http/HttpServer.h"

namespace cli {

// 32 random bytes as hex; "" when the system has no randomness to give.
std::string RandomHex();

class Guard {
 public:
  // `address` as bound ("127.0.0.1", "::1", ...), `port` the bound port; token and session
  // are drawn here. ok() is false when they could not be.
  Guard(const std::string& address, int port);
  bool ok() const { return !token_.empty() && !session_.empty(); }

  // The link to print: http://ADDRESS:PORT/?token=TOKEN.
  std::string Link() const;

  // True when the request may be served. Otherwise *answer is what to send instead: a refusal,
  // or, for the link's first use, a page that sets the session cookie and moves on to "/".
  bool Admit(const HttpRequest& request, HttpResponse* answer);

  // Adds the headers every answer carries.
  static void Secure(HttpResponse* response);

  const std::string& cookie_name() const { return cookie_name_; }

 private:
  bool HostAllowed(const std::string& host) const;

  std::vector<std::string> hosts_;  // Host header values that name this console
  std::string link_host_;
  std::string cookie_name_;
  std::string token_;
  std::string session_;
  std::mutex mutex_;
  bool token_used_ = false;
};

}  // namespace cli

#endif
