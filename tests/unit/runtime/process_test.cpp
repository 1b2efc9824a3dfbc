// Mutex handles, file checks and the command runner.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/runtime.h"
#include "tests/support/HostFixture.h"

namespace {

// Checks the runtime's mutexes, file queries and rl_system_ex against the real system instead of a
// simulation. Each test gets a fresh directory under /tmp, made in SetUp and deleted with its
// contents in TearDown, so files, marks left by commands and the FIFO all live there. The second
// argument of rl_system_ex decides whether the call waits for the command.
class ProcessTest : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    // mkdtemp replaces the X characters in place, so this has to be a writable array, and it holds
    // the real path afterwards.
    char pattern[] = "/tmp/ps-runtime-XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(pattern));
    dir_ = pattern;
  }
  void TearDown() override {
    std::string command = "rm -rf '" + dir_ + "'";
    ASSERT_EQ(0, system(command.c_str()));
    HostTest::TearDown();
  }
  std::string dir_;
};

TEST_F(ProcessTest, MutexIsNonRecursiveAndNullSafe) {
  rl_mutex* mutex = rl_mutex_create();
  ASSERT_NE(nullptr, mutex);
  EXPECT_EQ(0, rl_mutex_lock(mutex));
  EXPECT_EQ(-1, rl_mutex_lock(mutex));  // a second lock by the owner is refused, not a hang
  // The refusal leaves the mutex usable: the unlock and the second destroy below succeed on the
  // same handle.
  EXPECT_EQ(-1, rl_mutex_destory(mutex));  // still locked
  EXPECT_EQ(0, rl_mutex_unlock(mutex));
  EXPECT_EQ(-1, rl_mutex_unlock(mutex));
  EXPECT_EQ(0, rl_mutex_destory(mutex));
  EXPECT_EQ(-1, rl_mutex_lock(nullptr));
  EXPECT_EQ(-1, rl_mutex_unlock(nullptr));
  EXPECT_EQ(-1, rl_mutex_destory(nullptr));
}

TEST_F(ProcessTest, FileChecksSeeExistenceAndSize) {
  const std::string path = dir_ + "/data.bin";
  EXPECT_EQ(0, rl_file_exists(path.c_str()));
  // A missing file has size 0, just like an empty one; only rl_file_exists tells them apart.
  EXPECT_EQ(0, rl_file_size(path.c_str()));
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before its size is asked for.
  std::ofstream(path) << std::string(1500, 'z');
  EXPECT_NE(0, rl_file_exists(path.c_str()));
  EXPECT_EQ(1500, rl_file_size(path.c_str()));
  EXPECT_EQ(0, rl_file_exists(nullptr));
  EXPECT_EQ(0, rl_file_size(nullptr));
  EXPECT_EQ((std::vector<std::string>{"rl_file_exists(" + path + ")", "rl_file_size(" + path + ")",
                                      "rl_file_exists(" + path + ")",
                                      "rl_file_size(" + path + ")", "rl_file_exists()",
                                      "rl_file_size()"}),
            Calls());
}

TEST_F(ProcessTest, WaitedCommandRunsThroughTheShellAndGivesItsStatus) {
  const std::string file = dir_ + "/made";
  // The redirection and && need a shell, and status 3 is reached only if the echo succeeded.
  const std::string command = "echo hi > '" + file + "' && exit 3";
  EXPECT_EQ(3, rl_system_ex(command.c_str(), 1, 1));
  EXPECT_NE(0, rl_file_exists(file.c_str()));
  EXPECT_EQ(0, rl_system_ex("true", 1, 1));
  // 127 is the shell's own status for a command it cannot find.
  EXPECT_EQ(127, rl_system_ex("no-such-command-here", 1, 1));
  // The shell kills itself by signal, so there is no exit status to hand on and the result is -1.
  EXPECT_EQ(-1, rl_system_ex("kill -9 $$", 1, 1));
  EXPECT_EQ(-1, rl_system_ex(nullptr, 1, 1));
  EXPECT_EQ("rl_system_ex(true, 1, 1)", Calls({"rl_system_ex"})[1]);
}

TEST_F(ProcessTest, QuietCommandWritesNothingToOurOutput) {
  // The capture redirects the file descriptor itself, so output from a child process would be
  // caught too.
  testing::internal::CaptureStdout();
  EXPECT_EQ(0, rl_system_ex("echo loud", 1, 1));
  EXPECT_EQ("", testing::internal::GetCapturedStdout());
}

TEST_F(ProcessTest, UnwaitedCommandRunsOnItsOwn) {
  // The command writes into a FIFO; opening it for reading blocks until the command runs.
  const std::string fifo = dir_ + "/fifo";
  ASSERT_EQ(0, mkfifo(fifo.c_str(), 0600));
  const std::string command = "echo started > '" + fifo + "'";
  // Must not wait: the shell blocks opening the FIFO until the stream below opens it for reading,
  // so a waiting call would never return.
  EXPECT_EQ(0, rl_system_ex(command.c_str(), 0, 1));
  std::ifstream in(fifo);
  std::string line;
  std::getline(in, line);
  EXPECT_EQ("started", line);
}

}  // namespace
