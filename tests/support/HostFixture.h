// The fixture every unit test builds on: a fresh in-memory host, a fixed clock and an empty
// journal that records every platform call.
#ifndef TESTS_SUPPORT_HOSTFIXTURE_H
#define TESTS_SUPPORT_HOSTFIXTURE_H

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/phonehost.h"

class HostTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The journal's entries as texts, e.g. "cfg_set_int(0, 1, 5)".
  static std::vector<std::string> Calls();
  // Only the entries whose call is one of `calls` (e.g. {"cfg_save", "ipc_broadcast"}).
  static std::vector<std::string> Calls(const std::vector<std::string>& calls);
};

#endif
