// One readable line per bus message, as `phonesetting watch` shows it.
#include <string>

#include "host/phonehost.h"

namespace phonehost {
namespace {

// An empty result means there is nothing to explain, and FormatBusMessage then leaves out the
// parentheses. Message numbers are interpreted for broadcasts only; the same number sent to a
// target gets no meaning.
std::string Meaning(const BusMessage& message) {
  if (!message.broadcast) return "";
  switch (message.message) {
    case 1:
      return "configuration changed, section " + std::to_string(message.param1);
    case 2:
      if (message.param1 == 0) return "status changed, network";
      if (message.param1 == 3) return "status changed, SNTP";
      return "status changed, kind " + std::to_string(message.param1);
    default:
      return "";
  }
}

}  // namespace

// For example, a broadcast of message 1 with param1 17, param2 0 and length 0 gives "broadcast
// message=1 param1=17 param2=0 (configuration changed, section 17)".
std::string FormatBusMessage(const BusMessage& message) {
  std::string line = message.broadcast ? "broadcast" : "send target=" + std::to_string(message.target);
  line += " message=" + std::to_string(message.message);
  line += " param1=" + std::to_string(message.param1);
  line += " param2=" + std::to_string(message.param2);
  if (message.length != 0) line += " length=" + std::to_string(message.length);
  const std::string meaning = Meaning(message);
  if (!meaning.empty()) line += " (" + meaning + ")";
  return line;
}

}  // namespace phonehost
