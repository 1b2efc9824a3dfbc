// rfo_download_to_memory: the body into a per-thread buffer that the caller reads, never frees.
#include <stdint.h>

#include <string>

#include "host/journal.h"
#include "host/runtime/internal.h"
#include "host/transfer/curl_session.h"
#include "platform/runtime.h"
#include "platform/transfer.h"

extern "C" int rfo_download_to_memory(const char* url, RFO_MEMORY_T* result,
                                      RFO_OPTIONS_T options, int max_size) {
  if (phonehost::JournalOn())
    phonehost::JournalRecord("rfo_download_to_memory",
                             {url != nullptr ? url : "", std::to_string(options.timeout_ms),
                              std::to_string(options.retries), std::to_string(max_size)});
  if (result == nullptr) return -1;
  result->data = nullptr;
  result->length = 0;
  if (url == nullptr || !phonehost::transfer::IsHttpUrl(url)) return -1;
  // The length is an int32: without a limit of the caller's, the largest int32 is one.
  const int limit = max_size > 0 ? max_size : INT32_MAX;

  // Kept until this thread's next call, as the interface promises.
  static thread_local std::string body;
  body.clear();
  bool too_large = false;
  auto sink = [&](const char* data, size_t size) {
    if (body.size() + size > static_cast<size_t>(limit)) {
      too_large = true;
      return false;
    }
    body.append(data, size);
    return true;
  };
  phonehost::transfer::Outcome outcome =
      phonehost::transfer::Fetch(url, options, limit, sink, [&] { body.clear(); });
  if (too_large || outcome.code == CURLE_FILESIZE_EXCEEDED) {
    phonehost::HostLogError("rfo_download_to_memory: %s: larger than %d bytes",
                            phonehost::transfer::LoggableUrl(url).c_str(), limit);
    return -1;
  }
  if (!outcome.ok()) {
    phonehost::HostLogError("rfo_download_to_memory: %s: %s",
                            phonehost::transfer::LoggableUrl(url).c_str(),
                            outcome.Reason().c_str());
    return -1;
  }
  result->data = &body[0];
  result->length = static_cast<int32_t>(body.size());
  return 0;
}
