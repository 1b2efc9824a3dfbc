// Fuzzes the shell's line splitting: the words of a line, each quoted and joined again, split
// back into the same words.
#include <stdlib.h>

#include <string>

#include "tools/phonesetting/input/LineSplit.cpp"

namespace {

std::string Quoted(const std::string& word) {
  std::string out = "\"";
  for (char c : word) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string line(reinterpret_cast<const char*>(data), size);
  cli::Args words;
  if (!cli::SplitLine(line, &words)) return 0;
  std::string joined;
  for (const std::string& word : words) joined += (joined.empty() ? "" : " ") + Quoted(word);
  cli::Args again;
  if (!cli::SplitLine(joined, &again) || again != words) abort();
  return 0;
}
