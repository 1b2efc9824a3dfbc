// rfo_download_to_file: the body goes to a temporary file beside the target, which takes the
// target's name only once the whole body has arrived within the size limit.
#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <mutex>
#include <string>

#include "host/journal.h"
#include "host/transfer.h"
#include "host/runtime/internal.h"
#include "host/transfer/curl_session.h"
#include "platform/runtime.h"
#include "platform/transfer.h"

namespace {

using phonehost::transfer::LoggableUrl;

// "dir/.name.XXXXXX" beside `path`, so that the final rename stays on one file system.
std::string TemporaryPattern(const std::string& path) {
  size_t slash = path.rfind('/');
  std::string dir = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  return dir + "." + name + ".XXXXXX";
}

// Bytes received by the transfers running in this process, by target path.
std::mutex g_progress_mutex;
std::map<std::string, long long>& Progress() {
  static auto* progress = new std::map<std::string, long long>();
  return *progress;
}

// Publishes one transfer's count while it runs.
class ProgressEntry {
 public:
  explicit ProgressEntry(std::string path) : path_(std::move(path)) { Set(0); }
  ~ProgressEntry() {
    std::lock_guard<std::mutex> lock(g_progress_mutex);
    Progress().erase(path_);
  }
  ProgressEntry(const ProgressEntry&) = delete;
  ProgressEntry& operator=(const ProgressEntry&) = delete;
  void Set(long long bytes) {
    std::lock_guard<std::mutex> lock(g_progress_mutex);
    Progress()[path_] = bytes;
  }

 private:
  std::string path_;
};

bool WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    ssize_t written = write(fd, data, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += written;
    size -= static_cast<size_t>(written);
  }
  return true;
}

int Fail(const char* url, const std::string& reason) {
  phonehost::HostLogError("rfo_download_to_file: %s: %s", LoggableUrl(url).c_str(), reason.c_str());
  return -1;
}

}  // namespace

extern "C" int rfo_download_to_file(const char* url, const char* path, RFO_OPTIONS_T options,
                                    int max_size) {
  if (phonehost::JournalOn())
    phonehost::JournalRecord("rfo_download_to_file",
                             {url != nullptr ? url : "", path != nullptr ? path : "",
                              std::to_string(options.timeout_ms), std::to_string(options.retries),
                              std::to_string(max_size)});
  if (url == nullptr || path == nullptr || path[0] == '\0') return -1;
  if (!phonehost::transfer::IsHttpUrl(url)) return Fail(url, "not an http or https URL");

  std::string temporary = TemporaryPattern(path);
  int fd = mkostemp(&temporary[0], O_CLOEXEC);
  if (fd < 0) return Fail(url, std::string("cannot create a file beside ") + path);
  fchmod(fd, 0644);

  long long received = 0;
  ProgressEntry progress(path);
  bool too_large = false;
  bool write_failed = false;
  auto sink = [&](const char* data, size_t size) {
    if (max_size > 0 && received + static_cast<long long>(size) > max_size) {
      too_large = true;
      return false;
    }
    if (!WriteAll(fd, data, size)) {
      write_failed = true;
      return false;
    }
    received += static_cast<long long>(size);
    progress.Set(received);
    return true;
  };
  auto restart = [&] {
    received = 0;
    progress.Set(0);
    if (ftruncate(fd, 0) != 0 || lseek(fd, 0, SEEK_SET) != 0) write_failed = true;
  };
  phonehost::transfer::Outcome outcome =
      phonehost::transfer::Fetch(url, options, max_size, sink, restart);

  bool closed = close(fd) == 0;
  std::string reason;
  if (too_large || outcome.code == CURLE_FILESIZE_EXCEEDED)
    reason = "larger than " + std::to_string(max_size) + " bytes";
  else if (write_failed || !closed)
    reason = std::string("cannot write beside ") + path;
  else if (!outcome.ok())
    reason = outcome.Reason();
  // rename replaces whatever sits at the target, a planted symlink included, without following it.
  else if (rename(temporary.c_str(), path) != 0)
    reason = std::string("cannot rename into ") + path;
  if (reason.empty()) return 0;
  unlink(temporary.c_str());
  return Fail(url, reason);
}

namespace phonehost {

long long TransferBytesArrived(const std::string& path) {
  std::lock_guard<std::mutex> lock(g_progress_mutex);
  const auto found = Progress().find(path);
  return found == Progress().end() ? -1 : found->second;
}

}  // namespace phonehost
