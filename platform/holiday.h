// Holiday calendar (C++ linkage, as the host names it).
// Implemented by host/holiday.cpp.
#ifndef PLATFORM_HOLIDAY_H
#define PLATFORM_HOLIDAY_H

class UserControl {
 public:
  // Non-zero when today (local date) is in the holiday calendar. The text and the flag are
  // accepted for the host's other callers; the library passes null and false.
  int CheckInHoliday(char* text, bool flag);
};

UserControl* GetUserControl();

#endif
