// Fuzzes the relay window parser against the scan it stands for: "%12[0-9:]-%12[0-9:]", each
// part read by strptime "%H:%M" over its whole length.
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

#include "common/ScheduleText.h"
#include "fuzz/FuzzField.h"

namespace text = ps::schedule_text;

namespace {

// minutes of the day, or -1 unless strptime reads all of `part`.
int StrptimeMinutes(const char* part) {
  struct tm parsed {};
  const char* end = strptime(part, "%H:%M", &parsed);
  if (end == nullptr || *end != '\0') return -1;
  return parsed.tm_hour * 60 + parsed.tm_min;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzField<64> field(data, size);
  const text::Window window = text::ParseTimeWindow(field.data(), 64);
  text::WindowAdmits(window, 0);

  const std::string whole = field.text();
  char start[13] = "", end[13] = "";
  const bool scanned = sscanf(whole.c_str(), "%12[0-9:]-%12[0-9:]", start, end) == 2;
  const int start_minutes = scanned ? StrptimeMinutes(start) : -1;
  const int end_minutes = scanned ? StrptimeMinutes(end) : -1;
  const bool scan_reads = start_minutes >= 0 && end_minutes >= 0;

  if (window.kind == text::WindowKind::kWindow) {
    if (!scan_reads || window.start != start_minutes || window.end != end_minutes) abort();
    if (window.start < 0 || window.start > 1439 || window.end < 0 || window.end > 1439) abort();
  } else if (scan_reads && whole != "-" && !whole.empty()) {
    abort();
  }
  return 0;
}
