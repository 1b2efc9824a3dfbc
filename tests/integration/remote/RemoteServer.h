// An HTTP server on 127.0.0.1 whose answers each test sets per path: a status and a body,
// optionally held back until the test releases them. Records every request it gets.
#ifndef TESTS_INTEGRATION_REMOTE_REMOTESERVER_H
#define TESTS_INTEGRATION_REMOTE_REMOTESERVER_H

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

class RemoteServer {
 public:
  RemoteServer() {
    server_.Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
      Answer answer;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        requests_.push_back(req.target);
        changed_.notify_all();
        auto it = answers_.find(req.path);
        if (it == answers_.end()) {
          res.status = 404;
          return;
        }
        answer = it->second;
        if (held_.count(req.path) > 0) {
          waiting_++;
          changed_.notify_all();
          changed_.wait(lock, [&] { return held_.count(req.path) == 0 || stopping_; });
          waiting_--;
        }
      }
      res.status = answer.status;
      res.set_content(answer.body, answer.type);
    });
    // One request per connection, said in each answer ("Connection: close"), as a small
    // provisioning server does: a connection the transfers keep idle would otherwise hold a
    // worker of this server, and its stop, until the connection's idle life ends.
    server_.set_keep_alive_max_count(1);
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::yield();
  }

  ~RemoteServer() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stopping_ = true;
    }
    changed_.notify_all();
    server_.stop();
    thread_.join();
  }

  std::string Base() const { return "http://127.0.0.1:" + std::to_string(port_); }
  std::string Url(const std::string& path) const { return Base() + path; }

  void Serve(const std::string& path, int status, const std::string& body,
             const std::string& type = "text/plain") {
    std::lock_guard<std::mutex> lock(mutex_);
    answers_[path] = Answer{status, body, type};
  }
  // Answers at `path` wait until Release(path).
  void Hold(const std::string& path) {
    std::lock_guard<std::mutex> lock(mutex_);
    held_.insert(path);
  }
  void Release(const std::string& path) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      held_.erase(path);
    }
    changed_.notify_all();
  }

  // Request targets (path and query) in the order they came.
  std::vector<std::string> Requests() {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
  }
  // Waits until `n` requests have come.
  bool WaitForRequests(size_t n, std::chrono::milliseconds patience = std::chrono::seconds(30)) {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, patience, [&] { return requests_.size() >= n; });
  }
  // Waits until `n` requests are waiting on held answers; the patience only keeps a broken
  // test from hanging.
  bool WaitForHeld(int n, std::chrono::milliseconds patience = std::chrono::seconds(30)) {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, patience, [&] { return waiting_ >= n; });
  }

 private:
  struct Answer {
    int status = 200;
    std::string body;
    std::string type = "text/plain";
  };
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::map<std::string, Answer> answers_;
  std::set<std::string> held_;
  std::vector<std::string> requests_;
  int waiting_ = 0;
  bool stopping_ = false;
};

#endif
