// Log lines: level filter from PHONESETTING_LOG, stderr or a sink, one journal entry per line.
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <deque>
#include <memory>
#include <mutex>
#include <string>

#include "host/journal.h"
#include "host/phonehost.h"
#include "host/runtime/internal.h"
#include "platform/runtime.h"

namespace phonehost {
namespace {

// Longer lines are cut: the device's log has no use for unbounded text.
constexpr size_t kMaxLine = 2048;

using Sink = std::function<void(LogLevel, const std::string&)>;

std::atomic<int> g_level{static_cast<int>(LogLevel::Error)};
std::once_flag g_level_once;
std::mutex g_sink_mutex;
// Null: stderr. Never destroyed, so that lines logged from other statics' destructors work.
std::shared_ptr<const Sink>& SinkSlot() {
  static auto* sink = new std::shared_ptr<const Sink>();
  return *sink;
}

LogLevel LevelFromEnvironment() {
  const char* text = getenv("PHONESETTING_LOG");
  if (text == nullptr) return LogLevel::Error;
  if (strcmp(text, "info") == 0) return LogLevel::Info;
  if (strcmp(text, "debug") == 0) return LogLevel::Debug;
  if (strcmp(text, "none") == 0) return LogLevel::None;
  return LogLevel::Error;
}

// Set once the environment has been read: every log call tests it, and call_once alone
// costs a thread-local lookup per call in a shared library.
std::atomic<bool> g_level_read{false};

LogLevel CurrentLevel() {
  if (!g_level_read.load(std::memory_order_acquire)) {
    std::call_once(g_level_once, [] { g_level = static_cast<int>(LevelFromEnvironment()); });
    g_level_read.store(true, std::memory_order_release);
  }
  return static_cast<LogLevel>(g_level.load(std::memory_order_relaxed));
}

const char* LevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Error: return "err";
    case LogLevel::Info: return "info";
    case LogLevel::Debug: return "debug";
    case LogLevel::None: break;
  }
  return "none";
}

void WriteToStderr(LogLevel level, const char* text, size_t length) {
  // One write per line so that lines of concurrent threads do not interleave.
  std::string line = LevelName(level);
  line += ": ";
  line.append(text, length);
  if (length == 0 || text[length - 1] != '\n') line += '\n';
  size_t done = 0;
  while (done < line.size()) {
    ssize_t n = write(STDERR_FILENO, line.data() + done, line.size() - done);
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
}

// The latest error lines, numbered from 1 in the order they were logged.
constexpr size_t kKeptErrorLines = 32;
std::mutex g_kept_mutex;
long g_errors_logged = 0;
std::deque<std::string>& KeptErrors() {
  static auto* kept = new std::deque<std::string>();
  return *kept;
}

void KeepError(const char* text, size_t length) {
  std::lock_guard<std::mutex> lock(g_kept_mutex);
  KeptErrors().emplace_back(text, length);
  if (KeptErrors().size() > kKeptErrorLines) KeptErrors().pop_front();
  ++g_errors_logged;
}

void LogV(LogLevel level, const char* call, const char* format, va_list args) {
  const LogLevel threshold = CurrentLevel();
  const bool shown = threshold != LogLevel::None && level <= threshold;
  const bool journal = JournalOn();
  const bool kept = level == LogLevel::Error;
  if (!shown && !journal && !kept) return;

  char buffer[kMaxLine];
  size_t length = 0;
  if (format != nullptr) {
    int n = vsnprintf(buffer, sizeof buffer, format, args);
    if (n < 0) {
      buffer[0] = '\0';
    } else {
      length = static_cast<size_t>(n) < sizeof buffer ? static_cast<size_t>(n)
                                                       : sizeof buffer - 1;
    }
  } else {
    buffer[0] = '\0';
  }

  if (journal) JournalRecord(call, {std::string(buffer, length)});
  if (kept) KeepError(buffer, length);
  if (!shown) return;

  std::shared_ptr<const Sink> sink;
  {
    std::lock_guard<std::mutex> lock(g_sink_mutex);
    sink = SinkSlot();
  }
  if (sink) {
    (*sink)(level, std::string(buffer, length));
  } else {
    WriteToStderr(level, buffer, length);
  }
}

}  // namespace

void SetLogLevel(LogLevel level) {
  CurrentLevel();  // the environment is read once; a later first use must not undo this
  g_level = static_cast<int>(level);
}

LogLevel GetLogLevel() { return CurrentLevel(); }

void SetLogSink(std::function<void(LogLevel, const std::string&)> sink) {
  std::shared_ptr<const Sink> next;
  if (sink) next = std::make_shared<const Sink>(std::move(sink));
  std::lock_guard<std::mutex> lock(g_sink_mutex);
  SinkSlot() = std::move(next);
}

long ErrorLinesLogged() {
  std::lock_guard<std::mutex> lock(g_kept_mutex);
  return g_errors_logged;
}

bool ErrorLineSince(long since, const std::string& prefix, std::string* line) {
  std::lock_guard<std::mutex> lock(g_kept_mutex);
  const std::deque<std::string>& kept = KeptErrors();
  const long first_kept = g_errors_logged - static_cast<long>(kept.size());
  for (long number = std::max(since, first_kept); number < g_errors_logged; ++number) {
    const std::string& text = kept[static_cast<size_t>(number - first_kept)];
    if (text.compare(0, prefix.size(), prefix) != 0) continue;
    *line = text;
    return true;
  }
  return false;
}

void HostLogError(const char* format, ...) {
  va_list args;
  va_start(args, format);
  LogV(LogLevel::Error, "host_log_err", format, args);
  va_end(args);
}

void ResetLogging() {
  CurrentLevel();
  g_level = static_cast<int>(LevelFromEnvironment());
  SetLogSink(nullptr);
}

}  // namespace phonehost

extern "C" {

void rl_log_err(const char* format, ...) {
  va_list args;
  va_start(args, format);
  phonehost::LogV(phonehost::LogLevel::Error, "rl_log_err", format, args);
  va_end(args);
}

void rl_log_info(const char* format, ...) {
  va_list args;
  va_start(args, format);
  phonehost::LogV(phonehost::LogLevel::Info, "rl_log_info", format, args);
  va_end(args);
}

void rl_log_debug(const char* format, ...) {
  va_list args;
  va_start(args, format);
  phonehost::LogV(phonehost::LogLevel::Debug, "rl_log_debug", format, args);
  va_end(args);
}

}  // extern "C"
