// The console's live feed: the store changes and bus messages of every process sharing the
// store (the change bus that `watch` reads), kept as numbered server-sent events that each
// open page reads from where it is.
#ifndef TOOLS_PHONESETTING_SERVE_EVENTS_H
#define TOOLS_PHONESETTING_SERVE_EVENTS_H

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

namespace cli {

class Events {
 public:
  Events() = default;
  ~Events() { Stop(); }
  // Starts listening to the bus and returns once it does; false when it cannot. The values of items
  // for which `secret(section, item)` holds are sent masked.
  bool Start(std::function<bool(int section, int item)> secret);
  void Stop();

  // Adds one event ("event: NAME" with one line of JSON data) for every reader.
  void Post(const std::string& name, const std::string& json);

  // The events after number `*seen` (moved on to the last one given), waiting up to
  // `wait_ms` for one; "" when none came. A reader that fell behind the kept events is told
  // so by a "gap" event and goes on from the oldest one kept.
  std::string Next(uint64_t* seen, int wait_ms);
  uint64_t Latest();

  // Readers at once: each holds a server thread.
  bool AddReader();
  void RemoveReader();
  bool stopping() const { return stopping_.load(); }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::pair<uint64_t, std::string>> kept_;
  uint64_t next_ = 1;
  int readers_ = 0;
  std::atomic<bool> stopping_{false};
  std::function<bool(int, int)> secret_;
  enum { kStarting, kListening, kEnded } state_ = kStarting;
  std::thread listener_;
};

}  // namespace cli

#endif
