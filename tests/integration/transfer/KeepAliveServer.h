// HTTP/1.1 on 127.0.0.1 over plain sockets, for the tests of connection reuse: connections are
// numbered from 1 and each is served on its own thread, as many requests as the client sends
// on it, and the server records what happened on which connection.
#ifndef TESTS_INTEGRATION_TRANSFER_KEEPALIVESERVER_H
#define TESTS_INTEGRATION_TRANSFER_KEEPALIVESERVER_H

#include <arpa/inet.h>
#include <linux/sockios.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/integration/transfer/LoopbackServer.h"

class KeepAliveServer {
 public:
  // kKeep answers and waits for the next request on the connection; kDropSilently closes the
  // connection after each answer without announcing it, as a server whose keep-alive time ran
  // out just then.
  enum class Mode { kKeep, kDropSilently };

  explicit KeepAliveServer(Mode mode = Mode::kKeep) : mode_(mode) {
    listener_ = ListenOnLoopback(&port_);
    acceptor_ = std::thread([this] { Accept(); });
  }

  ~KeepAliveServer() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stopping_ = true;
      for (int fd : open_) shutdown(fd, SHUT_RDWR);
    }
    shutdown(listener_, SHUT_RDWR);
    acceptor_.join();
    close(listener_);
    for (std::thread& thread : served_) thread.join();
  }

  // Where /moved/N leads (a base URL without the path), and what the server waits for before
  // it sends the bytes past that answer. Set before the first request.
  void RedirectTo(const std::string& base, std::function<void()> before_extra) {
    std::lock_guard<std::mutex> lock(mutex_);
    redirect_base_ = base;
    before_extra_ = std::move(before_extra);
  }

  std::string Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }

  // "open N", "GET N /path", "past N" (sent past its length on N), "dropped N" (the server
  // closed N), "closed N" (the client did).
  std::vector<std::string> Events() {
    std::lock_guard<std::mutex> lock(mutex_);
    return events_;
  }
  int Connections() {
    std::lock_guard<std::mutex> lock(mutex_);
    return connections_;
  }
  // Waits until `event` has happened, or `patience` has passed; false then. The patience only
  // keeps a broken test from hanging.
  bool WaitFor(const std::string& event,
               std::chrono::milliseconds patience = std::chrono::seconds(30)) {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, patience, [&] {
      for (const std::string& seen : events_)
        if (seen == event) return true;
      return false;
    });
  }

 private:
  void Accept() {
    for (;;) {
      int client = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (client < 0) return;
      std::lock_guard<std::mutex> lock(mutex_);
      if (stopping_) {
        close(client);
        return;
      }
      const int number = ++connections_;
      open_.push_back(client);
      RecordLocked("open " + std::to_string(number));
      served_.emplace_back([this, client, number] { Serve(client, number); });
    }
  }

  void Serve(int client, int number) {
    const std::string id = std::to_string(number);
    std::string pending;
    bool client_closed = false;
    bool dropped = false;
    for (;;) {
      size_t end;
      while ((end = pending.find("\r\n\r\n")) == std::string::npos) {
        char buffer[4096];
        ssize_t n = read(client, buffer, sizeof(buffer));
        if (n <= 0) {
          // A client that closes with bytes unread resets the connection.
          client_closed = n == 0 || errno == ECONNRESET;
          break;
        }
        pending.append(buffer, static_cast<size_t>(n));
      }
      if (end == std::string::npos) break;
      // "GET /bytes/N HTTP/1.1": N bytes of the shared body pattern. A server that lies:
      // /past/N sends a whole second answer after the N bytes ("past N" once it has), /short/N
      // half of them (and then waits for the next request as if it had sent them all), and
      // /moved/N redirects to RedirectTo's /bytes/N, with a second answer after its own.
      const size_t path_start = pending.find(' ') + 1;
      const std::string path =
          pending.substr(path_start, pending.find(' ', path_start) - path_start);
      pending.erase(0, end + 4);
      Record("GET " + id + " " + path);
      const size_t slash = path.find('/', 1);
      const std::string kind = path.substr(0, slash);
      const size_t size = slash != std::string::npos ? std::stoul(path.substr(slash + 1)) : 0;
      std::string answer = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(size) +
                           "\r\n\r\n" + Body(kind == "/short" ? size / 2 : size);
      if (kind == "/moved")
        answer = "HTTP/1.1 302 Found\r\nLocation: " + RedirectBase() + "/bytes/" +
                 std::to_string(size) + "\r\nContent-Length: 0\r\n\r\n";
      if (send(client, answer.data(), answer.size(), MSG_NOSIGNAL) !=
          static_cast<ssize_t>(answer.size()))
        break;
      if (kind == "/past" || kind == "/moved") {
        // After the answer, not with it: the client has read the answer whole by then.
        if (kind == "/moved" && before_extra_) before_extra_();
        const std::string extra = "HTTP/1.1 200 OK\r\nContent-Length: 13\r\n\r\nnot your body";
        if (send(client, extra.data(), extra.size(), MSG_NOSIGNAL) !=
            static_cast<ssize_t>(extra.size()) ||
            !Delivered(client))
          break;
        Record("past " + id);
      }
      if (mode_ == Mode::kDropSilently) {
        dropped = true;
        break;
      }
    }
    {
      std::lock_guard<std::mutex> lock(mutex_);
      for (size_t i = 0; i < open_.size(); ++i)
        if (open_[i] == client) open_.erase(open_.begin() + static_cast<long>(i));
      close(client);
      if (client_closed) RecordLocked("closed " + id);
      if (dropped) RecordLocked("dropped " + id);
    }
  }

  // Waits until the client's side has taken every byte sent on `fd` (nothing left
  // unacknowledged), so that "past N" means the bytes are there for the client to see. A
  // client that does not read acknowledges late (a delayed ACK is 40 ms or more), so this is
  // bounded by time, not by a count of tries.
  static bool Delivered(int fd) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (;;) {
      int unacknowledged = 0;
      if (ioctl(fd, SIOCOUTQ, &unacknowledged) != 0) return false;
      if (unacknowledged == 0) return true;
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }

  std::string RedirectBase() {
    std::lock_guard<std::mutex> lock(mutex_);
    return redirect_base_;
  }

  void Record(const std::string& event) {
    std::lock_guard<std::mutex> lock(mutex_);
    RecordLocked(event);
  }
  void RecordLocked(const std::string& event) {
    events_.push_back(event);
    changed_.notify_all();
  }

  const Mode mode_;
  int listener_ = -1;
  int port_ = 0;
  std::thread acceptor_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::string> events_;
  std::vector<int> open_;
  std::vector<std::thread> served_;
  std::string redirect_base_;
  std::function<void()> before_extra_;
  int connections_ = 0;
  bool stopping_ = false;
};

#endif
