// confirm, rollback and `save SECTION --confirm SECONDS`: a save that the store puts back by
// itself unless it is confirmed in time (host/confirmed_apply.h).
#include "tools/phonesetting/verbs/Apply.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <thread>

#include "host/confirmed_apply.h"
#include "host/phonehost.h"

namespace cli {

namespace {

// Long enough for a person to check a change; a day at most, so nothing waits for ever.
constexpr int kMaxConfirmSeconds = 86400;

std::string SectionList(const std::vector<int>& sections) {
  std::string text;
  for (int section : sections) text += (text.empty() ? "" : " ") + std::to_string(section);
  return text;
}

volatile std::sig_atomic_t g_stop = 0;
void OnStop(int) { g_stop = 1; }

// Waits for the pending apply's deadline and rolls back unless it is confirmed first; ends as
// soon as no apply is pending.
int WaitForDeadline(Context& context) {
  g_stop = 0;
  struct sigaction action = {};
  action.sa_handler = OnStop;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  while (g_stop == 0) {
    phonehost::PendingApply pending;
    std::string error;
    const int found = phonehost::ReadPendingApply(&pending, &error);
    if (found < 0) return Failed(context, error);
    if (found == 0) return kDone;
    if (pending.deadline <= phonehost::ApplyClockNow()) {
      if (phonehost::RollbackIfDue() < 0) return Failed(context, "the rollback failed");
      continue;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));  // a confirm ends the wait
  }
  return kDone;
}

int RunConfirm(Context& context, const Args& args) {
  if (!args.empty()) return BadUsage(context, "confirm takes no arguments");
  phonehost::PendingApply pending;
  std::string error;
  if (phonehost::ReadPendingApply(&pending, &error) < 0) return Failed(context, error);
  const int done = phonehost::ConfirmApply(&error);
  if (done < 0) return Failed(context, error);
  if (done == 0) return Failed(context, "no apply is waiting for a confirm");
  std::fprintf(context.out, "confirmed: section %s stays as saved\n",
               SectionList(pending.sections).c_str());
  return kDone;
}
const VerbInfo kConfirmVerb = {
    "Keeps what `save SECTION --confirm SECONDS` saved: the state before it is dropped, and\n"
    "nothing goes back at the deadline. Exit 1 when no apply waits for a confirm.\n",
    "save 17 --confirm 90\nconfirm\n",
    {},
    {""}};
PS_CLI_VERB("confirm", "", "keep the apply of `save SECTION --confirm SECONDS`", RunConfirm,
            kConfirmVerb);

int RunRollback(Context& context, const Args& args) {
  if (args.size() == 1 && args[0] == "--when-due") return WaitForDeadline(context);
  if (!args.empty()) return BadUsage(context, "usage: rollback [--when-due]");
  phonehost::PendingApply pending;
  std::string error;
  if (phonehost::ReadPendingApply(&pending, &error) < 0) return Failed(context, error);
  const int done = phonehost::RollbackApply(&error);
  if (done < 0) return Failed(context, error);
  if (done == 0) return Failed(context, "no apply is waiting for a confirm");
  std::fprintf(context.out, "rolled back: section %s is as saved before the apply\n",
               SectionList(pending.sections).c_str());
  return kDone;
}
const VerbInfo kRollbackVerb = {
    "Puts every section of the apply that waits for a confirm back as it was saved before it,\n"
    "now. With --when-due, waits for the apply's deadline first and ends early when it is\n"
    "confirmed (`save --confirm` starts one such process by itself). Exit 1 when no apply\n"
    "waits for a confirm.\n",
    "save 17 --confirm 90\nrollback\n",
    {},
    {""}};
PS_CLI_VERB("rollback", "[--when-due]",
            "put back the state before an unconfirmed apply (--when-due: at its deadline)",
            RunRollback, kRollbackVerb);

}  // namespace

bool StartDeadlineWatcher() {
  const std::string dir = phonehost::DataDir();
  if (dir.empty()) return false;
  const std::string lock = dir + "/apply.watcher";
  const pid_t child = fork();
  if (child < 0) return false;
  if (child == 0) {
    // A child of its own session, so that the terminal's Ctrl-C or hang-up does not end it;
    // the grandchild is adopted by init and never left a zombie.
    setsid();
    const int null = open("/dev/null", O_RDWR);
    if (null >= 0) {
      dup2(null, 0);
      dup2(null, 1);
      dup2(null, 2);
    }
    for (int fd = 3; fd < 1024; ++fd) close(fd);
    // The watcher holds a shared lock on apply.watcher for its whole life, taken before this
    // returns, so that anyone can wait for every watcher of the store to end.
    const int held = open(lock.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW, 0600);
    if (held < 0 || flock(held, LOCK_SH) != 0) _exit(1);
    if (fork() != 0) _exit(0);
    char name[] = "phonesetting", verb[] = "rollback", flag[] = "--when-due";
    char* argv[] = {name, verb, flag, nullptr};
    execv("/proc/self/exe", argv);
    // Where this binary cannot start itself (under an emulator), this copy waits instead, on a
    // store connection of its own: the one it inherited is not to be used across a fork.
    if (phonehost::UseSqliteStore(dir) != 0) _exit(1);
    Context quiet;
    _exit(WaitForDeadline(quiet));
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

int SaveWithConfirm(Context& context, int section, const std::string& seconds_text) {
  int seconds = 0;
  if (!ParseInt(seconds_text, &seconds) || seconds < 1 || seconds > kMaxConfirmSeconds)
    return BadUsage(context, "--confirm takes seconds from 1 to " +
                                 std::to_string(kMaxConfirmSeconds) + ", not \"" + seconds_text +
                                 "\"");
  std::string error;
  if (phonehost::ApplyWithConfirm(section, seconds, &error) != 0) return Failed(context, error);
  const bool watched = StartDeadlineWatcher();
  std::fprintf(context.out,
               "applied section %d: `phonesetting confirm` within %d s keeps it, else it goes "
               "back%s\n",
               section, seconds,
               watched ? " by itself" : " when the store is next opened after the deadline");
  return kDone;
}

}  // namespace cli
