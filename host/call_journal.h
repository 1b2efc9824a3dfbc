// The call journal: every platform call the library makes, in order, for tests to read.
// (host/journal.h is its recording side, used by the services.)
#ifndef HOST_CALL_JOURNAL_H
#define HOST_CALL_JOURNAL_H

#include <string>
#include <vector>

namespace phonehost {

struct JournalEntry {
  std::string call;               // e.g. "cfg_set_int", "rl_log_err"
  std::vector<std::string> args;  // as passed; a log line has its formatted text here
  std::string Text() const;       // "cfg_set_int(0, 1, 5)"
};
// Off unless a test turns it on; turning it on or off clears it.
void EnableJournal(bool on);
std::vector<JournalEntry> Journal();
void ClearJournal();

}  // namespace phonehost

#endif
