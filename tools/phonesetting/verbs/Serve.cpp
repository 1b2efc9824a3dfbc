// serve: the console in the browser (tools/phonesetting/serve/), on 127.0.0.1 unless --listen
// names another address of this machine.
#include <arpa/inet.h>
#include <dlfcn.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <thread>
#include <utility>

#include "common/ObjectDirectory.h"
#include "tools/phonesetting/command/Command.h"
#include "tools/phonesetting/http/HttpServer.h"
#include "tools/phonesetting/records/Records.h"
#include "tools/phonesetting/serve/Console.h"

namespace {

volatile std::sig_atomic_t g_stop = 0;
void OnStop(int) { g_stop = 1; }

const char kUsage[] = "usage: serve [--port N] [--listen ADDRESS]";

bool Loopback(const std::string& address) {
  in_addr v4;
  if (inet_pton(AF_INET, address.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
  return address == "::1";
}

bool NumericAddress(const std::string& address) {
  in_addr v4;
  in6_addr v6;
  return inet_pton(AF_INET, address.c_str(), &v4) == 1 ||
         inet_pton(AF_INET6, address.c_str(), &v6) == 1;
}

#ifdef PS_TOOL_HTTP_MODULE
const cli::HttpServerCalls* ServerCalls(std::string* why) {
  const std::string path =
      ps::ObjectDirectory(reinterpret_cast<const void*>(&ServerCalls)) + PS_TOOL_HTTP_MODULE;
  void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (module == nullptr) {
    *why = dlerror();
    return nullptr;
  }
  using Entry = const cli::HttpServerCalls* (*)();
  auto entry = reinterpret_cast<Entry>(dlsym(module, "phonesetting_http_server"));
  if (entry == nullptr) *why = path + " has no entry point";
  return entry != nullptr ? entry() : nullptr;
}
#else
const cli::HttpServerCalls* ServerCalls(std::string* why) {
  *why = "this build has no HTTP server (cpp-httplib was not found)";
  return nullptr;
}
#endif

int RunServe(cli::Context& context, const cli::Args& given) {
  cli::Args args = given;
  std::string port_text, address = "127.0.0.1";
  bool missing = false, listen = false;
  int port = 0;
  if (cli::TakeOption(&args, "--port", &port_text, &missing) &&
      (!cli::ParseInt(port_text, &port) || port < 0 || port > 65535))
    return cli::BadUsage(context,
                         "--port takes 0 to 65535 (0: any free port), not \"" + port_text + "\"");
  if (!missing) listen = cli::TakeOption(&args, "--listen", &address, &missing);
  if (missing || !args.empty()) return cli::BadUsage(context, kUsage);
  if (listen && !NumericAddress(address))
    return cli::BadUsage(context,
                         "--listen takes an address of this machine (192.0.2.7, ::1), "
                         "not \"" +
                             address + "\"");
  if (context.shell) return cli::Failed(context, "serve runs on its own, not in the shell");

  std::string why;
  const cli::HttpServerCalls* calls = ServerCalls(&why);
  if (calls == nullptr) return cli::Failed(context, "cannot load the console's server: " + why);

  cli::Events events;
  cli::Console* console = nullptr;
  int bound = 0;
  cli::HttpServer* server = calls->open(
      address, port, cli::kMaxRequestBody,
      [&console](const cli::HttpRequest& request) { return console->Handle(request); }, &bound,
      &why);
  if (server == nullptr) return cli::Failed(context, why);
  cli::Guard guard(address, bound);
  if (!guard.ok()) {
    calls->close(server);
    return cli::Failed(context, "cannot draw a random token");
  }
  cli::Console pages(&guard, &events, context.at);
  console = &pages;
  if (!events.Start([](int section, int item) { return cli::IsSecretItem(section, item); })) {
    calls->close(server);
    return cli::Failed(context, "cannot listen to the store's changes");
  }

  // Ctrl-C ends the console cleanly from the moment its link is out.
  g_stop = 0;
  struct sigaction action = {};
  action.sa_handler = OnStop;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  if (!Loopback(address))
    std::fprintf(context.err,
                 "phonesetting: warning: the console listens on %s: anyone who can reach this "
                 "machine there and gets the link can change every setting, over plain HTTP\n",
                 address.c_str());
  std::fprintf(context.out, "%s\n", guard.Link().c_str());
  std::fflush(context.out);
  std::fprintf(context.err, "open the link above once (it signs in this browser); Ctrl-C ends\n");

  std::atomic<bool> served{false};
  std::thread ticker([&] {
    int ticks = 0;
    while (!served.load()) {
      if (g_stop != 0) {
        calls->stop(server);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      if (++ticks % 5 == 0) pages.Tick();  // an apply past its deadline goes back at once
    }
  });
  const bool ok = calls->run(server);
  served = true;
  ticker.join();
  events.Stop();
  calls->close(server);
  if (!ok && g_stop == 0) return cli::Failed(context, "the console's server stopped");
  return cli::kDone;
}
const cli::VerbInfo kServeVerb = {
    "Serves the settings as pages in a browser until interrupted: a form per record, the\n"
    "lists, pending changes with save, revert and apply with confirm, raw sections, describe,\n"
    "each relay's week, card checks and downloads, with every store change shown live.\n"
    "Prints one link with a one-time token: the first request with it signs the browser in\n"
    "(a session cookie); every other request needs that cookie. Listens on 127.0.0.1 (any\n"
    "free port unless --port) unless --listen names another address of this machine, which\n"
    "it warns about: the link is then the only guard, over plain HTTP.\n",
    "serve\nserve --port 8080\n",
    {},
    {}};
PS_CLI_VERB("serve", "[--port N] [--listen ADDRESS]",
            "the settings in a browser: a local console on 127.0.0.1", RunServe, kServeVerb);

}  // namespace
