// The console's HTTP transport: cpp-httplib behind four calls, in a module of its own
// (libphonesetting-http.so, beside the verbs) that only `serve` loads, so that no other verb
// loads the HTTP library and the TLS and compression libraries under it.
#ifndef TOOLS_PHONESETTING_HTTP_HTTPSERVER_H
#define TOOLS_PHONESETTING_HTTP_HTTPSERVER_H

#include <stddef.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace cli {

using HttpPairs = std::vector<std::pair<std::string, std::string>>;

struct HttpRequest {
  std::string method;
  std::string path;   // without the query
  HttpPairs params;   // the query's and a form body's fields, in order
  HttpPairs headers;  // names in lower case
  std::string body;

  // The first header of that (lower-case) name, "" when absent; *found tells the two apart.
  std::string Header(const std::string& name, bool* found = nullptr) const {
    for (const auto& header : headers)
      if (header.first == name) {
        if (found != nullptr) *found = true;
        return header.second;
      }
    if (found != nullptr) *found = false;
    return "";
  }
  std::string Param(const std::string& name) const {
    for (const auto& param : params)
      if (param.first == name) return param.second;
    return "";
  }
};

struct HttpResponse {
  int status = 200;
  std::string content_type = "text/html; charset=utf-8";
  HttpPairs headers;
  std::string body;
  // Set for a body sent as it comes (server-sent events): each call appends the next piece,
  // waiting a bounded time for one; false ends the body.
  std::function<bool(std::string* piece)> stream;
};

using HttpHandler = std::function<HttpResponse(const HttpRequest&)>;

struct HttpServer;

struct HttpServerCalls {
  // A server bound to `address`:`port` (0: any free port, then in *bound_port) that hands
  // every request to `handler`, refusing bodies over `max_body` bytes (413) before the
  // handler sees them; null with *error set when it cannot bind.
  HttpServer* (*open)(const std::string& address, int port, size_t max_body, HttpHandler handler,
                      int* bound_port, std::string* error);
  // Serves until stop(); false when serving failed.
  bool (*run)(HttpServer* server);
  // From any thread: run() returns.
  void (*stop)(HttpServer* server);
  void (*close)(HttpServer* server);
};

}  // namespace cli

extern "C" {
// The module's one entry point.
const cli::HttpServerCalls* phonesetting_http_server();
}

#endif
