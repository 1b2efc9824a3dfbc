// The host's transfer API (the service behind platform/transfer.h): how far a running download
// has come, for tools that show progress.
#ifndef HOST_TRANSFER_H
#define HOST_TRANSFER_H

#include <string>

namespace phonehost {

// Bytes that the rfo_download_to_file call now writing `path` in this process has received
// (0 right after a restart of the body); -1 when no such call is running.
long long TransferBytesArrived(const std::string& path);
// The body's length as the server of that call declared it (Content-Length); -1 when it
// declared none, has not answered yet, or no such call is running.
long long TransferBytesExpected(const std::string& path);

}  // namespace phonehost

#endif
