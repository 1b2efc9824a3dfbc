// The XML browser's page file is one path for the whole machine, so test binaries that fetch
// or read pages take turns on it across checkouts too (ctest's resource lock covers one run
// only): each holds a lock for its whole run, named apart from the page file and its temporaries.
#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

class PageFileTurn : public ::testing::Environment {
 public:
  void SetUp() override {
    fd_ = open("/tmp/phonesetting-tests-page-file.lock", O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    ASSERT_GE(fd_, 0) << "cannot open the page file's lock";
    while (flock(fd_, LOCK_EX) != 0) {
      ASSERT_EQ(EINTR, errno) << "cannot take the page file's lock";
    }
  }
  void TearDown() override {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
  }

 private:
  int fd_ = -1;
};

const ::testing::Environment* const kTurn =
    ::testing::AddGlobalTestEnvironment(new PageFileTurn);

}  // namespace
