// Why a remote call failed, in the words the host logged it, for the verbs' one-line messages.
#ifndef TOOLS_PHONESETTING_OUTPUT_REASONS_H
#define TOOLS_PHONESETTING_OUTPUT_REASONS_H

#include <string>

namespace cli {

// Why a transfer call ("rfo_download_to_file", ...) failed since the process had logged
// `since` error lines (phonehost::ErrorLinesLogged()), as the host said it whatever the log
// level: "HTTP status 404", "Couldn't connect to server", ...; "" when it said nothing.
std::string TransferFailure(long since, const std::string& call);
// ": REASON", or "" when there is none: the end of a message that gives its reason.
std::string Because(const std::string& reason);

}  // namespace cli

#endif
