// watch: prints the bus messages and the store changes of every process sharing the store
// until interrupted. Values are printed as stored: only this user's processes can reach the
// watcher's private socket, and they can read the store anyway.
#include <csignal>

#include "host/phonehost.h"
#include "tools/phonesetting/command/Command.h"
#include "tools/phonesetting/output/Json.h"

#include <string>

namespace {

// The signal handler receives no context, so the flag has to be global. volatile sig_atomic_t is a
// type a handler may write while the interrupted code reads it.
volatile std::sig_atomic_t g_interrupted = 0;
// Only sets the flag, since very little else is allowed inside a signal handler. The last callback
// given to WatchBus reads it and ends the watch.
void OnInterrupt(int) { g_interrupted = 1; }

// Every listed kind returns from the switch; the empty text covers a value outside the
// enumeration. There is no default label, so a compiler can warn when a new kind is added without
// a name.
const char* ChangeName(phonehost::StoreChange::Kind kind) {
  switch (kind) {
    case phonehost::StoreChange::Kind::kSet: return "set";
    case phonehost::StoreChange::Kind::kRemoved: return "removed";
    case phonehost::StoreChange::Kind::kSaved: return "saved";
    case phonehost::StoreChange::Kind::kPowerCycle: return "power cycle";
    case phonehost::StoreChange::Kind::kFactoryReset: return "factory reset";
  }
  return "";
}

// One object a line: the stream form, each line a document of its own. Fields that do not
// apply to the kind of change are left out.
std::string ChangeJson(const phonehost::StoreChange& change) {
  using Kind = phonehost::StoreChange::Kind;
  cli::JsonObject line;
  line.Text("change", ChangeName(change.kind));
  // A power cycle or a factory reset concerns the whole store and carries neither section nor
  // item. A save of section 51 gives the change "saved" and section 51, with no item.
  if (change.kind == Kind::kSet || change.kind == Kind::kRemoved || change.kind == Kind::kSaved)
    line.Int("section", change.section);
  if (change.kind == Kind::kSet || change.kind == Kind::kRemoved) line.Int("item", change.item);
  if (change.kind == Kind::kSet) {
    line.Text("value", change.value);
    // The key appears only when the value was cut, so a reader should take its absence as false.
    if (change.truncated) line.Bool("truncated", true);
  }
  return line.Str();
}

int RunWatch(cli::Context& context, const cli::Args& args) {
  if (!args.empty()) return cli::BadUsage(context, "watch takes no arguments");
  // A shell session can run this verb more than once in one process. A flag left at 1 by the last
  // Ctrl-C would end the new watch at once.
  g_interrupted = 0;
  // Zeroing the structure leaves SA_RESTART unset, so a blocking wait that the signal breaks into
  // can return early and not simply resume.
  struct sigaction action = {};
  action.sa_handler = OnInterrupt;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  std::fprintf(context.err, "watching the bus and the store; Ctrl-C ends\n");
  // WatchBus gets three callbacks: one for bus messages, one for store changes, and one that
  // answers whether to go on. Control stays in it until the watch ends.
  int result = phonehost::WatchBus(
      [&context](const phonehost::BusMessage& message) {
        if (context.json) {
          // The object is written by hand. Only the text needs JsonString for quoting and
          // escaping; the other fields are numbers or a bare true or false.
          std::fprintf(context.out,
                       "{\"broadcast\":%s,\"target\":%u,\"message\":%u,\"param1\":%u,"
                       "\"param2\":%u,\"length\":%d,\"text\":%s}\n",
                       message.broadcast ? "true" : "false", message.target, message.message,
                       message.param1, message.param2, message.length,
                       cli::JsonString(phonehost::FormatBusMessage(message)).c_str());
        } else {
          std::fprintf(context.out, "%s\n", phonehost::FormatBusMessage(message).c_str());
        }
        // Output to a pipe or a file is normally held back in blocks. Flushing after each line
        // lets a reader see a message when it happens.
        std::fflush(context.out);
      },
      [&context](const phonehost::StoreChange& change) {
        const std::string line =
            context.json ? ChangeJson(change) : phonehost::FormatStoreChange(change);
        std::fprintf(context.out, "%s\n", line.c_str());
        std::fflush(context.out);
      },
      [] { return g_interrupted == 0; });
  if (result != 0) return cli::Failed(context, "cannot listen to the bus");
  return cli::kDone;
}
const cli::VerbInfo kWatchVerb = {
    "Prints every change of the store made by any process of this user until Ctrl-C:\n"
    "\"set SECTION ITEM VALUE\" (live, not yet saved), \"removed SECTION ITEM\", \"saved SECTION\",\n"
    "\"power cycle\", \"factory reset\", and the library's change and status broadcasts as\n"
    "\"broadcast ...\" and \"send ...\". Values are shown as stored, secrets too: only this\n"
    "user's processes reach the watcher. With --json, one JSON object a line.\n",
    "watch\n",
    {{"", 1, ::cli::JsonForm::kStream, false}},
    {}};
PS_CLI_VERB("watch", "", "print store changes and broadcasts from any process",
            RunWatch, kWatchVerb);

}  // namespace
