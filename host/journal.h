// The call journal's recording side, used by every platform service.
#ifndef HOST_JOURNAL_H
#define HOST_JOURNAL_H

#include <string>
#include <vector>

namespace phonehost {

bool JournalOn();
// Appends one entry; cheap when the journal is off (check JournalOn() first to skip
// formatting the arguments).
void JournalRecord(const char* call, std::vector<std::string> args);

}  // namespace phonehost

#endif
