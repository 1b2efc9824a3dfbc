// The call journal: every platform call in order, for tests to assert on.
#include "host/journal.h"

#include <atomic>
#include <mutex>

#include "host/phonehost.h"

namespace phonehost {
namespace {

// Keeps a log in memory of platform calls and their arguments, which tests switch on, read back
// and clear. An atomic flag gates recording, while one mutex guards the entries, so callers on
// several threads append whole entries one after another.
std::atomic<bool> g_on{false};
std::mutex g_mutex;
std::vector<JournalEntry>& Entries() {
  // Allocated once and never freed, so a call recorded while the process exits still finds the
  // vector. Callers hold g_mutex.
  static auto* entries = new std::vector<JournalEntry>();
  return *entries;
}

}  // namespace

bool JournalOn() { return g_on.load(std::memory_order_relaxed); }

void JournalRecord(const char* call, std::vector<std::string> args) {
  if (!JournalOn()) return;
  std::lock_guard<std::mutex> lock(g_mutex);
  Entries().push_back(JournalEntry{call, std::move(args)});
}

void EnableJournal(bool on) {
  std::lock_guard<std::mutex> lock(g_mutex);
  // Cleared on switching either way: read Journal() before turning it off.
  Entries().clear();
  g_on = on;
}

std::vector<JournalEntry> Journal() {
  std::lock_guard<std::mutex> lock(g_mutex);
  return Entries();
}

void ClearJournal() {
  std::lock_guard<std::mutex> lock(g_mutex);
  Entries().clear();
}

std::string JournalEntry::Text() const {
  // Call "f" with arguments "a" and "b" gives "f(a, b)"; with none, "f()".
  std::string text = call + "(";
  for (size_t i = 0; i < args.size(); ++i) {
    if (i) text += ", ";
    text += args[i];
  }
  return text + ")";
}

}  // namespace phonehost
