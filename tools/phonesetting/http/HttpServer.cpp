// cpp-httplib under the console's four calls: every GET and POST goes to one handler; bodies
// are bounded by the library before any handler runs.
#include "tools/phonesetting/http/HttpServer.h"

#include <httplib.h>

#include <algorithm>
#include <cctype>
#include <memory>

namespace cli {

// Adapts cpp-httplib to the console's handler: Open builds and binds a server, Run serves until
// Stop is called from another thread, and Close frees it, which must wait until Run has returned.
// Serve copies each request into an HttpRequest, calls the handler and copies its answer back,
// either whole or as a chunked stream. Requests run on pool threads, so the handler may be called
// by several at once.
struct HttpServer {
  httplib::Server server;
  HttpHandler handler;
};

namespace {

// Enough threads for a few pages and their event streams at once.
constexpr size_t kThreads = 16;

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

void Serve(HttpServer* owner, const httplib::Request& in, httplib::Response& out) {
  HttpRequest request;
  request.method = in.method;
  request.path = in.path;
  for (const auto& param : in.params) request.params.emplace_back(param.first, param.second);
  // Lower case here lets HttpRequest::Header find a name by plain comparison, whatever case the
  // client sent.
  for (const auto& header : in.headers)
    request.headers.emplace_back(Lower(header.first), header.second);
  request.body = in.body;
  HttpResponse response = owner->handler(request);
  out.status = response.status;
  for (const auto& header : response.headers) out.set_header(header.first, header.second);
  if (!response.stream) {
    out.set_content(response.body, response.content_type);
    return;
  }
  // The provider is called after Serve has returned, when response is gone, so it must own the
  // stream.
  auto stream = std::move(response.stream);
  out.set_chunked_content_provider(response.content_type,
                                   [stream](size_t, httplib::DataSink& sink) {
                                     std::string piece;
                                     if (!sink.is_writable() || !stream(&piece)) {
                                       sink.done();
                                       return true;
                                     }
                                     // An empty piece writes nothing and returns true, so the
                                     // provider is called again and checks anew whether the client
                                     // can be written to.
                                     return piece.empty() || sink.write(piece.data(), piece.size());
                                   });
}

HttpServer* Open(const std::string& address, int port, size_t max_body, HttpHandler handler,
                 int* bound_port, std::string* error) {
  auto owner = std::make_unique<HttpServer>();
  owner->handler = std::move(handler);
  httplib::Server& server = owner->server;
  server.new_task_queue = [] { return new httplib::ThreadPool(kThreads); };
  server.set_payload_max_length(max_body);
  // A kept-alive connection holds a pool thread, so the limits of 20 requests and 5 seconds of
  // reading hand threads back.
  server.set_keep_alive_max_count(20);
  server.set_read_timeout(5, 0);
  // The routes capture the plain pointer, which stays valid when release() passes ownership to the
  // caller; after a failed bind, owner frees the server.
  HttpServer* raw = owner.get();
  auto serve = [raw](const httplib::Request& in, httplib::Response& out) { Serve(raw, in, out); };
  server.Get(".*", serve);
  server.Post(".*", serve);
  if (port == 0) {
    *bound_port = server.bind_to_any_port(address);
    if (*bound_port <= 0) {
      *error = "cannot listen on " + address;
      return nullptr;
    }
  } else {
    if (!server.bind_to_port(address, port)) {
      *error = "cannot listen on " + address + " port " + std::to_string(port) +
               " (in use, or not an address of this machine)";
      return nullptr;
    }
    *bound_port = port;
  }
  return owner.release();
}

bool Run(HttpServer* server) { return server->server.listen_after_bind(); }
void Stop(HttpServer* server) { server->server.stop(); }
void Close(HttpServer* server) { delete server; }

const HttpServerCalls kCalls = {Open, Run, Stop, Close};

}  // namespace

}  // namespace cli

// C linkage and default visibility let a loader find the entry point by its plain name.
extern "C" __attribute__((visibility("default"))) const cli::HttpServerCalls*
phonesetting_http_server() {
  return &cli::kCalls;
}
