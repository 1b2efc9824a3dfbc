// Failure reasons of the transfer calls, read from the host's kept error lines.
#include "tools/phonesetting/output/Reasons.h"

#include "host/runtime.h"

namespace cli {

std::string TransferFailure(long since, const std::string& call) {
  std::string line;
  if (!phonehost::ErrorLineSince(since, call + ": ", &line)) return "";
  // "<call>: <url>: <reason>"; a URL holds no ": ".
  line.erase(0, call.size() + 2);
  const size_t after_url = line.find(": ");
  return after_url == std::string::npos ? line : line.substr(after_url + 2);
}

std::string Because(const std::string& reason) { return reason.empty() ? "" : ": " + reason; }

}  // namespace cli
