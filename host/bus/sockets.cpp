// The bus between processes: each watcher binds a Unix datagram socket under <data dir>/bus;
// a sender delivers to every socket there.
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <pwd.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>

#include "host/bus/internal.h"
#include "host/phonehost.h"
#include "host/runtime/internal.h"
#include "platform/runtime.h"

namespace phonehost {
namespace bus {
namespace {

constexpr int kPollMilliseconds = 200;
constexpr const char* kSocketSuffix = ".sock";

std::atomic<unsigned> g_watch_counter{0};

std::string FallbackDataDirectory() {
  const char* home = getenv("PHONESETTING_HOME");
  if (home != nullptr && home[0] != '\0') return home;
  const char* user_home = getenv("HOME");
  if (user_home == nullptr || user_home[0] == '\0') {
    const struct passwd* entry = getpwuid(getuid());
    user_home = entry != nullptr ? entry->pw_dir : nullptr;
  }
  if (user_home == nullptr || user_home[0] == '\0') return "";
  return std::string(user_home) + "/.phonesetting";
}

// Creates `path` and its missing parents, private to the user: only the user's own
// processes may put messages on the bus.
bool MakeDirectories(const std::string& path) {
  for (size_t slash = path.find('/', 1); ; slash = path.find('/', slash + 1)) {
    const std::string prefix = path.substr(0, slash);
    if (mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST) return false;
    if (slash == std::string::npos) return true;
  }
}

bool HasSuffix(const char* name, const char* suffix) {
  const size_t n = strlen(name), s = strlen(suffix);
  return n > s && strcmp(name + n - s, suffix) == 0;
}

bool FillAddress(const std::string& path, sockaddr_un* address) {
  memset(address, 0, sizeof *address);
  address->sun_family = AF_UNIX;
  if (path.size() >= sizeof address->sun_path) return false;
  memcpy(address->sun_path, path.c_str(), path.size() + 1);
  return true;
}

// Beside each watcher's socket: a sender that finds the socket full appends one byte, so that
// the watcher can say how many notices it missed (a datagram refused is never queued, and the
// receiving side has no count of its own).
std::string MissedFile(const std::string& socket_path) { return socket_path + ".missed"; }

void NoteMissed(const std::string& socket_path) {
  const int fd = open(MissedFile(socket_path).c_str(),
                      O_WRONLY | O_APPEND | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return;
  const char mark = '.';
  ssize_t n;
  do {
    n = write(fd, &mark, 1);
  } while (n < 0 && errno == EINTR);
  close(fd);
}

// Closes the watcher's socket and removes its name, however WatchBus is left. The last
// watcher also removes the directory (rmdir fails while others are in it), so that a sender
// with nobody watching is back to one failed opendir instead of listing an empty directory.
struct BoundSocket {
  int fd = -1;
  int missed_fd = -1;  // MissedFile(path): one byte a notice that found the socket full
  std::string path;
  std::string directory;
  ~BoundSocket() {
    if (fd >= 0) close(fd);
    if (missed_fd >= 0) close(missed_fd);
    if (!path.empty()) unlink(MissedFile(path).c_str());
    if (!path.empty()) unlink(path.c_str());
    if (!directory.empty()) rmdir(directory.c_str());
  }
};

// True when the datagram came from this user or from root (the kernel fills the credentials).
bool FromTrustedSender(msghdr* header) {
  for (cmsghdr* c = CMSG_FIRSTHDR(header); c != nullptr; c = CMSG_NXTHDR(header, c)) {
    if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SCM_CREDENTIALS) {
      ucred credentials;
      memcpy(&credentials, CMSG_DATA(c), sizeof credentials);
      return credentials.uid == geteuid() || credentials.uid == 0;
    }
  }
  return false;
}

// Malformed or foreign datagrams: the first is logged, later ones at most once a second with
// their count, so that a flood of garbage cannot flood the log.
class IgnoredMessages {
 public:
  void Note() {
    ++unlogged_;
    const auto now = std::chrono::steady_clock::now();
    if (logged_once_ && now - last_log_ < std::chrono::seconds(1)) return;
    if (unlogged_ == 1) {
      phonehost::HostLogError("WatchBus ignored a malformed or foreign message.");
    } else {
      phonehost::HostLogError("WatchBus ignored %ld malformed or foreign messages.", unlogged_);
    }
    unlogged_ = 0;
    logged_once_ = true;
    last_log_ = now;
  }

 private:
  long unlogged_ = 0;
  bool logged_once_ = false;
  std::chrono::steady_clock::time_point last_log_;
};

// Datagrams taken between two looks at keep_going while the socket stays full.
constexpr int kDrainBatch = 64;

// Reads the queued datagrams until none is left or keep_going says stop (asked every
// kDrainBatch datagrams, so that a flood cannot hold off a stop); false on a socket error.
bool Drain(int fd, const std::function<void(const BusMessage&)>& on_message,
           const std::function<void(const StoreChange&)>& on_change,
           const std::function<bool()>& keep_going, IgnoredMessages* ignored) {
  for (int taken = 1;; ++taken) {
    if (taken % kDrainBatch == 0 && !keep_going()) return true;
    // One byte more than the largest datagram so that an oversized one is seen as such.
    char buffer[kMaxDatagram + 1];
    iovec io{buffer, sizeof buffer};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(ucred))];
    msghdr header{};
    header.msg_iov = &io;
    header.msg_iovlen = 1;
    header.msg_control = control;
    header.msg_controllen = sizeof control;
    const ssize_t n = recvmsg(fd, &header, MSG_DONTWAIT);
    if (n < 0) {
      if (errno == EAGAIN || errno == EWOULDBLOCK) return true;
      if (errno == EINTR) continue;
      return false;
    }
    if (!FromTrustedSender(&header) || (header.msg_flags & MSG_TRUNC)) {
      ignored->Note();
      continue;
    }
    BusMessage message{};
    StoreChange change{};
    if (Decode(buffer, static_cast<size_t>(n), &message)) {
      on_message(message);
    } else if (DecodeChange(buffer, static_cast<size_t>(n), &change)) {
      if (on_change) on_change(change);
    } else {
      ignored->Note();
    }
  }
}

}  // namespace

WireMessage Encode(const BusMessage& message) {
  WireMessage wire{};
  wire.magic = kWireMagic;
  wire.version = kWireVersion;
  wire.broadcast = message.broadcast ? 1 : 0;
  wire.target = message.target;
  wire.message = message.message;
  wire.param1 = message.param1;
  wire.param2 = message.param2;
  wire.length = message.length;
  return wire;
}

bool Decode(const void* data, size_t size, BusMessage* message) {
  if (data == nullptr || size != sizeof(WireMessage)) return false;
  WireMessage wire;
  memcpy(&wire, data, sizeof wire);
  if (wire.magic != kWireMagic || wire.version != kWireVersion || wire.broadcast > 1)
    return false;
  message->broadcast = wire.broadcast == 1;
  message->target = wire.target;
  message->message = wire.message;
  message->param1 = wire.param1;
  message->param2 = wire.param2;
  message->length = wire.length;
  return true;
}

std::string BusDataDirectory() {
  EnsureInitialized();
  const std::string base = DataDir();
  return base.empty() ? FallbackDataDirectory() : base;
}

std::string SocketDirectory() {
  const std::string base = BusDataDirectory();
  return base.empty() ? "" : base + "/bus";
}

void SendToWatchers(const BusMessage& message) {
  const WireMessage wire = Encode(message);
  SendDatagramToWatchers(SocketDirectory(), &wire, sizeof wire);
}

// Watchers are found by listing their directory on each send, so a sender keeps no state and
// a send with nobody watching costs one failed opendir (or the listing of an empty directory).
void SendDatagramToWatchers(const std::string& directory, const void* data, size_t size) {
  if (directory.empty()) return;
  DIR* listing = opendir(directory.c_str());
  if (listing == nullptr) return;  // nobody has watched yet
  int fd = -1;
  bool removed = false;
  while (const dirent* entry = readdir(listing)) {
    if (!HasSuffix(entry->d_name, kSocketSuffix)) continue;
    const std::string path = directory + "/" + entry->d_name;
    sockaddr_un address;
    if (!FillAddress(path, &address)) continue;
    if (fd < 0) {
      fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
      if (fd < 0) {
        phonehost::HostLogError("ipc: no socket for the bus, error %d.", errno);
        break;
      }
    }
    ssize_t n;
    do {
      n = sendto(fd, data, size, MSG_DONTWAIT | MSG_NOSIGNAL,
                 reinterpret_cast<const sockaddr*>(&address), sizeof address);
    } while (n < 0 && errno == EINTR);
    if (n >= 0) continue;
    if (errno == ECONNREFUSED) {
      unlink(path.c_str());  // its watcher is gone
      unlink(MissedFile(path).c_str());
      removed = true;
    } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
      phonehost::HostLogError("ipc: watcher %s is not keeping up, message dropped.", entry->d_name);
      NoteMissed(path);
    }
  }
  if (fd >= 0) close(fd);
  closedir(listing);
  // A crashed watcher cannot remove the directory itself; fails while any other is in it.
  if (removed) rmdir(directory.c_str());
}

}  // namespace bus

// The socket is bound before keep_going is first asked, so a caller may treat that first
// call as "watching now".
int WatchBus(const std::function<void(const BusMessage&)>& on_message,
             const std::function<bool()>& keep_going) {
  return WatchBus(on_message, nullptr, keep_going);
}

int WatchBus(const std::function<void(const BusMessage&)>& on_message,
             const std::function<void(const StoreChange&)>& on_change,
             const std::function<bool()>& keep_going) {
  return WatchBus(on_message, on_change, nullptr, keep_going);
}

int WatchBus(const std::function<void(const BusMessage&)>& on_message,
             const std::function<void(const StoreChange&)>& on_change,
             const std::function<void(long missed)>& on_missed,
             const std::function<bool()>& keep_going) {
  if (!on_message || !keep_going) {
    phonehost::HostLogError("WatchBus failed, no callback given.");
    return -1;
  }
  const std::string base = bus::BusDataDirectory();
  if (base.empty()) {
    phonehost::HostLogError("WatchBus failed, no data directory.");
    return -1;
  }
  const std::string directory = base + "/bus";

  bus::BoundSocket bound;
  bound.fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (bound.fd < 0) {
    phonehost::HostLogError("WatchBus failed, no socket, error %d.", errno);
    return -1;
  }
  const int on = 1;
  setsockopt(bound.fd, SOL_SOCKET, SO_PASSCRED, &on, sizeof on);

  const std::string path = directory + "/" + std::to_string(getpid()) + "-" +
                           std::to_string(bus::g_watch_counter++) + bus::kSocketSuffix;
  sockaddr_un address;
  if (!bus::FillAddress(path, &address)) {
    phonehost::HostLogError("WatchBus failed, the path %s is too long.", path.c_str());
    return -1;
  }
  // The directory goes with the last watcher, so it may vanish between mkdir and bind when
  // another watcher leaves just then: make it again and retry.
  int bound_rc = -1, bind_error = ENOENT;
  for (int attempt = 0; attempt < 3 && bound_rc != 0 && bind_error == ENOENT; ++attempt) {
    if (!bus::MakeDirectories(directory)) {
      phonehost::HostLogError("WatchBus failed to create %s, error %d.", directory.c_str(), errno);
      return -1;
    }
    unlink(path.c_str());  // left by a dead process that had our pid
    // Created private: a mode set after bind would leave a moment in which others may send.
    const mode_t old_mask = umask(077);
    bound_rc = bind(bound.fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    bind_error = errno;
    umask(old_mask);
  }
  if (bound_rc != 0) {
    phonehost::HostLogError("WatchBus failed to bind %s, error %d.", path.c_str(), bind_error);
    return -1;
  }
  bound.path = path;
  bound.directory = directory;
  if (on_missed) {
    const mode_t old_mask = umask(077);
    bound.missed_fd = open(bus::MissedFile(path).c_str(),
                           O_RDONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    umask(old_mask);
    if (bound.missed_fd < 0)
      phonehost::HostLogError("WatchBus cannot count missed notices, error %d.", errno);
  }

  bus::IgnoredMessages ignored;
  off_t missed_told = 0;
  while (keep_going()) {
    pollfd waiting{bound.fd, POLLIN, 0};
    const int ready = poll(&waiting, 1, bus::kPollMilliseconds);
    if (ready < 0 && errno != EINTR) {
      phonehost::HostLogError("WatchBus failed, poll error %d.", errno);
      return -1;
    }
    if (ready > 0 && !bus::Drain(bound.fd, on_message, on_change, keep_going, &ignored)) {
      phonehost::HostLogError("WatchBus failed, receive error %d.", errno);
      return -1;
    }
    struct stat missed;
    if (bound.missed_fd >= 0 && fstat(bound.missed_fd, &missed) == 0 &&
        missed.st_size > missed_told) {
      on_missed(static_cast<long>(missed.st_size - missed_told));
      missed_told = missed.st_size;
    }
  }
  return 0;
}

}  // namespace phonehost
