// FIELD=- for secrets: one line of standard input each, not echoed on a terminal.
#include "tools/phonesetting/input/SecretInput.h"

#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>

namespace cli {
namespace {

// One line without its end; on a terminal asked for by name and read with echo off.
bool ReadLine(const std::string& field, std::string* line) {
  const bool terminal = isatty(STDIN_FILENO) != 0;
  termios saved{};
  bool quiet = false;
  if (terminal) {
    // Echo goes off before the prompt shows: what is typed once it shows is neither echoed
    // nor flushed away with what was typed ahead of it.
    if (tcgetattr(STDIN_FILENO, &saved) == 0) {
      termios silent = saved;
      silent.c_lflag &= ~static_cast<tcflag_t>(ECHO);
      quiet = tcsetattr(STDIN_FILENO, TCSAFLUSH, &silent) == 0;
    }
    std::fprintf(stderr, "%s: ", field.c_str());
    std::fflush(stderr);
  }
  const bool read = static_cast<bool>(std::getline(std::cin, *line));
  if (quiet) tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
  if (terminal) std::fputs("\n", stderr);
  if (read && !line->empty() && line->back() == '\r') line->pop_back();
  return read;
}

}  // namespace

bool ReadSecretValues(const RecordDescription& record, Args* args, size_t first,
                      std::string* error) {
  for (size_t i = first; i < args->size(); ++i) {
    std::string& word = (*args)[i];
    if (word.size() < 2 || word.compare(word.size() - 2, 2, "=-") != 0) continue;
    const std::string field = word.substr(0, word.size() - 2);
    if (!IsSecretField(record, field)) continue;
    std::string value;
    if (!ReadLine(field, &value)) {
      *error = field + "=- reads its value from standard input, which has no line for it";
      return false;
    }
    word = field + "=" + value;
  }
  return true;
}

}  // namespace cli
