// rfo_download_to_file: the body goes to a temporary file beside the target, which takes the
// target's name only once the whole body has arrived within the size limit. The temporary has
// no name while the body arrives (O_TMPFILE), so a transfer cut short, even by SIGKILL, leaves
// nothing behind; where the file system lacks unnamed files, it is a hidden named one.
#include <errno.h>
#include <fcntl.h>
#include <stdint.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <map>
#include <mutex>
#include <random>
#include <string>

#include "host/journal.h"
#include "host/transfer.h"
#include "host/runtime/internal.h"
#include "host/transfer/curl_session.h"
#include "platform/runtime.h"
#include "platform/transfer.h"

namespace {

using phonehost::transfer::LoggableUrl;

// Bits for a temporary's name: one seed from the system per process, then a cheap mix of a
// counter (a std::random_device per name costs a trap to the hypervisor on a virtual machine,
// as much as the rest of a small download).
uint64_t NameBits() {
  static const uint64_t seed = [] {
    std::random_device random;
    return (static_cast<uint64_t>(random()) << 32) ^ random();
  }();
  static std::atomic<uint64_t> counter{0};
  const uint64_t n = counter.fetch_add(1, std::memory_order_relaxed) + 1;
  uint64_t z = seed + 0x9e3779b97f4a7c15ull * n;
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  return z ^ (z >> 31);
}

// "dir/.name.XXXXXX", a free name beside `path` (so that the final rename stays on one file
// system), created with `create` (which answers an fd or -1 with errno); the fd, or -1.
template <class Create>
int CreateNamed(const std::string& path, std::string* temporary, Create create) {
  static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  size_t slash = path.rfind('/');
  std::string dir = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string suffix(6, 'x');
    uint64_t bits = NameBits();
    for (char& c : suffix) {
      c = kLetters[bits % (sizeof kLetters - 1)];
      bits /= sizeof kLetters - 1;
    }
    *temporary = dir + "." + name + "." + suffix;
    int fd = create(*temporary);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

std::string DirectoryOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// The body's file, with the mode the umask leaves of 0666, as any new file. Unnamed when the
// file system allows it (*temporary stays ""); else hidden beside `path`.
int CreateTemporary(const std::string& path, std::string* temporary) {
  temporary->clear();
#ifdef O_TMPFILE
  int fd = open(DirectoryOf(path).c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
  if (fd >= 0) return fd;
#endif
  return CreateNamed(path, temporary, [](const std::string& name) {
    return open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  });
}

std::string SelfPath(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

// Gives a complete unnamed body the name `path` itself when nothing has it (the usual case:
// the task manager deletes the old file first); a link never replaces what is there.
bool LinkInPlace(int fd, const char* path) {
  return linkat(AT_FDCWD, SelfPath(fd).c_str(), AT_FDCWD, path, AT_SYMLINK_FOLLOW) == 0;
}

// Gives a complete unnamed body a hidden name beside `path`, for the rename into place.
bool NameTemporary(int fd, const std::string& path, std::string* temporary) {
  const std::string self = SelfPath(fd);
  return CreateNamed(path, temporary, [&self](const std::string& name) {
           return linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0
                      ? 0
                      : -1;
         }) == 0;
}

// The rename may replace a regular file or a symbolic link (the link itself, not what it
// names); never a device, FIFO, socket or directory.
bool MayReplace(const char* path) {
  struct stat info;
  if (lstat(path, &info) != 0) return errno == ENOENT;
  return S_ISREG(info.st_mode) || S_ISLNK(info.st_mode);
}

// Bytes received by the transfers running in this process, and the length their servers
// declared (-1 none), by target path.
struct Arrival {
  long long bytes = 0;
  long long expected = -1;
};
std::mutex g_progress_mutex;
std::map<std::string, Arrival>& Progress() {
  static auto* progress = new std::map<std::string, Arrival>();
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
    Progress()[path_].bytes = bytes;
  }
  void Expect(long long length) {
    std::lock_guard<std::mutex> lock(g_progress_mutex);
    Progress()[path_].expected = length;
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

  if (!MayReplace(path)) return Fail(url, std::string(path) + " is not a regular file; not replaced");
  std::string temporary;
  int fd = CreateTemporary(path, &temporary);
  if (fd < 0) return Fail(url, std::string("cannot create a file beside ") + path);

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
      phonehost::transfer::Fetch(url, options, max_size, sink, restart,
                                 [&progress](long long length) { progress.Expect(length); });

  // An unnamed body gets its name only now that it is whole: the target's own when that is
  // free, else a hidden one to rename over the target.
  bool named = !temporary.empty();
  bool placed = false;
  if (!named && !too_large && !write_failed && outcome.ok()) {
    placed = LinkInPlace(fd, path);
    if (!placed) named = NameTemporary(fd, path, &temporary);
    if (!placed && !named) write_failed = true;
  }
  bool closed = close(fd) == 0;
  std::string reason;
  if (too_large || outcome.code == CURLE_FILESIZE_EXCEEDED)
    reason = "larger than " + std::to_string(max_size) + " bytes";
  else if (write_failed || !closed)
    reason = std::string("cannot write beside ") + path;
  else if (!outcome.ok())
    reason = outcome.Reason();
  else if (placed)
    return 0;
  // rename replaces a planted symlink without following it; anything else but a regular file
  // that appeared meanwhile is left alone.
  else if (!MayReplace(path))
    reason = std::string(path) + " is not a regular file; not replaced";
  else if (rename(temporary.c_str(), path) != 0)
    reason = std::string("cannot rename into ") + path;
  if (reason.empty()) return 0;
  if (named) unlink(temporary.c_str());
  if (placed) unlink(path);  // linked by this call, and its close failed
  return Fail(url, reason);
}

namespace phonehost {

long long TransferBytesArrived(const std::string& path) {
  std::lock_guard<std::mutex> lock(g_progress_mutex);
  const auto found = Progress().find(path);
  return found == Progress().end() ? -1 : found->second.bytes;
}

long long TransferBytesExpected(const std::string& path) {
  std::lock_guard<std::mutex> lock(g_progress_mutex);
  const auto found = Progress().find(path);
  return found == Progress().end() ? -1 : found->second.expected;
}

}  // namespace phonehost
