// Store failures of this process: every failed store call is noted here, so that a caller
// whose library call cannot report it (a setter that answers 0 whatever the store did) can
// still tell that something was lost.
#ifndef HOST_STORE_FAILURES_H
#define HOST_STORE_FAILURES_H

#include <string>

namespace phonehost {
namespace store {

// Notes one failed store call; `text` becomes the latest failure.
void NoteFailure(const std::string& text);
// Failures noted so far in this process.
long FailureCount();
// The latest failure's text, "" when there was none.
std::string LatestFailure();

// Set once a caller has said it reports a failed open itself (ReportStoreOpenErrorMyself).
bool OpenFailureReportedByCaller();

}  // namespace store
}  // namespace phonehost

#endif
