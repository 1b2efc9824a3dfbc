// Redirects never lead a transfer from a remote server to the device's own local services
// (a loopback, link-local or unspecified address is followed only from a URL on one) nor into
// a private network it did not start in.
#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netinet/in.h>

#include <string>

#include "host/transfer/curl_session.h"
#include "platform/transfer.h"
#include "tests/integration/transfer/LoopbackServer.h"
#include "tests/support/HostFixture.h"
#include "tests/support/ToolRunner.h"

namespace {

const RFO_OPTIONS_T kOptions = {10000, 0};

// This machine's first IPv4 address that is not loopback, "" when it has none.
std::string OutwardAddress() {
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return "";
  std::string found;
  for (ifaddrs* entry = list; entry != nullptr && found.empty(); entry = entry->ifa_next) {
    if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_INET) continue;
    char text[INET_ADDRSTRLEN];
    auto* address = reinterpret_cast<sockaddr_in*>(entry->ifa_addr);
    inet_ntop(AF_INET, &address->sin_addr, text, sizeof text);
    if (!phonehost::transfer::IsLocalAddress(text)) found = text;
  }
  freeifaddrs(list);
  return found;
}

TEST(RedirectGuard, LocalAddressesAreKnown) {
  const struct {
    const char* address;
    bool local;
  } cases[] = {
      {"127.0.0.1", true},     {"127.255.0.9", true}, {"0.0.0.0", true},
      {"169.254.10.1", true},  {"::1", true},         {"::", true},
      {"fe80::1", true},       {"febf::1", true},     {"::ffff:127.0.0.1", true},
      {"::ffff:169.254.1.1", true}, {"10.0.0.1", false}, {"192.0.2.2", false},
      {"169.253.1.1", false},  {"128.0.0.1", false},  {"fec0::1", false},
      {"2001:db8::1", false},  {"::ffff:10.0.0.1", false}, {"", false},
      {"localhost", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.local, phonehost::transfer::IsLocalAddress(c.address)) << c.address;
}

// Which redirects are followed, by the address of the URL's own request and the address a
// redirect leads to.
TEST(RedirectGuard, PrivateRangesAreReachedOnlyFromWithin) {
  const struct {
    const char* origin;
    const char* target;
    bool followed;
  } cases[] = {
      {"203.0.113.5", "198.51.100.7", true},   // public to public
      {"203.0.113.5", "10.1.2.3", false},      // public into each private range
      {"203.0.113.5", "172.16.0.1", false},
      {"203.0.113.5", "172.31.255.254", false},
      {"203.0.113.5", "192.168.1.1", false},
      {"203.0.113.5", "100.64.0.1", false},
      {"203.0.113.5", "100.127.255.254", false},
      {"2001:db8::5", "fd12::1", false},
      {"2001:db8::5", "fc00::1", false},
      {"2001:db8::5", "::ffff:192.168.0.9", false},
      {"203.0.113.5", "127.0.0.1", false},     // and into the device's own, as before
      {"203.0.113.5", "169.254.0.1", false},
      {"203.0.113.5", "172.32.0.1", true},     // just outside the ranges
      {"203.0.113.5", "172.15.255.255", true},
      {"203.0.113.5", "100.128.0.1", true},
      {"203.0.113.5", "100.63.255.255", true},
      {"203.0.113.5", "192.169.0.1", true},
      {"203.0.113.5", "11.0.0.1", true},
      {"2001:db8::5", "fe00::1", true},
      {"10.0.0.1", "10.200.3.4", true},        // within one private range
      {"192.168.1.10", "192.168.7.1", true},
      {"fd00::10", "fc01::2", true},
      {"::ffff:10.0.0.1", "10.0.0.2", true},
      {"10.0.0.1", "192.168.1.1", false},      // from one private range into another
      {"100.64.0.9", "10.0.0.1", false},
      {"192.168.1.10", "127.0.0.1", false},
      {"127.0.0.1", "192.168.1.1", true},      // the device's own services may lead anywhere
      {"127.0.0.1", "::1", true},
      {"192.168.1.10", "203.0.113.5", true},   // out of a private range
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.followed, phonehost::transfer::RedirectMayLeadTo(c.origin, c.target))
        << c.origin << " -> " << c.target;
}

class RedirectGuardTest : public HostTest {};

TEST_F(RedirectGuardTest, ARemoteServerCannotRedirectToLoopback) {
  const std::string outward = OutwardAddress();
  if (outward.empty()) GTEST_SKIP() << "no address but loopback on this machine";
  LoopbackServer local;
  httplib::Server remote;
  remote.Get("/to-local", [&](const httplib::Request&, httplib::Response& res) {
    res.set_redirect(local.Url("/bytes/10"));
  });
  remote.Get("/to-self", [&](const httplib::Request&, httplib::Response& res) {
    res.set_redirect("/here");
  });
  remote.Get("/here", [&](const httplib::Request&, httplib::Response& res) {
    res.set_content("remote", "text/plain");
  });
  // As LoopbackServer: its stop must not wait out a connection kept idle.
  remote.set_keep_alive_max_count(1);
  const int port = remote.bind_to_any_port(outward);
  ASSERT_GT(port, 0);
  std::thread serving([&] { remote.listen_after_bind(); });
  while (!remote.is_running()) std::this_thread::yield();
  const std::string base = "http://" + outward + ":" + std::to_string(port);

  TempDir dir;
  const std::string target = dir.path() + "/file";
  EXPECT_EQ(-1, rfo_download_to_file((base + "/to-local").c_str(), target.c_str(), kOptions, 0));
  EXPECT_NE(0, access(target.c_str(), F_OK));
  RFO_MEMORY_T result{};
  EXPECT_EQ(-1, rfo_download_to_memory((base + "/to-local").c_str(), &result, kOptions, 0));
  EXPECT_EQ(-1, rfo_get_redirect_url((base + "/to-local").c_str()));
  // A redirect within the remote server is followed as before.
  ASSERT_EQ(0, rfo_download_to_memory((base + "/to-self").c_str(), &result, kOptions, 0));
  EXPECT_EQ("remote", std::string(result.data, static_cast<size_t>(result.length)));
  remote.stop();
  serving.join();
}

// Without a limit of the caller's, a body longer than an int32 length can say is refused as
// soon as its length is declared, rather than read into memory.
TEST_F(RedirectGuardTest, AMemoryTransferWithoutALimitRefusesMoreThanAnInt32) {
  LoopbackServer server;
  RFO_MEMORY_T result{};
  EXPECT_EQ(-1, rfo_download_to_memory(server.Url("/bytes/3000000000").c_str(), &result,
                                       kOptions, 0));
  EXPECT_EQ(nullptr, result.data);
  bool refused_for_size = false;
  // The host's own line, journaled apart from the library's.
  for (const std::string& call : Calls({"host_log_err"}))
    refused_for_size |= call.find("larger than 2147483647 bytes") != std::string::npos;
  EXPECT_TRUE(refused_for_size);
}

}  // namespace
