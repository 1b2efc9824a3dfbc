// The shell's line editing on a terminal: libedit behind three calls, in a module of its own
// (libphonesetting-edit.so, beside the verbs) that the shell loads, so that no other verb
// loads libedit and the libraries under it.
#ifndef TOOLS_PHONESETTING_EDIT_LINEEDITOR_H
#define TOOLS_PHONESETTING_EDIT_LINEEDITOR_H

#include <string>
#include <vector>

namespace cli {

struct LineEditor;

// The words that may stand at the cursor, given the line's text before it: each begins with
// the word the cursor is in (or is any word, after a space).
using Completer = std::vector<std::string> (*)(const std::string& before_cursor);

struct LineEditorCalls {
  // An editor on stdin and stdout with `prompt` (kept by the caller) and at most
  // `history_lines` of history, read from `history_file` ("" for none) now and written,
  // readable by its owner only, after every line entered; null when the terminal cannot be
  // edited.
  LineEditor* (*open)(const char* prompt, const std::string& history_file, int history_lines);
  // The next line without its line end; false at the end of the input.
  bool (*read)(LineEditor* editor, std::string* line);
  void (*close)(LineEditor* editor);
  // Tab completes the word at the cursor from `completer`: the one word it can only be, else
  // what all candidates share, else a list of them.
  void (*complete_with)(LineEditor* editor, Completer completer);
};

}  // namespace cli

extern "C" {
// The module's one entry point.
const cli::LineEditorCalls* phonesetting_line_editor();
}

#endif
