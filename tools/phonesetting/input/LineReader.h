// The shell's input: on a terminal, lines edited in place with a history kept across sessions
// (when the tool is built with libedit); otherwise plain lines, as a script feeds them.
#ifndef TOOLS_PHONESETTING_INPUT_LINEREADER_H
#define TOOLS_PHONESETTING_INPUT_LINEREADER_H

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace cli {

class LineReader {
 public:
  // `history_file` ("" for none) is read now and written, readable by its owner only, after
  // every line entered on a terminal.
  LineReader(const char* prompt, const std::string& history_file);
  ~LineReader();
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;

  // The next line without its line end; false at the end of the input.
  bool Read(std::string* line);
  // Tab completes words from `completer` where lines are edited (edit/LineEditor.h).
  void CompleteWith(std::vector<std::string> (*completer)(const std::string& before_cursor));
  // Whether the input is a terminal (the prompt is shown then).
  bool terminal() const { return terminal_; }

 private:
  struct Editor;
  const char* prompt_;
  bool terminal_;
  std::unique_ptr<Editor> editor_;  // null: plain lines
};

// The history file of the store in `data_dir` ("" for a store that keeps nothing).
std::string ShellHistoryFile(const std::string& data_dir);

}  // namespace cli

#endif
