// The command runner: a command line run through /bin/sh, waited for or left running.
#include <errno.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "host/journal.h"
#include "host/runtime/internal.h"
#include "platform/runtime.h"

namespace {

// In the child only async-signal-safe calls: the caller may have other threads.
[[noreturn]] void ExecShell(const char* command, bool quiet) {
  if (quiet) {
    int null_fd = open("/dev/null", O_RDWR);
    if (null_fd >= 0) {
      dup2(null_fd, STDOUT_FILENO);
      dup2(null_fd, STDERR_FILENO);
      if (null_fd > STDERR_FILENO) close(null_fd);
    }
  }
  char sh[] = "/bin/sh";
  char dash_c[] = "-c";
  char* argv[] = {sh, dash_c, const_cast<char*>(command), nullptr};
  execv("/bin/sh", argv);
  _exit(127);
}

int WaitFor(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return status;
}

}  // namespace

extern "C" {

// Waiting: the command's exit status, -1 when it could not run or was killed.
// Not waiting: 0 once the command is started; it is detached, so it leaves no zombie.
int rl_system_ex(const char* command, int wait, int quiet) {
  if (phonehost::JournalOn())
    phonehost::JournalRecord("rl_system_ex", {command != nullptr ? command : "",
                                              std::to_string(wait), std::to_string(quiet)});
  if (command == nullptr) {
    phonehost::HostLogError("rl_system_ex failed, the command is NULL.");
    return -1;
  }
  const pid_t pid = fork();
  if (pid < 0) {
    phonehost::HostLogError("rl_system_ex failed to start \"%s\", error %d.", command, errno);
    return -1;
  }
  if (pid == 0) {
    if (wait) ExecShell(command, quiet != 0);
    // Detach through an intermediate child that exits at once; init reaps the command.
    const pid_t grandchild = fork();
    if (grandchild == 0) ExecShell(command, quiet != 0);
    _exit(grandchild < 0 ? 127 : 0);
  }
  const int status = WaitFor(pid);
  if (status < 0) {
    phonehost::HostLogError("rl_system_ex failed to wait for \"%s\", error %d.", command, errno);
    return -1;
  }
  if (!WIFEXITED(status)) {
    phonehost::HostLogError("rl_system_ex: \"%s\" ended by signal %d.", command,
                            WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    return -1;
  }
  if (!wait) {
    if (WEXITSTATUS(status) != 0) {
      phonehost::HostLogError("rl_system_ex failed to start \"%s\".", command);
      return -1;
    }
    return 0;
  }
  return WEXITSTATUS(status);
}

}  // extern "C"
