// The test hook that fails one key or dial rule call, and the row helpers of those lists.
#include <string.h>

#include <atomic>
#include <mutex>

#include "host/keys/internal.h"
#include "host/keys/keys.h"

namespace phonehost {
namespace {

std::mutex g_hook_mutex;
std::string g_fail_call;
int g_fail_countdown = 0;
std::atomic<bool> g_reversed{false};

}  // namespace

void FailKeyCall(const std::string& call, int nth) {
  std::lock_guard<std::mutex> lock(g_hook_mutex);
  g_fail_call = nth > 0 ? call : "";
  g_fail_countdown = nth > 0 ? nth : 0;
}

void ReverseDialLists(bool on) { g_reversed = on; }

namespace keys {

bool DialListsReversed() { return g_reversed; }

bool ShouldFail(const char* call) {
  std::lock_guard<std::mutex> lock(g_hook_mutex);
  if (g_fail_countdown == 0 || g_fail_call != call) return false;
  if (--g_fail_countdown != 0) return false;
  g_fail_call.clear();
  return true;
}

std::vector<std::string> SplitTabs(const std::string& row) {
  std::vector<std::string> fields;
  size_t begin = 0;
  while (true) {
    const size_t tab = row.find('\t', begin);
    fields.push_back(row.substr(begin, tab == std::string::npos ? std::string::npos : tab - begin));
    if (tab == std::string::npos) return fields;
    begin = tab + 1;
  }
}

std::string FieldError(const char* name, const std::string& value, size_t width) {
  if (value.find_first_of(std::string("\t\n\r\0", 4)) != std::string::npos)
    return std::string("the ") + name + " text holds a tab, line break or NUL, which the store "
           "cannot keep";
  if (value.size() > width - 1)
    return std::string("the ") + name + " text is " + std::to_string(value.size()) +
           " characters; the store keeps at most " + std::to_string(width - 1);
  return "";
}

std::string FieldText(const char* field, size_t width) {
  return std::string(field, strnlen(field, width));
}

}  // namespace keys
}  // namespace phonehost
