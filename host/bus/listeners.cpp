// In-process listeners and the two bus calls of the platform interface.
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "host/bus/internal.h"
#include "host/journal.h"
#include "host/phonehost.h"
#include "platform/bus.h"

namespace phonehost {
namespace {

using Listener = std::function<void(const BusMessage&)>;

std::mutex g_mutex;
int g_next_handle = 1;
std::map<int, std::shared_ptr<const Listener>>& Listeners() {
  // Never destroyed: a broadcast from another static's destructor must still find it.
  static auto* listeners = new std::map<int, std::shared_ptr<const Listener>>();
  return *listeners;
}

}  // namespace

int AddListener(std::function<void(const BusMessage&)> listener) {
  if (!listener) return -1;
  auto shared = std::make_shared<const Listener>(std::move(listener));
  std::lock_guard<std::mutex> lock(g_mutex);
  const int handle = g_next_handle++;
  Listeners()[handle] = std::move(shared);
  return handle;
}

void RemoveListener(int handle) {
  std::lock_guard<std::mutex> lock(g_mutex);
  Listeners().erase(handle);
}

namespace bus {

void RemoveAllListeners() {
  std::lock_guard<std::mutex> lock(g_mutex);
  Listeners().clear();
}

void DeliverLocally(const BusMessage& message) {
  // Called outside the lock so that a listener may add or remove listeners.
  std::vector<std::shared_ptr<const Listener>> snapshot;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    for (const auto& entry : Listeners()) snapshot.push_back(entry.second);
  }
  for (const auto& listener : snapshot) (*listener)(message);
}

}  // namespace bus
}  // namespace phonehost

namespace {

void Publish(const phonehost::BusMessage& message) {
  phonehost::bus::DeliverLocally(message);
  phonehost::bus::SendToWatchers(message);
}

}  // namespace

extern "C" {

// The data pointer is not carried: every message of the library has none (length 0).
int ipc_broadcast(unsigned int message, unsigned int param1, unsigned int param2, void* data,
                  int length) {
  (void)data;
  if (phonehost::JournalOn())
    phonehost::JournalRecord("ipc_broadcast",
                             {std::to_string(message), std::to_string(param1),
                              std::to_string(param2), std::to_string(length)});
  Publish(phonehost::BusMessage{true, 0, message, param1, param2, length});
  return 0;
}

int ipc_send(unsigned int target, unsigned int message, unsigned int param1,
             unsigned int param2, void* data, int length) {
  (void)data;
  if (phonehost::JournalOn())
    phonehost::JournalRecord("ipc_send",
                             {std::to_string(target), std::to_string(message),
                              std::to_string(param1), std::to_string(param2),
                              std::to_string(length)});
  Publish(phonehost::BusMessage{false, target, message, param1, param2, length});
  return 0;
}

}  // extern "C"
