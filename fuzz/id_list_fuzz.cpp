// Fuzzes the schedule-id list reader and the bounded rebuild: each piece reads as atoi reads
// it, and a rebuilt list is always terminated within 63 characters and reads back the same.
#include <errno.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "common/ScheduleText.h"
#include "fuzz/FuzzField.h"

namespace text = ps::schedule_text;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzField<64> field(data, size);
  std::vector<int32_t> ids;
  text::ForEachId(field.data(), 64, [&](int32_t id) { ids.push_back(id); });

  // The same pieces, split with std::string, read by strtol where it does not overflow.
  const std::string whole = field.text();
  std::vector<std::string> pieces;
  size_t begin = 0;
  while (begin < whole.size()) {
    size_t slash = whole.find('/', begin);
    if (slash == std::string::npos) slash = whole.size();
    if (slash > begin) pieces.push_back(whole.substr(begin, slash - begin));
    begin = slash + 1;
  }
  if (pieces.size() != ids.size()) abort();
  for (size_t i = 0; i < pieces.size(); ++i) {
    errno = 0;
    const long value = strtol(pieces[i].c_str(), nullptr, 10);
    if (errno == 0 && value >= INT32_MIN && value <= INT32_MAX && value != ids[i]) abort();
  }

  char rebuilt[64] = "";
  std::vector<int32_t> kept;
  for (int32_t id : ids)
    if (text::AppendId(rebuilt, sizeof(rebuilt), id)) kept.push_back(id);
  if (strnlen(rebuilt, sizeof(rebuilt)) > 63) abort();
  std::vector<int32_t> reread;
  text::ForEachId(rebuilt, sizeof(rebuilt), [&](int32_t id) { reread.push_back(id); });
  if (reread != kept) abort();
  return 0;
}
