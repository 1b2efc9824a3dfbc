// HTTP on 127.0.0.1 for the transfer and download tests: bodies of any size, responses held
// until the test lets them go, and the failures a transfer must survive.
#ifndef TESTS_INTEGRATION_TRANSFER_LOOPBACKSERVER_H
#define TESTS_INTEGRATION_TRANSFER_LOOPBACKSERVER_H

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

// The byte at `offset` of every served body, so that a file can be checked byte for byte.
inline char BodyByte(size_t offset) { return static_cast<char>('a' + offset % 26); }
inline std::string Body(size_t size) {
  std::string body(size, '\0');
  for (size_t i = 0; i < size; ++i) body[i] = BodyByte(i);
  return body;
}

// Routes:
//   /bytes/N        N body bytes with a Content-Length
//   /chunked/N      N body bytes, chunked, so that no length is declared
//   /held/NAME      "held NAME", sent only after Release(NAME)
//   /missing        404;  /auth  401;  /moved  302 to /bytes/10;  /text  the text of SetText
//   /cut/N          declares N bytes, sends half of them and drops the connection
//   /half/NAME/N    N body bytes, chunked: the first half at once ("half NAME"), the rest
//                   after Release(NAME)
class LoopbackServer {
 public:
  LoopbackServer() {
    server_.Get(R"(/bytes/(\d+))", [this](const httplib::Request& req, httplib::Response& res) {
      Record("begin " + req.path);
      size_t size = std::stoul(req.matches[1]);
      if (size == 0) {
        res.set_content("", "application/octet-stream");
        Record("end " + req.path);
        return;
      }
      res.set_content_provider(size, "application/octet-stream",
                               [this, size, path = req.path](size_t offset, size_t length,
                                                             httplib::DataSink& sink) {
                                 char chunk[16384];
                                 size_t n = std::min(length, sizeof(chunk));
                                 for (size_t i = 0; i < n; ++i) chunk[i] = BodyByte(offset + i);
                                 if (!sink.write(chunk, n)) return false;
                                 if (offset + n == size) Record("end " + path);
                                 return true;
                               });
    });
    server_.Get(R"(/chunked/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
      size_t size = std::stoul(req.matches[1]);
      res.set_chunked_content_provider(
          "application/octet-stream", [size](size_t offset, httplib::DataSink& sink) {
            if (offset >= size) {
              sink.done();
              return true;
            }
            std::string chunk(std::min<size_t>(size - offset, 4096), '\0');
            for (size_t i = 0; i < chunk.size(); ++i) chunk[i] = BodyByte(offset + i);
            return sink.write(chunk.data(), chunk.size());
          });
    });
    server_.Get(R"(/held/(\w+))", [this](const httplib::Request& req, httplib::Response& res) {
      std::string name = req.matches[1];
      Record("begin " + name);
      {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [&] { return released_.count(name) > 0 || stopping_; });
      }
      res.set_content("held " + name, "text/plain");
      Record("end " + name);
    });
    server_.Get(R"(/half/(\w+)/(\d+))", [this](const httplib::Request& req,
                                               httplib::Response& res) {
      const std::string name = req.matches[1];
      const size_t size = std::stoul(req.matches[2]);
      res.set_chunked_content_provider(
          "application/octet-stream", [this, name, size](size_t offset, httplib::DataSink& sink) {
            if (offset >= size) {
              sink.done();
              return true;
            }
            return SendHalf(name, size, offset, sink);
          });
    });
    // As /half, with the length declared (Content-Length) up front.
    server_.Get(R"(/sizedhalf/(\w+)/(\d+))", [this](const httplib::Request& req,
                                                   httplib::Response& res) {
      const std::string name = req.matches[1];
      const size_t size = std::stoul(req.matches[2]);
      res.set_content_provider(
          size, "application/octet-stream",
          [this, name, size](size_t offset, size_t, httplib::DataSink& sink) {
            return SendHalf(name, size, offset, sink);
          });
    });
    server_.Get(R"(/cut/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
      size_t size = std::stoul(req.matches[1]);
      res.set_content_provider(size, "application/octet-stream",
                               [size](size_t offset, size_t, httplib::DataSink& sink) {
                                 if (offset >= size / 2) return false;
                                 std::string half = Body(size / 2);
                                 return sink.write(half.data(), half.size());
                               });
    });
    server_.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
      res.status = 404;
      res.set_content("no such file", "text/plain");
    });
    server_.Get("/auth", [](const httplib::Request&, httplib::Response& res) {
      res.status = 401;
      res.set_content("who are you", "text/plain");
    });
    server_.Get("/moved", [](const httplib::Request&, httplib::Response& res) {
      res.set_redirect("/bytes/10");
    });
    server_.Get("/text", [this](const httplib::Request&, httplib::Response& res) {
      std::lock_guard<std::mutex> lock(mutex_);
      res.set_content(text_, "text/plain");
    });
    // One request per connection, said in each answer ("Connection: close"), as a small
    // provisioning server does: a connection the transfers keep idle would otherwise hold a
    // worker of this server, and its stop, until the connection's idle life ends.
    server_.set_keep_alive_max_count(1);
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::yield();
  }

  ~LoopbackServer() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stopping_ = true;
    }
    changed_.notify_all();
    server_.stop();
    thread_.join();
  }

  std::string Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }

  void SetText(const std::string& text) {
    std::lock_guard<std::mutex> lock(mutex_);
    text_ = text;
  }

  // Lets the held response NAME go.
  void Release(const std::string& name) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      released_.insert(name);
    }
    changed_.notify_all();
  }

  // Waits until `event` ("begin NAME", "end NAME" or "begin /bytes/N") has happened, or
  // `patience` has passed; false then. The patience only keeps a broken test from hanging.
  bool WaitFor(const std::string& event,
               std::chrono::milliseconds patience = std::chrono::seconds(30)) {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, patience, [&] {
      for (const std::string& seen : events_)
        if (seen == event) return true;
      return false;
    });
  }

  // Waits until `done(events)` holds, or `patience` has passed; false then.
  template <class Predicate>
  bool WaitUntil(Predicate done, std::chrono::milliseconds patience = std::chrono::seconds(30)) {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, patience, [&] { return done(events_); });
  }

  std::vector<std::string> Events() {
    std::lock_guard<std::mutex> lock(mutex_);
    return events_;
  }

 private:
  // The first half of `name`'s `size` bytes at offset 0; the rest once `name` is released.
  bool SendHalf(const std::string& name, size_t size, size_t offset, httplib::DataSink& sink) {
    if (offset > 0) {
      std::unique_lock<std::mutex> lock(mutex_);
      changed_.wait(lock, [&] { return released_.count(name) > 0 || stopping_; });
    }
    const size_t end = offset == 0 ? size / 2 : size;
    std::string chunk(end - offset, '\0');
    for (size_t i = 0; i < chunk.size(); ++i) chunk[i] = BodyByte(offset + i);
    const bool written = sink.write(chunk.data(), chunk.size());
    if (offset == 0) Record("half " + name);
    return written;
  }
  void Record(const std::string& event) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      events_.push_back(event);
    }
    changed_.notify_all();
  }

  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::set<std::string> released_;
  std::vector<std::string> events_;
  std::string text_;
  bool stopping_ = false;
};

// A listening socket on a free port of 127.0.0.1 (close-on-exec); the port into `port`.
inline int ListenOnLoopback(int* port) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
  socklen_t length = sizeof(address);
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  *port = ntohs(address.sin_port);
  listen(fd, 16);
  return fd;
}

// A TCP port on 127.0.0.1 that accepts connections and resets each at once, counting them.
class ResettingListener {
 public:
  ResettingListener() {
    fd_ = ListenOnLoopback(&port_);
    thread_ = std::thread([this] {
      for (;;) {
        int client = accept(fd_, nullptr, nullptr);
        if (client < 0) return;
        if (stopping_) {
          close(client);
          return;
        }
        char buffer[4096];
        (void)read(client, buffer, sizeof(buffer));
        linger reset{1, 0};
        setsockopt(client, SOL_SOCKET, SO_LINGER, &reset, sizeof(reset));
        accepted_++;
        close(client);
      }
    });
  }

  ~ResettingListener() {
    stopping_ = true;
    // Wake the accept with one last connection, then close.
    int poke = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port_));
    connect(poke, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    thread_.join();
    close(poke);
    close(fd_);
  }

  std::string Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }
  int Accepted() const { return accepted_; }

 private:
  int fd_ = -1;
  int port_ = 0;
  std::thread thread_;
  std::atomic<bool> stopping_{false};
  std::atomic<int> accepted_{0};
};

// A URL on 127.0.0.1 where nothing listens.
inline std::string RefusedUrl() {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
  socklen_t length = sizeof(address);
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  close(fd);
  return "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/nothing";
}

#endif
