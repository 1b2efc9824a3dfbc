// The shell's line editing on a terminal: libedit behind three calls, in a module of its own
// (libphonesetting-edit.so, beside the verbs) that the shell loads, so that no other verb
// loads libedit and the libraries under it.
#ifndef TOOLS_PHONESETTING_EDIT_LINEEDITOR_H
#define TOOLS_PHONESETTING_EDIT_LINEEDITOR_H

#include <string>

namespace cli {

struct LineEditor;

struct LineEditorCalls {
  // An editor on stdin and stdout with `prompt` (kept by the caller) and at most
  // `history_lines` of history, read from `history_file` ("" for none) now and written,
  // readable by its owner only, after every line entered; null when the terminal cannot be
  // edited.
  LineEditor* (*open)(const char* prompt, const std::string& history_file, int history_lines);
  // The next line without its line end; false at the end of the input.
  bool (*read)(LineEditor* editor, std::string* line);
  void (*close)(LineEditor* editor);
};

}  // namespace cli

extern "C" {
// The module's one entry point.
const cli::LineEditorCalls* phonesetting_line_editor();
}

#endif
