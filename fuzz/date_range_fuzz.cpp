// Fuzzes the relay date-range parser against the scan "%4d%2d%2d-%4d%2d%2d" and the
// "%04d%02d%02d" texts that the dates compare as.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "common/ScheduleText.h"
#include "fuzz/FuzzField.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzField<64> field(data, size);
  int32_t first = 0, last = 0;
  if (!ps::schedule_text::ParseDateRange(field.data(), 64, &first, &last)) return 0;

  // Whatever reads as a range is eight digits, "-", eight digits; the scan fills six numbers
  // and prints them back as the same digits.
  const std::string whole = field.text();
  int y1, m1, d1, y2, m2, d2;
  if (sscanf(whole.c_str(), "%4d%2d%2d-%4d%2d%2d", &y1, &m1, &d1, &y2, &m2, &d2) != 6) abort();
  char printed[40];
  snprintf(printed, sizeof(printed), "%04d%02d%02d-%04d%02d%02d", y1, m1, d1, y2, m2, d2);
  if (whole.compare(0, 17, printed) != 0) abort();
  if (first != y1 * 10000 + m1 * 100 + d1 || last != y2 * 10000 + m2 * 100 + d2) abort();
  return 0;
}
