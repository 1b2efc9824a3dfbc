// The shell's line splitting, alone so that it can be fuzzed.
#include "tools/phonesetting/input/LineSplit.h"

namespace cli {

// One pass with two states, the open quote and whether a word has begun; a word is appended when a
// blank or the line's end closes it.
bool SplitLine(const std::string& line, Args* words) {
  std::string word;
  // Kept apart from the word's text so that empty quotes still count: a '' b gives three words,
  // the second empty.
  bool in_word = false;
  char quote = 0;
  for (size_t i = 0; i < line.size(); ++i) {
    char c = line[i];
    if (quote) {
      if (c == quote) {
        quote = 0;
      } else if (c == '\\' && quote == '"' && i + 1 < line.size()) {
        word += line[++i];
      } else {
        word += c;
      }
    } else if (c == '\'' || c == '"') {
      quote = c;
      in_word = true;
    } else if (c == '\\' && i + 1 < line.size()) {
      word += line[++i];
      in_word = true;
    } else if (c == ' ' || c == '\t' || c == '\r') {
      if (in_word) words->push_back(word);
      word.clear();
      in_word = false;
    } else if (c == '#' && !in_word) {
      // Only between words, so a#b stays one word.
      break;
    } else {
      word += c;
      in_word = true;
    }
  }
  if (quote) return false;
  if (in_word) words->push_back(word);
  return true;
}

}  // namespace cli
