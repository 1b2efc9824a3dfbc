// The live feed: one listener on the change bus, a bounded queue of numbered events.
#include "tools/phonesetting/serve/Events.h"

#include <chrono>

#include "host/phonehost.h"
#include "tools/phonesetting/output/ChangeJson.h"
#include "tools/phonesetting/output/Json.h"
#include "tools/phonesetting/output/Secrets.h"

namespace cli {

namespace {

// Events kept for readers that lag; one more than this pushes out the oldest.
constexpr size_t kKeptEvents = 512;
constexpr int kMostReaders = 8;  // of the server's sixteen threads, the rest serve pages

// `change` is a copy, masked before either use of it: both the separate fields and the "text" line
// are made from the masked value. An empty value stays empty, yet is still flagged as masked.
std::string ChangeJson(phonehost::StoreChange change, bool secret) {
  if (secret && !change.value.empty()) change.value = MaskSecret(change.value);
  JsonObject json;
  AddChangeFields(change, &json);
  json.Text("text", phonehost::FormatStoreChange(change));
  if (secret) json.Bool("masked", true);
  return json.Str();
}

}  // namespace

// `secret_` is set before the thread starts, so the listener reads it without the lock. Call Stop
// before starting again: assigning over a joinable std::thread ends the program.
bool Events::Start(std::function<bool(int section, int item)> secret) {
  stopping_ = false;
  state_ = kStarting;
  secret_ = std::move(secret);
  listener_ = std::thread([this] {
    // The bus asks whether to go on first once it listens: from then no change is missed.
    auto listening = [this] {
      std::lock_guard<std::mutex> lock(mutex_);
      // Only the first call moves the state; later ones just report whether to go on.
      if (state_ == kStarting) state_ = kListening;
      changed_.notify_all();
      return !stopping_.load();
    };
    phonehost::WatchBus(
        [this](const phonehost::BusMessage& message) {
          Post("bus", "{\"text\":" + JsonString(phonehost::FormatBusMessage(message)) + "}");
        },
        [this](const phonehost::StoreChange& change) {
          const bool secret = change.kind == phonehost::StoreChange::Kind::kSet && secret_ &&
                              secret_(change.section, change.item);
          Post("change", ChangeJson(change, secret));
        },
        listening);
    std::lock_guard<std::mutex> lock(mutex_);
    // Reached whenever WatchBus returns. If it never got to listen, this wakes Start, which then
    // answers false without waiting out its five seconds.
    state_ = kEnded;
    changed_.notify_all();
  });
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait_for(lock, std::chrono::seconds(5), [this] { return state_ != kStarting; });
  return state_ == kListening;
}

void Events::Stop() {
  stopping_ = true;
  changed_.notify_all();
  // The destructor calls Stop too, so a second call must find nothing to join.
  if (listener_.joinable()) listener_.join();
}

void Events::Post(const std::string& name, const std::string& json) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Numbered and queued under one lock, so the queue stays in number order, which Next relies on.
  const uint64_t number = next_++;
  kept_.emplace_back(
      number, "id: " + std::to_string(number) + "\nevent: " + name + "\ndata: " + json + "\n\n");
  if (kept_.size() > kKeptEvents) kept_.pop_front();
  changed_.notify_all();
}

uint64_t Events::Latest() {
  std::lock_guard<std::mutex> lock(mutex_);
  // 0 before the first event; a reader that starts from this number gets only later ones.
  return next_ - 1;
}

std::string Events::Next(uint64_t* seen, int wait_ms) {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait_for(lock, std::chrono::milliseconds(wait_ms),
                    [&] { return stopping_.load() || next_ - 1 > *seen; });
  std::string out;
  // With `*seen` 10 and the oldest kept 11, nothing is lost; with the oldest 15, events 11 to 14
  // are gone and the gap is told first.
  if (!kept_.empty() && kept_.front().first > *seen + 1) out = "event: gap\ndata: {}\n\n";
  for (const auto& event : kept_) {
    if (event.first <= *seen) continue;
    out += event.second;
    *seen = event.first;
  }
  return out;
}

bool Events::AddReader() {
  std::lock_guard<std::mutex> lock(mutex_);
  // A refused reader was not counted, so RemoveReader belongs only to an AddReader that returned
  // true.
  if (readers_ >= kMostReaders) return false;
  ++readers_;
  return true;
}

void Events::RemoveReader() {
  std::lock_guard<std::mutex> lock(mutex_);
  --readers_;
}

}  // namespace cli
