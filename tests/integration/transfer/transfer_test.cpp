// The libcurl transfer service: whole files or nothing, size limits, retries, redirects.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "host/transfer.h"
#include "platform/store.h"
#include "platform/transfer.h"
#include "tests/integration/transfer/LoopbackServer.h"
#include "tests/support/HostFixture.h"
#include "tests/support/ReferenceFile.h"
#include "tests/support/ToolRunner.h"

namespace {

// Runs file, memory and redirect transfers against an in-process HTTP server and checks the result
// code together with what is left on disk, in memory or in the settings store. The fixture gives
// every test its own server and temporary directory, and the request path picks the server's
// behaviour: a body of a given size, a chunked one, a dropped connection or a held answer. Tests
// that depend on timing wait for an event the server records and later release the held answer, so
// they need no fixed sleeps. Results of 0 mean success and -1 failure, and a size limit of 0 means
// no limit.
const RFO_OPTIONS_T kOptions = {10000, 3};

// The stream is a temporary, destroyed at the end of the statement, so the text is flushed and the
// file closed before a transfer looks at it.
void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// Hidden names are listed too, so a leftover temporary beside the target shows up. The order is
// whatever readdir gives, which is enough while callers expect a single name.
std::vector<std::string> Entries(const std::string& dir) {
  std::vector<std::string> names;
  DIR* d = opendir(dir.c_str());
  while (dirent* entry = readdir(d))
    if (std::string(entry->d_name) != "." && std::string(entry->d_name) != "..")
      names.push_back(entry->d_name);
  closedir(d);
  return names;
}

class TransferTest : public HostTest {
 protected:
  std::string Target() const { return dir_.path() + "/file.bin"; }
  LoopbackServer server_;
  TempDir dir_;
};

// The limit is inclusive: 4096 bytes pass a limit of 4096. An empty body still has to create the
// file, and each later case replaces the file of the one before.
TEST_F(TransferTest, WholeBodyLandsAtTheTargetAndTheCallIsJournalled) {
  const struct {
    std::string path;
    size_t size;
    int max_size;
  } cases[] = {
      {"/bytes/0", 0, 0},
      {"/bytes/100000", 100000, 0},
      {"/bytes/4096", 4096, 4096},  // exactly at the limit
      {"/chunked/70000", 70000, 70000},
      {"/moved", 10, 0},  // redirect within http
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    // The journal check below expects exactly one entry, so calls of earlier cases have to go
    // first.
    phonehost::ClearJournal();
    ASSERT_EQ(0, rfo_download_to_file(server_.Url(c.path).c_str(), Target().c_str(), kOptions,
                                      c.max_size));
    EXPECT_EQ(Body(c.size), FileText(Target()));
    EXPECT_EQ(std::vector<std::string>{"file.bin"}, Entries(dir_.path()));
    EXPECT_EQ((std::vector<std::string>{"rfo_download_to_file(" + server_.Url(c.path) + ", " +
                                        Target() + ", 10000, 3, " +
                                        std::to_string(c.max_size) + ")"}),
              Calls({"rfo_download_to_file"}));
  }
}

// The limit is tested both ways: 5000 declared bytes are one too many for 4999, while a chunked
// body declares no length, so passing 65536 can only be noticed as the data arrives.
TEST_F(TransferTest, FailureLeavesAnExistingTargetAndNoPartialFile) {
  ResettingListener resetting;
  const struct {
    std::string name;
    std::string url;
    int max_size;
  } cases[] = {
      {"not found", server_.Url("/missing"), 0},
      {"declared length over the limit", server_.Url("/bytes/5000"), 4999},
      {"chunked body over the limit", server_.Url("/chunked/70000"), 65536},
      {"connection dropped mid-body", server_.Url("/cut/100000"), 0},
      {"connection reset", resetting.Url("/x"), 0},
      {"connection refused", RefusedUrl(), 0},
      {"not http", "ftp://127.0.0.1/file.bin", 0},
      {"local file", "file:///etc/hostname", 0},
      {"no URL at all", "not a url", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Written afresh for each case, so damage done by one cannot hide or cause a failure in the
    // next.
    WriteFile(Target(), "old contents");
    EXPECT_EQ(-1, rfo_download_to_file(c.url.c_str(), Target().c_str(), kOptions, c.max_size));
    EXPECT_EQ("old contents", FileText(Target()));
    EXPECT_EQ(std::vector<std::string>{"file.bin"}, Entries(dir_.path()));
  }
}

TEST_F(TransferTest, ConnectionFailuresAreTriedAgainAsOftenAsTheOptionsSay) {
  for (int retries : {0, 1, 3}) {
    SCOPED_TRACE(retries);
    // A new listener each round starts the count at zero; 3 retries must then give 4 accepted
    // connections, the first try included.
    ResettingListener resetting;
    EXPECT_EQ(-1, rfo_download_to_file(resetting.Url("/x").c_str(), Target().c_str(),
                                       RFO_OPTIONS_T{10000, retries}, 0));
    EXPECT_EQ(1 + retries, resetting.Accepted());
  }
}

// kOptions allows 3 retries, so a repeated request would show as more than one begin event. An
// oversized body counts as an answer just as a 404 does.
TEST_F(TransferTest, AnAnswerTheServerGaveIsNotTriedAgain) {
  EXPECT_EQ(-1, rfo_download_to_file(server_.Url("/missing").c_str(), Target().c_str(),
                                     kOptions, 0));
  EXPECT_EQ(-1, rfo_download_to_file(server_.Url("/bytes/5000").c_str(), Target().c_str(),
                                     kOptions, 10));
  std::vector<std::string> events = server_.Events();
  EXPECT_EQ(1, std::count(events.begin(), events.end(), "begin /bytes/5000"));
}

TEST_F(TransferTest, TimeOutEndsAResponseThatNeverComes) {
  EXPECT_EQ(-1, rfo_download_to_file(server_.Url("/held/never").c_str(), Target().c_str(),
                                     RFO_OPTIONS_T{200, 0}, 0));
  EXPECT_NE(0, access(Target().c_str(), F_OK));  // nothing there, nothing left
  // Lets the held request finish before the fixture takes the server down.
  server_.Release("never");
}

TEST_F(TransferTest, SymlinkAtTheTargetIsReplacedNotFollowed) {
  std::string elsewhere = dir_.path() + "/elsewhere";
  WriteFile(elsewhere, "precious");
  ASSERT_EQ(0, symlink(elsewhere.c_str(), Target().c_str()));
  ASSERT_EQ(0, rfo_download_to_file(server_.Url("/bytes/64").c_str(), Target().c_str(),
                                    kOptions, 0));
  struct stat info;
  // lstat looks at the name itself; stat would follow a surviving link to the regular file behind
  // it and the check would pass wrongly.
  ASSERT_EQ(0, lstat(Target().c_str(), &info));
  EXPECT_TRUE(S_ISREG(info.st_mode));
  EXPECT_EQ(Body(64), FileText(Target()));
  EXPECT_EQ("precious", FileText(elsewhere));
}

// What a progress display reads: the bytes of the body so far, while the call runs, and
// nothing once it is over.
TEST_F(TransferTest, ARunningTransferReportsTheBytesItHasReceived) {
  EXPECT_EQ(-1, phonehost::TransferBytesArrived(Target()));
  int result = 1;
  std::thread transfer([&] {
    result = rfo_download_to_file(server_.Url("/half/progress/20000").c_str(), Target().c_str(),
                                  kOptions, 0);
  });
  ASSERT_TRUE(server_.WaitFor("half progress"));
  // The client takes the first half in its own time; bounded so that a fault cannot hang.
  const auto patience = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  long long seen = -1;
  // The server holds back the second half of the 20000 bytes until it is released, so the count
  // comes to rest at 10000 and polling cannot overshoot it.
  while (seen != 10000 && std::chrono::steady_clock::now() < patience) {
    seen = phonehost::TransferBytesArrived(Target());
    std::this_thread::yield();
  }
  EXPECT_EQ(10000, seen);
  // Progress is looked up by target path, so another path reports nothing even while this transfer
  // runs.
  EXPECT_EQ(-1, phonehost::TransferBytesArrived(dir_.path() + "/other.bin"));
  server_.Release("progress");
  // The join must come before result is read, since the other thread writes it without a lock.
  transfer.join();
  EXPECT_EQ(0, result);
  EXPECT_EQ(Body(20000), FileText(Target()));
  EXPECT_EQ(-1, phonehost::TransferBytesArrived(Target()));
}

TEST_F(TransferTest, MissingDirectoryFails) {
  EXPECT_EQ(-1, rfo_download_to_file(server_.Url("/bytes/10").c_str(),
                                     (dir_.path() + "/no/such/dir/file").c_str(), kOptions, 0));
}

TEST_F(TransferTest, MemoryTransferHandsOutTheTerminatedBody) {
  server_.SetText("12.50");
  RFO_MEMORY_T result = {nullptr, 0};
  ASSERT_EQ(0, rfo_download_to_memory(server_.Url("/text").c_str(), &result, kOptions, 100));
  ASSERT_NE(nullptr, result.data);
  EXPECT_STREQ("12.50", result.data);
  // The length leaves out the terminator: 5 for the five characters of the text.
  EXPECT_EQ(5, result.length);

  EXPECT_EQ(-1, rfo_download_to_memory(server_.Url("/bytes/101").c_str(), &result, kOptions, 100));
  // The same struct is reused on purpose: a failed call must clear the pointer left by the
  // successful one.
  EXPECT_EQ(nullptr, result.data);
  EXPECT_EQ(-1, rfo_download_to_memory(server_.Url("/missing").c_str(), &result, kOptions, 100));
  EXPECT_EQ(-1, rfo_download_to_memory(server_.Url("/text").c_str(), nullptr, kOptions, 100));
}

TEST_F(TransferTest, RedirectAnswerIsStoredAndAuthenticationReported) {
  server_.SetText("https://provisioning.example/config");
  // Emptied first, so the text read back can only have been stored by the call under test.
  cfg_set_string(16, 128, "");
  EXPECT_EQ(0, rfo_get_redirect_url(server_.Url("/text").c_str()));
  char answer[512];
  cfg_get_string(16, 128, answer, sizeof(answer), "");
  EXPECT_STREQ("https://provisioning.example/config", answer);

  cfg_set_string(16, 128, "");
  EXPECT_EQ(4, rfo_get_redirect_url(server_.Url("/auth").c_str()));
  EXPECT_EQ(-1, rfo_get_redirect_url(server_.Url("/missing").c_str()));
  EXPECT_EQ(-1, rfo_get_redirect_url(RefusedUrl().c_str()));
  // One read after the three calls: neither the authentication result nor the two failures may
  // have stored an answer.
  cfg_get_string(16, 128, answer, sizeof(answer), "");
  EXPECT_STREQ("", answer);
}

}  // namespace

namespace {

// Transfers one after the other share libcurl handles: nothing of one (its size limit, its
// time-out, its body) carries into the next, whichever call made it.
TEST_F(TransferTest, NothingOfOneTransferCarriesIntoTheNext) {
  const RFO_OPTIONS_T short_wait = {300, 0};
  EXPECT_EQ(-1, rfo_download_to_file(server_.Url("/bytes/2000").c_str(), Target().c_str(),
                                     kOptions, 1000));
  // Same URL as the refused call; a limit of 1000 still in force would refuse its 2000 bytes
  // again.
  EXPECT_EQ(0, rfo_download_to_file(server_.Url("/bytes/2000").c_str(), Target().c_str(),
                                    kOptions, 0));
  EXPECT_EQ(2000u, FileText(Target()).size());
  RFO_MEMORY_T result = {nullptr, 0};
  EXPECT_EQ(-1, rfo_download_to_memory(server_.Url("/bytes/101").c_str(), &result, short_wait, 100));
  server_.SetText("second");
  ASSERT_EQ(0, rfo_download_to_memory(server_.Url("/text").c_str(), &result, kOptions, 0));
  EXPECT_STREQ("second", result.data);
  // A second server after the first: each answers its own request.
  LoopbackServer other;
  other.SetText("other");
  ASSERT_EQ(0, rfo_download_to_memory(other.Url("/text").c_str(), &result, kOptions, 0));
  EXPECT_STREQ("other", result.data);
  // Back to the first server with the same path: an answer of "other" here would mean the request
  // went to the wrong connection.
  ASSERT_EQ(0, rfo_download_to_memory(server_.Url("/text").c_str(), &result, kOptions, 0));
  EXPECT_STREQ("second", result.data);
}

}  // namespace
