// The bus between processes: a child's messages reach a parent's WatchBus through the
// sockets under the data directory.
#include <errno.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <dirent.h>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "host/bus/internal.h"
#include "host/phonehost.h"
#include "platform/bus.h"
#include "platform/store.h"
#include "tests/support/HostFixture.h"

namespace {

using phonehost::BusMessage;
using phonehost::StoreChange;

// A private data directory, so that other test binaries' messages never arrive here.
class WatchTest : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    const char* saved = getenv("PHONESETTING_HOME");
    had_home_ = saved != nullptr;
    if (had_home_) saved_home_ = saved;
    char pattern[] = "/tmp/ps-bus-XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(pattern));
    home_ = pattern;
    setenv("PHONESETTING_HOME", home_.c_str(), 1);
  }
  void TearDown() override {
    if (had_home_) setenv("PHONESETTING_HOME", saved_home_.c_str(), 1);
    else unsetenv("PHONESETTING_HOME");
    const std::string command = "rm -rf '" + home_ + "'";
    EXPECT_EQ(0, system(command.c_str()));
    HostTest::TearDown();
  }

  std::vector<std::string> Sockets() const {
    std::vector<std::string> names;
    if (DIR* dir = opendir((home_ + "/bus").c_str())) {
      while (const dirent* entry = readdir(dir))
        if (entry->d_name[0] != '.') names.push_back(entry->d_name);
      closedir(dir);
    }
    return names;
  }

  // Sends raw bytes to every socket in the bus directory, as a confused peer would.
  void SendRaw(const void* data, size_t size) const {
    const int fd = socket(AF_UNIX, SOCK_DGRAM, 0);
    for (const auto& name : Sockets()) {
      sockaddr_un address{};
      address.sun_family = AF_UNIX;
      const std::string path = home_ + "/bus/" + name;
      strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
      sendto(fd, data, size, 0, reinterpret_cast<sockaddr*>(&address), sizeof address);
    }
    close(fd);
  }

  bool had_home_ = false;
  std::string saved_home_, home_;
};

TEST_F(WatchTest, ChildProcessMessagesReachTheWatcher) {
  int go[2];
  ASSERT_EQ(0, pipe(go));
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(go[1]);
    char byte;
    if (read(go[0], &byte, 1) != 1) _exit(2);
    // Garbage first: the watcher must skip it and still take the real messages.
    SendRaw("not a bus message", 17);
    ipc_broadcast(1, 51, 0, nullptr, 0);
    ipc_send(3, 5, 3, 0, nullptr, 0);
    _exit(0);
  }
  close(go[0]);

  std::vector<std::string> heard;
  bool released = false;
  int rounds = 0;
  const int rc = phonehost::WatchBus(
      [&](const BusMessage& m) { heard.push_back(phonehost::FormatBusMessage(m)); },
      [&] {
        if (!released) {  // first call: the socket is bound, let the child speak
          released = true;
          EXPECT_EQ(1, write(go[1], "x", 1));
        }
        // Bounded so that a lost message fails the test instead of hanging it.
        return heard.size() < 2 && ++rounds < 150;
      });
  close(go[1]);
  int status = 0;
  ASSERT_EQ(child, waitpid(child, &status, 0));
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

  EXPECT_EQ(0, rc);
  EXPECT_EQ((std::vector<std::string>{
                "broadcast message=1 param1=51 param2=0 (configuration changed, section 51)",
                "send target=3 message=5 param1=3 param2=0"}),
            heard);
  EXPECT_TRUE(Sockets().empty());  // the watcher removed its socket on the way out
}

// Runs `sender` in a child once the watcher's socket is bound, while the watcher reads; the
// child's result is checked.
void WatchWhileAChildSends(const std::function<int()>& sender,
                           const std::function<void(const BusMessage&)>& on_message,
                           const std::function<void(const StoreChange&)>& on_change,
                           const std::function<bool()>& keep_going) {
  int go[2];
  ASSERT_EQ(0, pipe(go));
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    char byte;
    if (read(go[0], &byte, 1) != 1) _exit(2);
    _exit(sender());
  }
  bool released = false;
  const int rc = phonehost::WatchBus(on_message, on_change, [&] {
    if (!released) {
      released = true;
      EXPECT_EQ(1, write(go[1], "x", 1));
    }
    return keep_going();
  });
  close(go[0]);
  close(go[1]);
  int status = 0;
  ASSERT_EQ(child, waitpid(child, &status, 0));
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(0, rc);
}

void WatchWhileAChildSends(const std::function<int()>& sender,
                           const std::function<void(const BusMessage&)>& on_message,
                           const std::function<bool()>& keep_going) {
  WatchWhileAChildSends(sender, on_message, nullptr, keep_going);
}

// A stop asked for while a sender keeps the socket full is honoured within a few messages,
// not once the flood is over.
TEST_F(WatchTest, AStopIsHonouredInTheMiddleOfAFlood) {
  phonehost::SetLogLevel(phonehost::LogLevel::None);
  size_t heard = 0;
  int asked = 0;
  WatchWhileAChildSends(
      [this] {
        // Blocking sends to the one socket: the sender waits for room, so the socket stays
        // full while it runs; it ends once the watcher's socket is gone.
        const phonehost::bus::WireMessage wire =
            phonehost::bus::Encode(BusMessage{true, 0, 1, 2, 0, 0});
        const std::vector<std::string> names = Sockets();
        if (names.size() != 1) return 1;
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const std::string path = home_ + "/bus/" + names[0];
        strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        const int fd = socket(AF_UNIX, SOCK_DGRAM, 0);
        for (int i = 0; i < 5000; ++i)
          if (sendto(fd, &wire, sizeof wire, 0, reinterpret_cast<sockaddr*>(&address),
                     sizeof address) < 0)
            break;
        close(fd);
        return 0;
      },
      // A consumer slower than the sender, as a terminal is.
      [&](const BusMessage&) {
        heard++;
        usleep(50);
      },
      [&] { return ++asked == 1 || heard == 0; });
  EXPECT_GT(heard, 0u);
  EXPECT_LE(heard, 200u) << "the watcher drained the flood before looking at the stop";
}

// A flood of garbage gives a handful of log lines, not one a datagram.
TEST_F(WatchTest, MalformedMessagesAreLoggedAtARateNotEachOne) {
  std::vector<std::string> lines;
  std::mutex lines_mutex;
  phonehost::SetLogSink([&](phonehost::LogLevel, const std::string& text) {
    std::lock_guard<std::mutex> lock(lines_mutex);
    if (text.find("WatchBus ignored") != std::string::npos) lines.push_back(text);
  });
  phonehost::SetLogLevel(phonehost::LogLevel::Error);
  std::vector<std::string> heard;
  int rounds = 0;
  WatchWhileAChildSends(
      [this] {
        for (int i = 0; i < 300; ++i) SendRaw("garbage", 7);
        // Blocking, as the garbage: a full socket must not drop it.
        const phonehost::bus::WireMessage wire =
            phonehost::bus::Encode(BusMessage{true, 0, 1, 7, 0, 0});
        SendRaw(&wire, sizeof wire);
        return 0;
      },
      [&](const BusMessage& m) { heard.push_back(phonehost::FormatBusMessage(m)); },
      // Asked about once a datagram; bounded so that a lost message fails instead of hanging.
      [&] { return heard.empty() && ++rounds < 2000; });
  phonehost::SetLogSink({});
  ASSERT_EQ(1u, heard.size());
  std::lock_guard<std::mutex> lock(lines_mutex);
  EXPECT_GE(lines.size(), 1u);
  EXPECT_LE(lines.size(), 3u);
}

TEST_F(WatchTest, SocketsOfVanishedWatchersAreRemoved) {
  ASSERT_EQ(0, mkdir((home_ + "/bus").c_str(), 0700));
  const std::string path = home_ + "/bus/99999-0.sock";
  const int fd = socket(AF_UNIX, SOCK_DGRAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  ASSERT_EQ(0, bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address));
  close(fd);  // the name stays behind, as after a crash
  ASSERT_EQ(1u, Sockets().size());

  EXPECT_EQ(0, ipc_broadcast(1, 0, 0, nullptr, 0));
  EXPECT_TRUE(Sockets().empty());
  struct stat info;
  EXPECT_NE(0, stat((home_ + "/bus").c_str(), &info)) << "the empty directory stays behind";
}

// A store change datagram with its header fields as given and `value` behind it.
std::string ChangeDatagram(uint32_t kind, uint32_t value_length, uint32_t truncated,
                           const std::string& value) {
  phonehost::bus::WireChangeHeader header{phonehost::bus::kWireChangeMagic,
                                          phonehost::bus::kWireChangeVersion, kind, 17, 2,
                                          value_length, truncated};
  return std::string(reinterpret_cast<const char*>(&header), sizeof header) + value;
}

// Malformed store changes are skipped; the well-formed one after them is handed over whole,
// and never to the broadcast callback.
TEST_F(WatchTest, MalformedStoreChangesAreIgnored) {
  phonehost::SetLogLevel(phonehost::LogLevel::None);
  const std::vector<std::string> bad = {
      ChangeDatagram(0, 5, 0, "abc"),        // shorter than it says
      ChangeDatagram(0, 2, 0, "abc"),        // longer than it says
      ChangeDatagram(9, 0, 0, ""),           // no such kind
      ChangeDatagram(0, 1, 2, "a"),          // truncated is a flag
      ChangeDatagram(0, phonehost::kMaxChangeValue + 1, 0,
                     std::string(phonehost::kMaxChangeValue + 1, 'a')),  // over the bound
      ChangeDatagram(0, 0, 0, "").substr(0, 10),  // a cut header
  };
  std::vector<std::string> changes, messages;
  int rounds = 0;
  WatchWhileAChildSends(
      [&] {
        for (const auto& datagram : bad) SendRaw(datagram.data(), datagram.size());
        const std::string good = ChangeDatagram(0, 3, 0, "a b");
        SendRaw(good.data(), good.size());
        return 0;
      },
      [&](const BusMessage& m) { messages.push_back(phonehost::FormatBusMessage(m)); },
      [&](const StoreChange& c) { changes.push_back(phonehost::FormatStoreChange(c)); },
      [&] { return changes.empty() && ++rounds < 150; });
  EXPECT_EQ((std::vector<std::string>{"set 17 2 a b"}), changes);
  EXPECT_TRUE(messages.empty());
}

// A set in a process on the same store reaches the watcher; a value over the bound arrives
// cut, and says so.
TEST_F(WatchTest, AStoreSetInAChildReachesTheWatcher) {
  const std::string long_value(phonehost::kMaxChangeValue + 100, 'v');
  std::vector<StoreChange> changes;
  int rounds = 0;
  WatchWhileAChildSends(
      [&] {
        if (phonehost::UseSqliteStore(home_, "") != 0) return 3;
        if (cfg_set_string(17, 2, "192.0.2.20") != 0) return 4;
        if (cfg_set_string(17, 3, long_value.c_str()) != 0) return 5;
        if (cfg_save(17) != 0) return 6;
        return 0;
      },
      [](const BusMessage&) {},
      [&](const StoreChange& c) { changes.push_back(c); },
      [&] { return changes.size() < 3 && ++rounds < 150; });
  ASSERT_EQ(3u, changes.size());
  EXPECT_EQ("set 17 2 192.0.2.20", phonehost::FormatStoreChange(changes[0]));
  EXPECT_EQ(StoreChange::Kind::kSet, changes[1].kind);
  EXPECT_EQ(long_value.substr(0, phonehost::kMaxChangeValue), changes[1].value);
  EXPECT_TRUE(changes[1].truncated);
  EXPECT_EQ("saved 17", phonehost::FormatStoreChange(changes[2]));
}

// The last watcher to leave takes the directory with it, so that senders with nobody
// watching skip the listing; a watcher still there keeps it.
TEST_F(WatchTest, TheLastWatcherRemovesTheBusDirectory) {
  struct stat info;
  for (const bool other_watcher : {false, true}) {
    SCOPED_TRACE(other_watcher ? "another watcher stays" : "alone");
    const int other = socket(AF_UNIX, SOCK_DGRAM, 0);
    if (other_watcher) {
      ASSERT_EQ(0, mkdir((home_ + "/bus").c_str(), 0700));
      sockaddr_un address{};
      address.sun_family = AF_UNIX;
      const std::string path = home_ + "/bus/1-0.sock";
      strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
      ASSERT_EQ(0, bind(other, reinterpret_cast<sockaddr*>(&address), sizeof address));
    }
    bool bound = false;
    EXPECT_EQ(0, phonehost::WatchBus([](const BusMessage&) {}, [&] {
      bound = stat((home_ + "/bus").c_str(), &info) == 0;
      return false;
    }));
    EXPECT_TRUE(bound);
    EXPECT_EQ(other_watcher, stat((home_ + "/bus").c_str(), &info) == 0);
    close(other);
  }
}

}  // namespace
