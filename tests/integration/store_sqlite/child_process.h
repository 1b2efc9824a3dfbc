// A forked child with a pipe each way, for tests that share one store between processes.
#ifndef TESTS_INTEGRATION_STORE_SQLITE_CHILD_PROCESS_H
#define TESTS_INTEGRATION_STORE_SQLITE_CHILD_PROCESS_H

#include <errno.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

// The child runs `body(to_parent, from_parent)` and exits with its result. Fork before this
// process opens the store the child will use: SQLite's per-process lock bookkeeping must not
// be inherited.
class ChildProcess {
 public:
  using Body = std::function<int(int to_parent, int from_parent)>;

  bool Start(const Body& body) {
    int up[2], down[2];
    if (pipe(up) != 0 || pipe(down) != 0) return false;
    pid_ = fork();
    if (pid_ < 0) return false;
    if (pid_ == 0) {
      close(up[0]);
      close(down[1]);
      _exit(body(up[1], down[0]));
    }
    close(up[1]);
    close(down[0]);
    from_child_ = up[0];
    to_child_ = down[1];
    return true;
  }

  // Reads exactly `size` bytes; false at end of file (the child is gone).
  bool Receive(void* data, size_t size) {
    char* bytes = static_cast<char*>(data);
    while (size > 0) {
      ssize_t n = read(from_child_, bytes, size);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      bytes += n;
      size -= static_cast<size_t>(n);
    }
    return true;
  }
  bool Send(char byte) { return write(to_child_, &byte, 1) == 1; }

  // The child's exit code, or -signal when a signal ended it.
  int Wait() {
    int status = 0;
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
  }
  int Kill() {
    kill(pid_, SIGKILL);
    return Wait();
  }

  ~ChildProcess() {
    if (pid_ > 0) Kill();
    if (from_child_ >= 0) close(from_child_);
    if (to_child_ >= 0) close(to_child_);
  }

  static bool ReadByte(int fd, char* byte) {
    ssize_t n;
    while ((n = read(fd, byte, 1)) < 0 && errno == EINTR) {
    }
    return n == 1;
  }

 private:
  pid_t pid_ = -1;
  int from_child_ = -1;
  int to_child_ = -1;
};

// A temporary directory removed with everything in it.
class TempDir {
 public:
  TempDir() {
    char pattern[] = "/tmp/phonesetting-sqlite-XXXXXX";
    if (mkdtemp(pattern) != nullptr) path_ = pattern;
  }
  ~TempDir() {
    if (!path_.empty()) std::filesystem::remove_all(path_);
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

#endif
