// The walk over the rules' boundaries finds exactly the changes that the engines give when
// asked at every minute of the host clock: weekly rules, date ranges, holidays, cards.
#include <stdint.h>
#include <string.h>

#include <set>
#include <string>
#include <vector>

#include "common/Text.h"
#include "host/holidays.h"
#include "host/schedules.h"
#include "platform/store_lists.h"
#include "schedule/CardDecision.h"
#include "schedule/CardSchedule.h"
#include "schedule/RelayDecision.h"
#include "schedule/RelaySchedule.h"
#include "tests/support/HostFixture.h"
#include "tests/support/RelayRule.h"
#include "tools/phonesetting/schedules/ScheduleTimes.h"

namespace {

cli::Moment At(int year, int month, int day, int hour, int minute) {
  cli::Moment moment;
  moment.year = year;
  moment.month = month;
  moment.day = day;
  moment.minute = hour * 60 + minute;
  return moment;
}

std::string Line(const cli::Moment& at, bool inside, bool holiday) {
  return cli::MomentText(at) + (inside ? " inside" : " outside") + (holiday ? " holiday" : "");
}

// The answer at `from` and at each change after it, up to the end of the last day.
std::vector<std::string> Lines(const cli::Moment& from, const cli::Answers& answers) {
  std::vector<std::string> lines = {Line(from, answers.inside_at_start, answers.holiday_at_start)};
  for (const cli::Change& change : answers.changes)
    lines.push_back(Line(change.at, change.inside, change.holiday));
  return lines;
}

class ScheduleTimesTest : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    // Tens of thousands of checks: the journal is not what these tests look at.
    phonehost::EnableJournal(false);
  }

  cli::Holidays AddHolidays(const std::vector<std::string>& dates) {
    std::set<int32_t> days;
    for (const std::string& date : dates) {
      EXPECT_EQ(0, phonehost::AddHoliday(date)) << date;
      days.insert(std::stoi(date.substr(0, 4) + date.substr(5, 2) + date.substr(8, 2)));
    }
    return cli::Holidays(days);
  }

  // The engine's check asked at every minute from `from` to the end of its `days` days.
  static std::vector<std::string> EveryMinute(const cli::Moment& from, int days,
                                              const cli::Holidays& holidays,
                                              int (*check)(void* subject), void* subject) {
    std::vector<std::string> lines;
    cli::Moment end = from;
    for (int d = 0; d < days; ++d) end = cli::NextDay(end);
    bool current = false;
    for (cli::Moment at = from; at < end;) {
      EXPECT_EQ(0, phonehost::SetFixedTime(cli::MomentText(at)));
      const bool inside = check(subject) == 0;
      if (lines.empty() || inside != current) lines.push_back(Line(at, inside, holidays.On(at)));
      current = inside;
      if (++at.minute == 24 * 60) at = cli::NextDay(at);
    }
    return lines;
  }
};

TEST_F(ScheduleTimesTest, RelayChangesAreTheEnginesAtEveryMinute) {
  struct Case {
    const char* what;
    bool cloud;
    int relay;
    std::vector<RELAY_SCHEDULE_T> rules;
    cli::Moment from;
    int days;
    std::vector<std::string> holidays;
  };
  const std::vector<Case> cases = {
      {"overlapping weekly windows, a holiday", false, 0,
       {Rule(1, "", "135", "09:00-17:00"), Rule(1, "", "12", "16:00-19:00")},
       At(2025, 12, 20, 12, 0), 6, {"2025-12-24"}},
      {"relay C never asks the calendar", false, 2,
       {Rule(1, "", "135", "09:00-17:00"), Rule(1, "", "12", "16:00-19:00")},
       At(2025, 12, 21, 0, 0), 4, {"2025-12-22"}},
      {"whole days across the year end, a holiday inside", false, 1,
       {Rule(2, "", "", "-"), Rule(0, "20251230-20260102", "", "")}, At(2025, 12, 29, 0, 0), 6,
       {"2026-01-01"}},
      {"an evening window that runs into a morning one", false, 2,
       {Rule(0, "20260105-20260109", "", "22:00-23:59"), Rule(2, "", "", "00:00-01:00")},
       At(2026, 1, 4, 12, 0), 6, {}},
      {"single minutes over a leap day", false, 0,
       {Rule(1, "", "06", "10:00-10:00"), Rule(2, "", "", "23:59-23:59")},
       At(2028, 2, 26, 0, 0), 5, {"2028-02-29"}},
      {"a weekday of a date range on a leap day", false, 2,
       {Rule(0, "20280227-20280301", "2", "00:00-23:59")}, At(2028, 2, 27, 0, 0), 4, {}},
      {"rules that never match beside one that does", false, 0,
       {Rule(2, "", "", "8h-9h"), Rule(2, "", "", "22:00-06:00"),
        Rule(0, "20251231-20251230", "", ""), Rule(7, "", "", ""),
        Rule(1, "", "x", "12:00-13:00"), Rule(2, "", "", "12:00-12:30")},
       At(2025, 12, 30, 11, 0), 3, {"2025-12-31"}},
      {"a cloud relay: no calendar, a type passed over", true, 0,
       {Rule(5, "", "", ""), Rule(1, "", "4", "-"), Rule(0, "20251224-20251225", "35", "")},
       At(2025, 12, 24, 0, 0), 3, {"2025-12-24"}},
      {"a cloud relay's date-range window", true, 1,
       {Rule(0, "20251224-20251226", "35", "12:00-13:00")}, At(2025, 12, 23, 0, 0), 5,
       {"2025-12-26"}},
  };
  for (const Case& c : cases) {
    phonehost::ResetForTest();
    phonehost::EnableJournal(false);
    const cli::Holidays holidays = AddHolidays(c.holidays);
    CRelaySchedule engine;
    (c.cloud ? engine.cloud_relay_schedules : engine.relay_schedules)[c.relay] = c.rules;
    cli::Boundaries boundaries;
    boundaries.AddWindows(c.rules);
    const bool asks = ps::relay_decision::AsksHoliday(c.cloud, c.relay);
    const cli::Answers answers = cli::FindChanges(
        c.from, c.days, boundaries, SIZE_MAX, holidays,
        [&](const PARSED_TIME_T& time, bool holiday) {
          return ps::relay_decision::Decide(c.rules, time, asks && holiday).answer == 0;
        });

    struct Subject {
      CRelaySchedule* engine;
      const Case* c;
    } subject = {&engine, &c};
    const std::vector<std::string> expected = EveryMinute(
        c.from, c.days, holidays,
        [](void* p) {
          const Subject& s = *static_cast<Subject*>(p);
          if (s.c->cloud) return s.engine->CheckCloudRelaySchedule(s.c->relay);
          if (s.c->relay == 0) return s.engine->CheckRelayASchedule();
          if (s.c->relay == 1) return s.engine->CheckRelayBSchedule();
          return s.engine->CheckRelayCSchedule();
        },
        &subject);
    EXPECT_EQ(expected, Lines(c.from, answers)) << c.what;
    EXPECT_GT(expected.size(), 1u) << c.what << ": a case without a change shows nothing";
  }
}

TEST_F(ScheduleTimesTest, CardChangesAreTheEnginesAtEveryMinute) {
  const int kMonToFri = 0x1111100, kMonWedFri = 0x1010100;
  for (const phonehost::CardScheduleRow& row : std::vector<phonehost::CardScheduleRow>{
           {31, 0, 0, "", "", "08:00", "08:00"},
           {32, 1, kMonToFri, "", "", "08:00", "12:00"},
           {33, 2, 0, "2025-12-30", "2026-01-02", "", ""},
           {34, 2, kMonWedFri, "2026-02-26", "2026-03-03", "10:00", "11:00"},
           {35, 1, 0, "", "", "", ""},
           {36, 0, 0, "", "", "08:00", ""},
           {37, 5, 0, "", "", "", ""},
           {38, 2, 0, "2026-03-01", "2026-02-01", "", ""},
       }) {
    std::string error;
    ASSERT_EQ(0, phonehost::AddCardSchedule(row, &error)) << error;
  }
  struct Case {
    int status;
    std::vector<int32_t> schedules;
    cli::Moment from;
    int days;
  };
  const std::vector<Case> cases = {
      {1, {31}, At(2025, 12, 24, 7, 0), 3},
      {1, {32, 33}, At(2025, 12, 28, 0, 0), 7},
      {3, {34}, At(2026, 2, 25, 0, 0), 7},
      {1, {99, 36, 37}, At(2025, 12, 1, 0, 0), 2},
      {1, {37, 38, 31}, At(2026, 2, 27, 0, 0), 2},
      {1, {35}, At(2025, 12, 1, 0, 0), 1},
      {0, {}, At(2025, 12, 1, 0, 0), 1},
      {2, {35}, At(2025, 12, 1, 0, 0), 1},
  };
  const cli::Holidays holidays = AddHolidays({"2025-12-31"});
  for (const Case& c : cases) {
    DOOR_KEY_T key;
    memset(&key, 0, sizeof(key));
    key.card_status = c.status;
    for (size_t i = 0; i < c.schedules.size(); ++i) key.schedule_ids[i] = c.schedules[i];
    CARD_SCHEDULE_T* head = cfg_get_cardschedule_list();
    ASSERT_NE(nullptr, head);
    cli::Boundaries boundaries;
    boundaries.AddWindows(head);
    const cli::Answers answers =
        cli::FindChanges(c.from, c.days, boundaries, SIZE_MAX, holidays,
                         [&](const PARSED_TIME_T& time, bool) {
                           return ps::card_decision::KeyAdmits(key, head, time);
                         });
    cfg_destory_cardschedule_list(head);
    const std::vector<std::string> expected = EveryMinute(
        c.from, c.days, holidays,
        [](void* k) {
          return CCardSchedule::GetInstance()->CheckCardStatus(static_cast<DOOR_KEY_T*>(k));
        },
        &key);
    EXPECT_EQ(expected, Lines(c.from, answers)) << "status " << c.status << " first schedule "
                                                 << (c.schedules.empty() ? 0 : c.schedules[0]);
  }
}

// --count stops the walk at the limit; the days walked carry their holidays for the chart.
TEST_F(ScheduleTimesTest, TheWalkStopsAtItsLimitAndMarksHolidays) {
  const cli::Holidays holidays({20251225});
  cli::Boundaries boundaries;
  boundaries.AddWindow(9 * 60, 17 * 60);
  const std::vector<RELAY_SCHEDULE_T> rules = {Rule(2, "", "", "09:00-17:00")};
  const auto inside = [&](const PARSED_TIME_T& time, bool holiday) {
    return ps::relay_decision::Decide(rules, time, holiday).answer == 0;
  };
  cli::Answers answers =
      cli::FindChanges(At(2025, 12, 24, 12, 0), 31, boundaries, 3, holidays, inside);
  EXPECT_EQ((std::vector<std::string>{"2025-12-24 12:00 inside", "2025-12-24 17:01 outside",
                                      "2025-12-26 09:00 inside", "2025-12-26 17:01 outside"}),
            Lines(At(2025, 12, 24, 12, 0), answers));
  EXPECT_EQ((std::vector<bool>{false, true, false}), answers.holidays);

  answers = cli::FindChanges(At(2025, 12, 24, 0, 0), 3, boundaries, SIZE_MAX, holidays, inside);
  EXPECT_EQ("                 00    06    12    18\n"
            "2025-12-24 Wed   .........########+......\n"
            "2025-12-25 Thu   ........................  holiday\n"
            "2025-12-26 Fri   .........########+......\n",
            cli::Chart(At(2025, 12, 24, 0, 0), 3, answers));
}

}  // namespace
