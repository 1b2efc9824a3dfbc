// The unit-test fixture: fresh in-memory host, fixed clock, empty journal.
#include "tests/support/HostFixture.h"

#include <algorithm>

// Resets the host before and after each test, so no state passes from one test to the next, and
// turns journal entries into texts in recorded order, so a test can compare a whole call sequence.
void HostTest::SetUp() {
  phonehost::ResetForTest();
  phonehost::SetFixedTime("2025-03-26 16:00:24");
  phonehost::EnableJournal(true);
}

void HostTest::TearDown() { phonehost::ResetForTest(); }

std::vector<std::string> HostTest::Calls() {
  std::vector<std::string> texts;
  for (const auto& entry : phonehost::Journal()) texts.push_back(entry.Text());
  return texts;
}

std::vector<std::string> HostTest::Calls(const std::vector<std::string>& calls) {
  std::vector<std::string> texts;
  for (const auto& entry : phonehost::Journal())
    if (std::find(calls.begin(), calls.end(), entry.call) != calls.end())
      texts.push_back(entry.Text());
  return texts;
}
