// The host's schedule rows: stored as given, refused only when storing them would lose data.
#include <string>
#include <vector>

#include "host/schedules.h"
#include "tests/support/HostFixture.h"

namespace {

using ScheduleRowsTest = HostTest;

// Pins what the host's add calls do with relay and card schedule rows. A row that the store would
// cut or garble is refused with -1 and a message, and the list stays empty. A row that makes no
// sense but fits is stored, and a second add under the same id gives -2. Each test fills a row,
// adds it, and reads the store back through the list calls.
TEST_F(ScheduleRowsTest, RowsTheStoreCannotKeepAreRefusedAndNothingIsStored) {
  struct Case {
    phonehost::RelayScheduleRow row;
    std::string error;
  };
  // The id is the same in each row, so the cases differ only in source, days and time, and the
  // expected message has to come from those.
  auto relay = [](int source, const std::string& days, const std::string& time) {
    phonehost::RelayScheduleRow row;
    row.id = 5;
    row.source = source;
    row.week_days = days;
    row.time_range = time;
    return row;
  };
  // The NUL case splits its literal after \0, since "\03" would be read as one octal escape, and
  // passes the length 3 because a plain C string would end at the NUL. The 64 digits are one more
  // than the 63 that fit.
  const std::vector<Case> cases = {
      {relay(1, "", ""), "source is -1 (relays A, B, C) or 0 (cloud relays)"},
      {relay(-1, "1\t3", ""),
       "the days text holds a tab, line break or NUL, which the store cannot keep"},
      {relay(0, "", "08:00-09:00\n"),
       "the time text holds a tab, line break or NUL, which the store cannot keep"},
      {relay(-1, std::string("1\0" "3", 3), ""),
       "the days text holds a tab, line break or NUL, which the store cannot keep"},
      {relay(-1, std::string(64, '1'), ""),
       "the days text is 64 characters; the store keeps at most 63"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_EQ(-1, phonehost::AddRelaySchedule(c.row, &error)) << c.error;
    EXPECT_EQ(c.error, error);
  }
  // Looked at once after the loop: a row let in by one of the cases would still be listed here.
  EXPECT_TRUE(phonehost::ListRelaySchedules().empty());

  phonehost::CardScheduleRow card;
  card.id = 6;
  card.start_time = std::string(12, '0');
  std::string error;
  EXPECT_EQ(-1, phonehost::AddCardSchedule(card, &error));
  EXPECT_EQ("the start text is 12 characters; the store keeps at most 11", error);
  EXPECT_TRUE(phonehost::ListCardSchedules().empty());
}

// Whether a rule reads is for its readers to judge: the store keeps it as written.
TEST_F(ScheduleRowsTest, RowsAreKeptAsWrittenAndIdsAreNotReused) {
  phonehost::RelayScheduleRow row;
  row.id = 5;
  row.type = 7;
  // 63 characters is the longest days text accepted. The digit 9, the type 7 and the hour 25 name
  // nothing a schedule could use, yet the add succeeds.
  row.week_days = std::string(63, '9');
  row.time_range = "25:00-26:00";
  std::string error;
  ASSERT_EQ(0, phonehost::AddRelaySchedule(row, &error)) << error;
  const std::vector<phonehost::RelayScheduleRow> rows = phonehost::ListRelaySchedules();
  ASSERT_EQ(1u, rows.size());
  EXPECT_EQ(7, rows[0].type);
  EXPECT_EQ(row.week_days, rows[0].week_days);
  EXPECT_EQ(row.time_range, rows[0].time_range);

  // A taken id has its own code, -2, so a caller can tell it from a row refused with -1.
  EXPECT_EQ(-2, phonehost::AddRelaySchedule(row, &error));
  EXPECT_EQ("schedule 5 exists already; remove it first", error);

  phonehost::CardScheduleRow card;
  card.id = 6;
  card.mode = 2;
  card.start_date = "2025-13-40";
  ASSERT_EQ(0, phonehost::AddCardSchedule(card, &error)) << error;
  EXPECT_EQ(-2, phonehost::AddCardSchedule(card, &error));
  EXPECT_EQ("card schedule 6 exists already; remove it first", error);
  ASSERT_EQ(1u, phonehost::ListCardSchedules().size());
  EXPECT_EQ("2025-13-40", phonehost::ListCardSchedules()[0].start_date);
}

}  // namespace
