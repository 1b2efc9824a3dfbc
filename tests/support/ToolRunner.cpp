// Runs the built phonesetting tool on a store of the test's own.
#include "tests/support/ToolRunner.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

// Gives a test its own directory and runs the tool in a forked child whose standard streams are
// pipes. Both RunTool overloads go through RunToolWith, which sets the child's environment, calls
// the hook and execs. The parent then feeds input and collects output in one poll loop until both
// outputs end, and only afterwards reaps the child for its exit code.
TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "phonesetting-test-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  // The error_code overload reports a failed removal without throwing, which a destructor must not
  // do.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

ToolResult RunTool(const std::string& home, const std::vector<std::string>& args,
                   const std::string& input) {
  return RunToolWith(home, args, input, {});
}

ToolResult RunToolWith(const std::string& home, const std::vector<std::string>& args,
                       const std::string& input, const std::function<void()>& in_child) {
  signal(SIGPIPE, SIG_IGN);  // a tool that stops reading early must not kill the test
  int in[2], out[2], err[2];
  if (pipe(in) != 0 || pipe(out) != 0 || pipe(err) != 0) return {-1, "", "pipe failed"};
  pid_t child = fork();
  if (child == 0) {
    dup2(in[0], 0);
    dup2(out[1], 1);
    dup2(err[1], 2);
    // If the child kept in[1], its own stdin would never reach end of file.
    for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) close(fd);
    setenv("PHONESETTING_HOME", home.c_str(), 1);
    setenv("PHONESETTING_STORE", "sqlite", 1);
    setenv("PHONESETTING_LOG", "none", 1);
    // The hook runs after the three defaults, so it can override or remove them.
    if (in_child) in_child();
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(PS_TOOL_PATH));
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    execv(PS_TOOL_PATH, argv.data());
    // Reached only when execv fails; _exit skips the exit handlers and stream buffers inherited
    // from the test process.
    _exit(127);
  }
  // While the parent held a write end, its reads would never see end of file.
  close(in[0]);
  close(out[1]);
  close(err[1]);
  // Feed stdin and drain both outputs together so that neither side blocks on a full pipe.
  size_t written = 0;
  if (input.empty()) {
    close(in[1]);
    in[1] = -1;
  } else {
    fcntl(in[1], F_SETFL, O_NONBLOCK);
  }
  ToolResult result{-1, "", ""};
  bool out_open = true, err_open = true;
  while (out_open || err_open) {
    pollfd fds[3] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}, {in[1], POLLOUT, 0}};
    // poll skips a negative descriptor and reports no events for it.
    if (!out_open) fds[0].fd = -1;
    if (!err_open) fds[1].fd = -1;
    if (poll(fds, 3, -1) < 0) break;
    char buffer[4096];
    for (int i = 0; i < 2; ++i) {
      // A hang-up counts too, so that read can return 0 and close that side.
      if (!(fds[i].revents & (POLLIN | POLLHUP))) continue;
      ssize_t n = read(fds[i].fd, buffer, sizeof(buffer));
      if (n <= 0) {
        (i == 0 ? out_open : err_open) = false;
      } else {
        (i == 0 ? result.out : result.err).append(buffer, static_cast<size_t>(n));
      }
    }
    if (in[1] >= 0 && (fds[2].revents & (POLLOUT | POLLERR))) {
      ssize_t n = write(in[1], input.data() + written, input.size() - written);
      if (n > 0) written += static_cast<size_t>(n);
      if (n < 0 || written == input.size()) {
        close(in[1]);
        in[1] = -1;
      }
    }
  }
  if (in[1] >= 0) close(in[1]);
  close(out[0]);
  close(err[0]);
  int status = 0;
  waitpid(child, &status, 0);
  // A tool killed by a signal keeps the initial -1.
  if (WIFEXITED(status)) result.exit_code = WEXITSTATUS(status);
  return result;
}

ToolResult RunTool(const std::string& home, const std::vector<std::string>& args,
                   const std::string& input, const EnvironmentChanges& environment) {
  return RunToolWith(home, args, input, [&environment] {
    for (const auto& change : environment) {
      if (change.second == nullptr) {
        unsetenv(change.first.c_str());
      } else {
        setenv(change.first.c_str(), change.second, 1);
      }
    }
  });
}
