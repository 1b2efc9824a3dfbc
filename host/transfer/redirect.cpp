// rfo_get_redirect_url: asks a provisioning redirect service and keeps its answer in (16, 128).
#include <string>

#include "host/journal.h"
#include "host/runtime/internal.h"
#include "host/transfer/curl_session.h"
#include "platform/runtime.h"
#include "platform/store.h"
#include "platform/transfer.h"

namespace {

constexpr int kSection = 16;
constexpr int kAnswerItem = 128;
// The answer is one URL; anything longer is no answer.
constexpr size_t kMaxAnswer = 4096;

}  // namespace

extern "C" int rfo_get_redirect_url(const char* url) {
  if (phonehost::JournalOn())
    phonehost::JournalRecord("rfo_get_redirect_url", {url != nullptr ? url : ""});
  if (url == nullptr || !phonehost::transfer::IsHttpUrl(url)) return -1;

  std::string answer;
  // The size is checked before the append, so the answer never grows past kMaxAnswer: with 4000
  // bytes held, a chunk of 96 still fits, while one of 97 is refused whole.
  auto sink = [&](const char* data, size_t size) {
    if (answer.size() + size > kMaxAnswer) return false;
    answer.append(data, size);
    return true;
  };
  const RFO_OPTIONS_T options = {10000, 3};
  // The last lambda empties the answer, or bytes kept from an earlier attempt would stay in front
  // of those of the next.
  phonehost::transfer::Outcome outcome = phonehost::transfer::Fetch(
      url, options, static_cast<long long>(kMaxAnswer), sink, [&] { answer.clear(); });
  // Tested ahead of ok(), so that a 401 gets its own return value and no log line; the stored item
  // stays as it was.
  if (outcome.http_status == 401) return 4;
  if (!outcome.ok()) {
    phonehost::HostLogError("rfo_get_redirect_url: %s: %s",
                            phonehost::transfer::LoggableUrl(url).c_str(),
                            outcome.Reason().c_str());
    return -1;
  }
  cfg_set_string(kSection, kAnswerItem, answer.c_str());
  return 0;
}
