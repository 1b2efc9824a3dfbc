// watch: prints the bus messages of every process sharing the store until interrupted.
#include <csignal>

#include "host/phonehost.h"
#include "tools/phonesetting/Command.h"
#include "tools/phonesetting/Json.h"

#include <string>

namespace {

volatile std::sig_atomic_t g_interrupted = 0;
void OnInterrupt(int) { g_interrupted = 1; }

int RunWatch(cli::Context& context, const cli::Args& args) {
  if (!args.empty()) return cli::BadUsage(context, "watch takes no arguments");
  g_interrupted = 0;
  struct sigaction action = {};
  action.sa_handler = OnInterrupt;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  std::fprintf(context.err, "watching the bus; Ctrl-C ends\n");
  int result = phonehost::WatchBus(
      [&context](const phonehost::BusMessage& message) {
        if (context.json) {
          // One object a line: the stream form, each line a document of its own.
          std::fprintf(context.out,
                       "{\"broadcast\":%s,\"target\":%u,\"message\":%u,\"param1\":%u,"
                       "\"param2\":%u,\"length\":%d,\"text\":%s}\n",
                       message.broadcast ? "true" : "false", message.target, message.message,
                       message.param1, message.param2, message.length,
                       cli::JsonString(phonehost::FormatBusMessage(message)).c_str());
        } else {
          std::fprintf(context.out, "%s\n", phonehost::FormatBusMessage(message).c_str());
        }
        std::fflush(context.out);
      },
      [] { return g_interrupted == 0; });
  if (result != 0) return cli::Failed(context, "cannot listen to the bus");
  return cli::kDone;
}
PS_CLI_COMMAND("watch", "", "print change and status broadcasts from any process", RunWatch);

}  // namespace
