// One libcurl GET with the service's rules: http and https only, time-out and retries from the
// options pair, redirects followed within http and https.
#include "host/transfer/curl_session.h"

#include <arpa/inet.h>
#include <poll.h>
#include <pthread.h>
#include <string.h>
#include <strings.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace phonehost {
namespace transfer {
namespace {

std::once_flag g_curl_once;

void EnsureCurl() {
  std::call_once(g_curl_once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// libcurl is set up once, as this module loads, which libphonehost does on the first call into
// it (a transfer or a URL check) on a thread of its own that it joins at once
// (host/lazy/module.cpp): the TLS library keeps per-thread state of the thread that ran the
// set-up, which must not stay with the first worker, a detached thread, until it exits. Other
// threads may run by then: libcurl's set-up is thread-safe where it reports
// CURL_VERSION_THREADSAFE (7.84 on, as Debian builds it), and nothing else in the process sets
// up its TLS and protocol libraries.
const bool g_curl_ready = (EnsureCurl(), true);

struct UrlParts {
  CURLU* handle = curl_url();
  ~UrlParts() { curl_url_cleanup(handle); }
  bool Parse(const char* url) {
    return handle != nullptr && url != nullptr && curl_url_set(handle, CURLUPART_URL, url, 0) == CURLUE_OK;
  }
  std::string Get(CURLUPart part) const {
    char* text = nullptr;
    if (curl_url_get(handle, part, &text, 0) != CURLUE_OK || text == nullptr) return "";
    std::string value(text);
    curl_free(text);
    return value;
  }
};

// Connection failures are worth another try; an answer the server gave is not.
bool IsConnectionFailure(CURLcode code) {
  switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    case CURLE_GOT_NOTHING:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
      return true;
    default:
      return false;
  }
}

// Where a perform's body goes; the declared length is told once, before the first chunk.
struct BodyTarget {
  const BodySink* sink;
  const LengthSink* on_length;
  CURL* curl;
  bool length_told;
};

// Returning less than it was given makes libcurl abort the transfer.
size_t WriteBody(char* data, size_t size, size_t count, void* user) {
  auto* target = static_cast<BodyTarget*>(user);
  if (!target->length_told && *target->on_length) {
    curl_off_t length = -1;
    if (curl_easy_getinfo(target->curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) != CURLE_OK)
      length = -1;
    (*target->on_length)(static_cast<long long>(length));
  }
  target->length_told = true;
  size_t bytes = size * count;
  return (*target->sink)(data, bytes) ? bytes : 0;
}

// Where the requests of one perform went: the first request is the URL's own, later ones
// follow redirects.
struct Destinations {
  int requests = 0;
  std::string origin;  // the address of the URL's own request
  bool refused = false;
};

// The ranges a redirect leads into only from a URL in the same range: the device's own
// (loopback, link-local, unspecified) and the private networks behind it.
enum class Range { kPublic, kLocal, kTen, kShared, kSeventeen, kOneSixtyEight, kUniqueLocal };

Range RangeOfIpv4(const unsigned char* b) {
  if (b[0] == 127 || b[0] == 0 || (b[0] == 169 && b[1] == 254)) return Range::kLocal;
  if (b[0] == 10) return Range::kTen;                                 // 10/8
  if (b[0] == 100 && (b[1] & 0xc0) == 64) return Range::kShared;      // 100.64/10
  if (b[0] == 172 && (b[1] & 0xf0) == 16) return Range::kSeventeen;   // 172.16/12
  if (b[0] == 192 && b[1] == 168) return Range::kOneSixtyEight;       // 192.168/16
  return Range::kPublic;
}

Range RangeOf(const char* address) {
  unsigned char bytes[16];
  if (address == nullptr) return Range::kPublic;
  if (inet_pton(AF_INET, address, bytes) == 1) return RangeOfIpv4(bytes);
  if (inet_pton(AF_INET6, address, bytes) != 1) return Range::kPublic;
  static const unsigned char kZero[16] = {};
  if (memcmp(bytes, kZero, 15) == 0 && (bytes[15] == 0 || bytes[15] == 1)) return Range::kLocal;
  if (bytes[0] == 0xfe && (bytes[1] & 0xc0) == 0x80) return Range::kLocal;  // fe80::/10
  if ((bytes[0] & 0xfe) == 0xfc) return Range::kUniqueLocal;                // fc00::/7
  static const unsigned char kMapped[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff};
  if (memcmp(bytes, kMapped, 12) == 0) return RangeOfIpv4(bytes + 12);  // ::ffff:a.b.c.d
  return Range::kPublic;
}

int CheckDestination(void* user, char* primary_ip, char*, int, int) {
  auto* seen = static_cast<Destinations*>(user);
  if (seen->requests++ == 0) {
    seen->origin = primary_ip != nullptr ? primary_ip : "";
  } else if (!RedirectMayLeadTo(seen->origin.c_str(), primary_ip)) {
    seen->refused = true;
    return CURL_PREREQFUNC_ABORT;
  }
  return CURL_PREREQFUNC_OK;
}

// Easy handles left by finished transfers, with their connection, DNS and TLS session caches,
// so that a transfer that follows another on the same server skips the connection set-up (a
// small download costs little more than that). A handle serves one transfer at a time; a few
// are kept for transfers that overlap.
//
// An idle handle's connection lives kIdleLifeSeconds at most: a server that serves one
// connection at a time (as small provisioning servers do) is held from its other clients only
// that long. libcurl refuses to reuse an older connection (CURLOPT_MAXAGE_CONN), and a reaper
// thread, running only while handles are idle, closes each handle once it has been idle that
// long.
//
// A connection serves a next transfer only when its last answer ended exactly where it said:
// a failed or short transfer, and bytes that came after the answer (when it is given back or
// when it is taken again), close it. A handle keeps one connection at most, the one it checks:
// one that has followed a redirect or gone to another server is closed with its connections.
constexpr size_t kIdleHandles = 2;
constexpr long kIdleLifeSeconds = 2;
using Clock = std::chrono::steady_clock;

struct IdleHandle {
  CURL* curl;
  curl_socket_t socket;  // of the connection it keeps, or CURL_SOCKET_BAD
  Clock::time_point since;
};

// True when nothing has come on a kept connection since its last answer ended. Bytes waiting
// there (a server sent past its answer's length), an end or an error: the connection must not
// serve another transfer, which would take those bytes for its own answer.
bool Quiet(curl_socket_t socket) {
  if (socket == CURL_SOCKET_BAD) return true;
  pollfd entry = {socket, POLLIN, 0};
  return poll(&entry, 1, 0) == 0;
}

// Never destroyed: the reaper may still wait on them while the process exits.
struct IdlePool {
  std::mutex mutex;
  std::condition_variable reaper_wait;
  std::vector<IdleHandle> handles;  // oldest first
  bool reaper_running = false;
  bool exiting = false;  // from the first exit handler on, the reaper closes nothing
  bool forked = false;   // a child of fork keeps no handle (and so starts no reaper)
};
IdlePool& Idle() {
  static auto* pool = new IdlePool();
  return *pool;
}

// Runs before the TLS library's own exit handler (registered earlier, at libcurl's set-up):
// the reaper must not close a TLS connection while the library tears its state down.
void StopReaping() {
  std::lock_guard<std::mutex> lock(Idle().mutex);
  Idle().exiting = true;
}

// Closes each idle handle once it has been idle kIdleLifeSeconds; ends when none is left.
// Closing happens under the lock so that StopReaping waits for a close in progress.
void Reap() {
  IdlePool& idle = Idle();
  std::unique_lock<std::mutex> lock(idle.mutex);
  while (!idle.handles.empty() && !idle.exiting) {
    const Clock::time_point due =
        idle.handles.front().since + std::chrono::seconds(kIdleLifeSeconds);
    if (Clock::now() < due) {
      idle.reaper_wait.wait_until(lock, due);
      continue;
    }
    curl_easy_cleanup(idle.handles.front().curl);
    idle.handles.erase(idle.handles.begin());
  }
  idle.reaper_running = false;
}

// A child of fork has no reaper, and the idle handles' connections are its parent's: it
// forgets them (a transfer of its own would otherwise talk on its parent's connection), and
// closes its own connections after each transfer, as a thread started after fork may not be
// safe in the child.
void BeforeFork() { Idle().mutex.lock(); }
void AfterForkInParent() { Idle().mutex.unlock(); }
void AfterForkInChild() {
  Idle().handles.clear();
  Idle().reaper_running = false;
  Idle().forked = true;
  Idle().mutex.unlock();
}

// REQUIRES: Idle().mutex held. False when no reaper could be started.
bool EnsureReaper() {
  IdlePool& idle = Idle();
  if (idle.reaper_running) return true;
  if (idle.exiting || idle.forked) return false;
  static const bool fenced = std::atexit(StopReaping) == 0 &&
                             pthread_atfork(BeforeFork, AfterForkInParent, AfterForkInChild) == 0;
  if (!fenced) return false;
  try {
    std::thread(Reap).detach();
  } catch (const std::system_error&) {
    return false;
  }
  idle.reaper_running = true;
  return true;
}

// A handle with no option left from its last transfer (reset keeps only the caches), whose
// kept connection, if any, is quiet; its socket goes to *socket.
CURL* TakeHandle(curl_socket_t* socket) {
  for (;;) {
    IdleHandle taken;
    {
      IdlePool& idle = Idle();
      std::lock_guard<std::mutex> lock(idle.mutex);
      if (idle.handles.empty()) break;
      // The newest: its connection is the likeliest to lead where the next transfer goes.
      taken = idle.handles.back();
      idle.handles.pop_back();
    }
    if (Quiet(taken.socket)) {
      curl_easy_reset(taken.curl);
      *socket = taken.socket;
      return taken.curl;
    }
    curl_easy_cleanup(taken.curl);  // closes the connection with what came on it
  }
  *socket = CURL_SOCKET_BAD;
  return curl_easy_init();
}

// Keeps the handle, with its connection, for the next transfer when the answer ended exactly
// where it said (`ended_as_said`), nothing has come after it, and that connection is the only
// one the handle may hold (the one it was taken with, or none then, and no redirect since);
// else closes them all.
void GiveBack(CURL* curl, bool ended_as_said, curl_socket_t taken_with) {
  curl_socket_t socket = CURL_SOCKET_BAD;
  if (curl_easy_getinfo(curl, CURLINFO_ACTIVESOCKET, &socket) != CURLE_OK)
    socket = CURL_SOCKET_BAD;
  long redirects = 0;
  curl_easy_getinfo(curl, CURLINFO_REDIRECT_COUNT, &redirects);
  const bool one_connection =
      redirects == 0 && (taken_with == CURL_SOCKET_BAD || taken_with == socket);
  // Nothing of this transfer's (its sink, its destinations) may stay reachable.
  curl_easy_reset(curl);
  if (ended_as_said && one_connection && Quiet(socket)) {
    IdlePool& idle = Idle();
    std::lock_guard<std::mutex> lock(idle.mutex);
    // Without a reaper nothing would bound the connection's idle life: the handle goes.
    if (idle.handles.size() < kIdleHandles && EnsureReaper()) {
      idle.handles.push_back(IdleHandle{curl, socket, Clock::now()});
      return;
    }
  }
  curl_easy_cleanup(curl);
}

}  // namespace

bool IsLocalAddress(const char* address) { return RangeOf(address) == Range::kLocal; }

bool RedirectMayLeadTo(const char* origin, const char* target) {
  const Range to = RangeOf(target);
  if (to == Range::kPublic) return true;
  const Range from = RangeOf(origin);
  // The device's own services may send it anywhere; a private range is reached only from
  // within it, never from a public server or from another private range.
  return from == to || from == Range::kLocal;
}

bool IsHttpUrl(const char* url) {
  UrlParts parts;
  if (!parts.Parse(url)) return false;
  std::string scheme = parts.Get(CURLUPART_SCHEME);
  if (strcasecmp(scheme.c_str(), "http") != 0 && strcasecmp(scheme.c_str(), "https") != 0)
    return false;
  return !parts.Get(CURLUPART_HOST).empty();
}

std::string LoggableUrl(const char* url) {
  UrlParts parts;
  if (!parts.Parse(url)) return "(unparsable URL)";
  std::string text = parts.Get(CURLUPART_SCHEME) + "://" + parts.Get(CURLUPART_HOST);
  std::string port = parts.Get(CURLUPART_PORT);
  if (!port.empty()) text += ":" + port;
  return text + parts.Get(CURLUPART_PATH);
}

std::string Outcome::Reason() const {
  if (local_redirect) return "redirected to a local or private address, not followed";
  if (code == CURLE_HTTP_RETURNED_ERROR) return "HTTP " + std::to_string(http_status);
  return curl_easy_strerror(code);
}

Outcome Fetch(const char* url, RFO_OPTIONS_T options, long long max_size, const BodySink& sink,
              const std::function<void()>& restart, const LengthSink& on_length) {
  EnsureCurl();
  Outcome outcome;
  curl_socket_t taken_with = CURL_SOCKET_BAD;
  CURL* curl = TakeHandle(&taken_with);
  if (curl == nullptr) {
    outcome.code = CURLE_FAILED_INIT;
    return outcome;
  }
  curl_easy_setopt(curl, CURLOPT_URL, url);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXAGE_CONN, kIdleLifeSeconds);
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
  curl_easy_setopt(curl, CURLOPT_USERAGENT, "phonesetting/1.0");
  if (options.timeout_ms > 0) curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, long{options.timeout_ms});
  if (max_size > 0) curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, curl_off_t{max_size});
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, WriteBody);
  BodyTarget target{&sink, &on_length, curl, false};
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &target);
  Destinations destinations;
  curl_easy_setopt(curl, CURLOPT_PREREQFUNCTION, CheckDestination);
  curl_easy_setopt(curl, CURLOPT_PREREQDATA, &destinations);

  int tries_left = options.retries > 0 ? options.retries : 0;
  for (;;) {
    destinations = Destinations();
    target.length_told = false;
    outcome.code = curl_easy_perform(curl);
    outcome.local_redirect = destinations.refused;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &outcome.http_status);
    if (outcome.ok() || !IsConnectionFailure(outcome.code) || tries_left-- <= 0) break;
    restart();
  }
  // A failed transfer may have left its answer unread, or short; a whole one has exactly the
  // length it declared.
  curl_off_t declared = -1, received = 0;
  curl_easy_getinfo(curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &declared);
  curl_easy_getinfo(curl, CURLINFO_SIZE_DOWNLOAD_T, &received);
  GiveBack(curl, outcome.ok() && (declared < 0 || declared == received), taken_with);
  return outcome;
}

}  // namespace transfer
}  // namespace phonehost
