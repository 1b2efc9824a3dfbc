// The holiday calendar's list of dates, for the phonesetting tool and tests.
#ifndef HOST_HOLIDAYS_H
#define HOST_HOLIDAYS_H

#include <string>
#include <vector>

namespace phonehost {

// `date` is "YYYY-MM-DD", a real calendar date. 0 on success, -1 for a malformed date or a
// store failure. Adding a date twice keeps one entry.
int AddHoliday(const std::string& date);
// -1 for a malformed date or a date that is not in the calendar.
int RemoveHoliday(const std::string& date);
// True when (key, text) is a holiday as the calendar stores it: a date and its key.
bool IsHolidayRecord(int key, const std::string& text);
// Every date in the calendar, "YYYY-MM-DD", oldest first.
std::vector<std::string> ListHolidays();

}  // namespace phonehost

#endif
