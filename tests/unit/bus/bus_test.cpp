// In-process delivery of broadcasts and sends, their journal entries and their one-line form.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/phonehost.h"
#include "platform/bus.h"
#include "tests/support/HostFixture.h"

namespace {

using phonehost::BusMessage;

// Registers listeners that turn each message into its one-line text, sends messages through
// ipc_broadcast and ipc_send, and compares what was heard with the expected text. Delivery happens
// inside the sending call, so results are checked right after it without waiting. Registration
// returns a handle, and removal takes that handle.
class BusTest : public HostTest {
 protected:
  std::vector<std::string> heard_;
  int Listen() {
    return phonehost::AddListener(
        [this](const BusMessage& m) { heard_.push_back(phonehost::FormatBusMessage(m)); });
  }
};

TEST_F(BusTest, ListenersHearBroadcastsAndSendsOnTheCallersThread) {
  Listen();
  int second = 0;
  // param1 is 17 in the broadcast and 3 in the send, so a listener that hears both ends at 20.
  phonehost::AddListener([&](const BusMessage& m) { second += static_cast<int>(m.param1); });
  EXPECT_EQ(0, ipc_broadcast(1, 17, 0, nullptr, 0));
  EXPECT_EQ(0, ipc_send(3, 5, 3, 0, nullptr, 0));
  EXPECT_EQ((std::vector<std::string>{
                "broadcast message=1 param1=17 param2=0 (configuration changed, section 17)",
                "send target=3 message=5 param1=3 param2=0"}),
            heard_);
  EXPECT_EQ(20, second);
  EXPECT_EQ((std::vector<std::string>{"ipc_broadcast(1, 17, 0, 0)", "ipc_send(3, 5, 3, 0, 0)"}),
            Calls());
}

TEST_F(BusTest, RemovedListenerHearsNothingMore) {
  const int handle = Listen();
  ipc_broadcast(2, 0, 0, nullptr, 0);
  phonehost::RemoveListener(handle);
  ipc_broadcast(2, 3, 0, nullptr, 0);
  EXPECT_EQ(1u, heard_.size());
}

TEST_F(BusTest, ListenerMayRemoveItselfWhileHearing) {
  // Captured by reference, because the listener exists before AddListener has returned the handle
  // it must remove.
  int handle = 0, calls = 0;
  handle = phonehost::AddListener([&](const BusMessage&) {
    ++calls;
    phonehost::RemoveListener(handle);
  });
  ipc_broadcast(1, 0, 0, nullptr, 0);
  ipc_broadcast(1, 0, 0, nullptr, 0);
  EXPECT_EQ(1, calls);
}

TEST_F(BusTest, FormatNamesWhatTheMessageMeans) {
  // The values of a message run broadcast flag, target, message, param1, param2, length. The rows
  // show the target printed for a send and the length printed when it is not 0.
  const std::pair<BusMessage, const char*> cases[] = {
      {{true, 0, 1, 0, 0, 0}, "broadcast message=1 param1=0 param2=0 (configuration changed, section 0)"},
      {{true, 0, 2, 0, 0, 0}, "broadcast message=2 param1=0 param2=0 (status changed, network)"},
      {{true, 0, 2, 3, 0, 0}, "broadcast message=2 param1=3 param2=0 (status changed, SNTP)"},
      {{true, 0, 2, 7, 0, 0}, "broadcast message=2 param1=7 param2=0 (status changed, kind 7)"},
      {{true, 0, 9, 1, 2, 4}, "broadcast message=9 param1=1 param2=2 length=4"},
      {{false, 3, 5, 3, 0, 0}, "send target=3 message=5 param1=3 param2=0"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.second, phonehost::FormatBusMessage(c.first));
}

}  // namespace
