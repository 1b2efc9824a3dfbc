// Fuzzes the card date and time parsers on 12-byte fields against strptime "%Y-%m-%d" and
// "%H:%M" over the whole text, and the weekday mask on every day.
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include "common/ScheduleText.h"
#include "fuzz/FuzzField.h"

namespace text = ps::schedule_text;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzField<12> field(data, size);
  const std::string whole = field.text();

  const int32_t date = text::ParseCardDate(field.data(), 12);
  if (date >= 0) {
    struct tm parsed {};
    const char* end = strptime(whole.c_str(), "%Y-%m-%d", &parsed);
    if (end == nullptr || *end != '\0') abort();
    if (date != (parsed.tm_year + 1900) * 10000 + (parsed.tm_mon + 1) * 100 + parsed.tm_mday)
      abort();
  }

  int hour = -1, minute = -1;
  if (text::ParseCardClock(field.data(), 12, &hour, &minute)) {
    struct tm parsed {};
    const char* end = strptime(whole.c_str(), "%H:%M", &parsed);
    if (end == nullptr || *end != '\0') abort();
    if (hour != parsed.tm_hour || minute != parsed.tm_min) abort();
  }

  if (size >= 4) {
    int32_t mask;
    memcpy(&mask, data, sizeof(mask));
    int selected = 0;
    for (int day = 0; day <= 6; ++day) selected += text::MaskNamesWeekday(mask, day) ? 1 : 0;
    if ((mask & 0x0FFFFFFF) == 0 && selected != 0) abort();
    if ((mask & 0x0FFFFFFF) != 0 && selected == 0) abort();
  }
  return 0;
}
