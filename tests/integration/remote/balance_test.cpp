// The balance query against a balance server on 127.0.0.1: polling, conversion of the answer,
// one worker at a time, refused input, and pools given back.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "host/phonehost.h"
#include "remote/Balance.h"
#include "settings/PhoneSetting.h"
#include "tests/integration/remote/RemoteServer.h"
#include "tests/integration/transfer/LoopbackServer.h"
#include "tests/support/HostFixture.h"

namespace {

// The pin travels in the query string, and RemoteServer looks answers up by path alone, so one
// Serve or Hold on this path covers every pin.
constexpr char kPath[] = "/ASPNET2/GetClientBalance.ashx";

// Tests poll through CPhoneSetting::GetBalance, which answers from the stored balance while a
// worker thread fetches the new one. The last URL, the balance and the running flag are globals
// that outlive a test, so each test begins and ends idle, and SetUp clears the first two. A test
// that changes the answer or reads the result calls WaitIdle first.
class BalanceTest : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    WaitIdle();
    // Every test starts from a URL no query has used.
    CreatBalanceThreadGuardReset();
    server_.Serve(kPath, 200, "0");
  }
  void TearDown() override {
    // A worker must be gone before the host is torn down and before server_, which it may still be
    // asking, is destroyed.
    WaitIdle();
    HostTest::TearDown();
  }
  // Leaves the running flag alone, so it may only be called when idle: a worker still running
  // could store its balance after the reset.
  static void CreatBalanceThreadGuardReset() {
    memset(g_szLastUrl, 0, sizeof(g_szLastUrl));
    __atomic_store_n(&g_account_balance, 0, __ATOMIC_SEQ_CST);
  }
  // Waits until no balance worker runs; the patience only keeps a broken test from hanging.
  static bool WaitIdle() {
    // 3000 rounds of 10 ms give about 30 seconds. Both the flag and the worker count must be zero
    // in the same round.
    for (int i = 0; i < 3000; ++i) {
      if (__atomic_load_n(&g_is_download_exist, __ATOMIC_SEQ_CST) == 0 &&
          ps::BalanceWorkersRunning() == 0)
        return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }
  BALANCE_STR Record(const std::string& pin) const {
    BALANCE_STR data;
    memset(&data, 0, sizeof(data));
    // A value no answer here produces, so a refused record can be seen to be left untouched.
    data.balance = -99;
    std::string server = server_.Base().substr(strlen("http://"));
    strcpy(data.server, server.c_str());
    strcpy(data.pin, pin.c_str());
    return data;
  }
  // One whole query: the poll that starts it, then the poll after its worker ended.
  int Fetched(const std::string& pin) {
    BALANCE_STR data = Record(pin);
    EXPECT_EQ(0, CPhoneSetting::GetInstance()->GetBalance(&data));
    EXPECT_TRUE(WaitIdle());
    // Reads the global because data was filled before the worker had its answer, and another poll
    // would start another query.
    return __atomic_load_n(&g_account_balance, __ATOMIC_SEQ_CST);
  }
  RemoteServer server_;
};

TEST_F(BalanceTest, FirstPollAnswersZeroAndTheNextTheFetchedBalance) {
  server_.Serve(kPath, 200, "42");
  BALANCE_STR data = Record("1234");
  ASSERT_EQ(0, CPhoneSetting::GetInstance()->GetBalance(&data));
  EXPECT_EQ(0, data.balance);
  ASSERT_TRUE(WaitIdle());
  ASSERT_EQ(0, CPhoneSetting::GetInstance()->GetBalance(&data));
  EXPECT_EQ(42, data.balance);
  // The second poll started a worker too. Its request must be in before the requests are counted.
  ASSERT_TRUE(WaitIdle());
  // Each poll starts a refresh.
  EXPECT_EQ(std::vector<std::string>(2, std::string(kPath) + "?pin=1234"), server_.Requests());
  EXPECT_EQ(server_.Url(std::string(kPath) + "?pin=1234"), g_szLastUrl);
}

TEST_F(BalanceTest, AnswerTextsBecomeTheirDecimalValue) {
  const struct {
    std::string body;
    int balance;
  } cases[] = {
      {"12.50", 12},
      {"1,234", 1234},
      {"1,234,567", 1234567},
      {"  -7 EUR", -7},
      {"no digits", 0},
      {"", 0},
      {"1" + std::string(99, '0'), INT_MAX},  // 100 bytes, the most there may be
      {std::string("5\0" "9", 3), 5},
  };
  // A new pin makes a new URL, which starts from 0, so the -7 of one case cannot linger into the
  // next.
  int pin = 100;
  for (const auto& c : cases) {
    server_.Serve(kPath, 200, c.body);
    EXPECT_EQ(c.balance, Fetched(std::to_string(pin++))) << c.body;
  }
}

TEST_F(BalanceTest, FailedOrOversizeAnswerKeepsTheBalance) {
  server_.Serve(kPath, 200, "77");
  // The pin stays "5555" all through, as another URL would reset the balance to 0 and hide whether
  // a failure keeps it.
  ASSERT_EQ(77, Fetched("5555"));
  server_.Serve(kPath, 200, std::string(150, '9'));  // over 100 bytes, no terminator
  EXPECT_EQ(77, Fetched("5555"));
  server_.Serve(kPath, 500, "oops");
  EXPECT_EQ(77, Fetched("5555"));
  BALANCE_STR data = Record("5555");
  ASSERT_EQ(0, CPhoneSetting::GetInstance()->GetBalance(&data));
  EXPECT_EQ(77, data.balance);
}

TEST_F(BalanceTest, UnreachableServerOfANewUrlAnswersZero) {
  server_.Serve(kPath, 200, "31");
  ASSERT_EQ(31, Fetched("1"));
  BALANCE_STR data = Record("1");
  std::string refused = RefusedUrl().substr(strlen("http://"));
  // Cuts the path off, leaving the host and port the record takes. The pin is still "1", so the
  // server alone makes the URL a new one.
  refused = refused.substr(0, refused.find('/'));
  strcpy(data.server, refused.c_str());
  ASSERT_EQ(0, CPhoneSetting::GetInstance()->GetBalance(&data));
  EXPECT_EQ(0, data.balance);  // another URL: the balance starts again from 0
  ASSERT_TRUE(WaitIdle());
  EXPECT_EQ(0, g_account_balance);
}

TEST_F(BalanceTest, RunningQueryAnswersEveryPollWithTheStoredBalance) {
  server_.Serve(kPath, 200, "8");
  ASSERT_EQ(8, Fetched("1"));
  server_.Hold(kPath);
  BALANCE_STR first = Record("1");
  ASSERT_EQ(0, CPhoneSetting::GetInstance()->GetBalance(&first));
  ASSERT_TRUE(server_.WaitForHeld(1));
  // The other account, while the query runs: the stored balance, nothing started or reset.
  BALANCE_STR other = Record("2");
  ASSERT_EQ(0, CPhoneSetting::GetInstance()->GetBalance(&other));
  EXPECT_EQ(8, other.balance);
  EXPECT_EQ(server_.Url(std::string(kPath) + "?pin=1"), g_szLastUrl);
  server_.Release(kPath);
  ASSERT_TRUE(WaitIdle());
  // One request from the first fetch and one from the held query: the other account's poll sent
  // none.
  EXPECT_EQ(2u, server_.Requests().size());
  // Idle again: the other account's poll answers 0 and queries its own URL.
  ASSERT_EQ(0, CPhoneSetting::GetInstance()->GetBalance(&other));
  EXPECT_EQ(0, other.balance);
  ASSERT_TRUE(WaitIdle());
  EXPECT_EQ(std::string(kPath) + "?pin=2", server_.Requests().back());
}

TEST_F(BalanceTest, TwoPollsAtOnceStartOneWorker) {
  // The answer is held before the threads start, so the worker outlives both polls. A quick answer
  // could end it between them, and the second poll would rightly start another.
  server_.Hold(kPath);
  server_.Serve(kPath, 200, "3");
  for (int round = 0; round < 20; ++round) {
    std::atomic<int> ready{0};
    auto poll = [&](const char* pin) {
      BALANCE_STR data = Record(pin);
      // Each thread waits until both have arrived, so the two polls meet as closely as possible.
      ready++;
      while (ready < 2) std::this_thread::yield();
      EXPECT_EQ(0, CPhoneSetting::GetInstance()->GetBalance(&data));
    };
    std::thread a(poll, "11");
    std::thread b(poll, "22");
    a.join();
    b.join();
    ASSERT_TRUE(server_.WaitForHeld(1));
    server_.Release(kPath);
    ASSERT_TRUE(WaitIdle());
    // Holds the path again while idle, ready for the next round. Either pin may win a round, so
    // only the number of requests is checked: one more each time.
    server_.Hold(kPath);
    EXPECT_EQ(static_cast<size_t>(round + 1), server_.Requests().size()) << round;
  }
  server_.Release(kPath);
}

TEST_F(BalanceTest, PinIsPercentEncodedIntoOneQueryValue) {
  // Left as they are, "&" would begin a second parameter and "#" would end the query. The balance
  // is 0 because SetUp serves "0".
  EXPECT_EQ(0, Fetched("12 34&x=1/#"));
  EXPECT_EQ(std::string(kPath) + "?pin=12%2034%26x%3D1%2F%23", server_.Requests().at(0));
}

TEST_F(BalanceTest, BadRecordsAreRefusedAndStartNothing) {
  EXPECT_EQ(-1, CPhoneSetting::GetInstance()->GetBalance(nullptr));
  EXPECT_EQ(Calls({"rl_log_err"}),
            (std::vector<std::string>{"rl_log_err(GetBalance failed, input is NULL.)"}));
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", "1234"},
      {"127.0.0.1:1", ""},
      {std::string(63, 'a'), std::string(63, '%')},  // encoded, the URL no longer fits
  };
  for (const auto& c : cases) {
    BALANCE_STR data = Record("1");
    strcpy(data.server, c.first.c_str());
    strcpy(data.pin, c.second.c_str());
    EXPECT_EQ(-1, CPhoneSetting::GetInstance()->GetBalance(&data)) << c.first << " " << c.second;
    EXPECT_EQ(-99, data.balance);
  }
  EXPECT_EQ(0, g_is_download_exist);
  EXPECT_EQ('\0', g_szLastUrl[0]);
  EXPECT_TRUE(server_.Requests().empty());
}

// The server goes into the URL as it stands; only what would change the URL's meaning or
// break it is refused.
TEST_F(BalanceTest, ServerGoesIntoTheUrlUnlessItWouldChangeItsMeaning) {
  const std::string port = server_.Base().substr(server_.Base().rfind(':') + 1);
  const std::string loopback = "127.0.0.1:" + port;
  const std::string query = std::string(kPath) + "?pin=1";
  const struct {
    std::string server;
    std::string url;      // "" when refused
    std::string request;  // what the server on 127.0.0.1 receives, when it is the one asked
  } cases[] = {
      {loopback + "/sub", "http://" + loopback + "/sub" + query, "/sub" + query},
      {loopback + "/a_b/c", "http://" + loopback + "/a_b/c" + query, "/a_b/c" + query},
      {"[::1]:" + port, "http://[::1]:" + port + query, ""},
      {"user@" + loopback, "", ""},
      {loopback + "/path?x=", "", ""},
      {loopback + "#frag", "", ""},
      {"a b", "", ""},
      {loopback + "\t", "", ""},
      {loopback + "\r\n", "", ""},
      {loopback + "\x7f", "", ""},
      {std::string("\x01") + loopback, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.server);
    memset(g_szLastUrl, 0, sizeof(g_szLastUrl));
    const size_t before = server_.Requests().size();
    BALANCE_STR data = Record("1");
    strcpy(data.server, c.server.c_str());
    EXPECT_EQ(c.url.empty() ? -1 : 0, CPhoneSetting::GetInstance()->GetBalance(&data));
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(c.url, g_szLastUrl);
    if (c.url.empty()) {
      EXPECT_EQ(-99, data.balance);
    }
    if (!c.request.empty()) {
      ASSERT_EQ(before + 1, server_.Requests().size());
      EXPECT_EQ(c.request, server_.Requests().back());
    }
  }
}

TEST_F(BalanceTest, CreatBalanceThreadRefusesWhatDoesNotFit) {
  EXPECT_EQ(-1, CreatBalanceThread(nullptr));
  // The URL is 257 characters long: 17 up to the slash and 240 more.
  EXPECT_EQ(-1, CreatBalanceThread(("http://127.0.0.1/" + std::string(240, 'x')).c_str()));
  EXPECT_EQ('\0', g_szLastUrl[0]);
}

TEST_F(BalanceTest, NoPoolIsLeftAfterManyQueries) {
  // With PS_HAVE_PJPROJECT the comparison below is left out, and the variable would be unused.
  [[maybe_unused]] const long before = phonehost::LivePools();
  server_.Serve(kPath, 200, "1");
  // Pins 0, 1 and 2 take turns, so each query has another URL than the one before. The 404 answers
  // that follow take the failing path, which must give its pool back too.
  for (int i = 0; i < 30; ++i) Fetched(std::to_string(i % 3));
  server_.Serve(kPath, 404, "");
  for (int i = 0; i < 5; ++i) Fetched("9");
  ASSERT_TRUE(WaitIdle());
  EXPECT_EQ(0, ps::BalanceWorkersRunning());
#ifndef PS_HAVE_PJPROJECT
  EXPECT_EQ(before, phonehost::LivePools());  // the host's pjlib counts them
#endif
}

}  // namespace
