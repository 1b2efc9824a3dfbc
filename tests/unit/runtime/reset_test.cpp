// ResetForTest leaves no trace of what a test changed in the runtime, relays and bus.
#include <gtest/gtest.h>

#include <string>

#include "host/phonehost.h"
#include "platform/bus.h"
#include "platform/devctrl.h"
#include "platform/runtime.h"
#include "tests/support/HostFixture.h"

namespace {

class ResetTest : public HostTest {};

TEST_F(ResetTest, EverythingChangedIsUndone) {
  int heard = 0, sunk = 0;
  phonehost::AddListener([&](const phonehost::BusMessage&) { ++heard; });
  phonehost::SetLogLevel(phonehost::LogLevel::Debug);
  phonehost::SetLogSink([&](phonehost::LogLevel, const std::string&) { ++sunk; });
  phonehost::SetUptime(2000000000);
  ASSERT_EQ(0, phonehost::SetFixedTime("1999-01-01 00:00"));
  devctrl_set_relay(3, 1);

  phonehost::ResetForTest();

  PARSED_TIME_T now{};
  rl_get_parsedtime(&now);
  EXPECT_NE(1999, now.year);
  EXPECT_NE(2000000000, rl_get_uptime_seconds());
  EXPECT_EQ(-1, phonehost::RelayLevel(3));
  ipc_broadcast(1, 0, 0, nullptr, 0);
  EXPECT_EQ(0, heard);
  testing::internal::CaptureStderr();
  rl_log_debug("quiet");  // the test environment's level is "none" and the sink is gone
  EXPECT_EQ("", testing::internal::GetCapturedStderr());
  EXPECT_EQ(0, sunk);
  EXPECT_TRUE(phonehost::Journal().empty());
}

}  // namespace
