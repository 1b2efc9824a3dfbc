// The host's runtime API (the service behind platform/runtime.h): log level and destination,
// and the fixed clock and uptime tests run against.
#ifndef HOST_RUNTIME_H
#define HOST_RUNTIME_H

#include <functional>
#include <string>

namespace phonehost {

enum class LogLevel { Error = 0, Info = 1, Debug = 2, None = 3 };
// Lines at `level` and more severe reach stderr (or the sink).
void SetLogLevel(LogLevel level);
// The level in force: PHONESETTING_LOG's until SetLogLevel changes it.
LogLevel GetLogLevel();
// Replaces stderr as the destination of log lines; an empty function restores stderr.
void SetLogSink(std::function<void(LogLevel, const std::string&)> sink);

// The latest error lines are kept whatever the level lets through, so that a tool can say why
// a call that ran on another thread failed. ErrorLinesLogged counts them so far; ErrorLineSince
// finds the first one after the first `since` that starts with `prefix` (false when none, or
// when it is no longer kept).
long ErrorLinesLogged();
bool ErrorLineSince(long since, const std::string& prefix, std::string* line);

// Fixes the local time that rl_get_parsedtime reports ("YYYY-MM-DD HH:MM[:SS]").
// Returns -1 for a malformed text.
int SetFixedTime(const std::string& local_time);
void ClearFixedTime();
// Fixes the uptime that rl_get_uptime_seconds reports; a negative value follows the clock.
void SetUptime(int seconds);

}  // namespace phonehost

#endif
