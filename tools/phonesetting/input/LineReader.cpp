// The shell's line input: on a terminal, the line editor module (edit/LineEditor.h) when the
// tool is built with it, else plain lines.
#include "tools/phonesetting/input/LineReader.h"

#include <dlfcn.h>
#include <unistd.h>

#include <iostream>

#include "common/ObjectDirectory.h"
#include "tools/phonesetting/edit/LineEditor.h"

namespace cli {

namespace {

constexpr int kHistoryLines = 500;

#ifdef PS_TOOL_EDIT_MODULE
// The editor's calls from the module beside this one (the verbs' module, built or installed);
// null when it cannot be loaded, and the shell reads plain lines.
const LineEditorCalls* EditorCalls() {
  const std::string directory =
      ps::ObjectDirectory(reinterpret_cast<const void*>(&ShellHistoryFile));
  void* module = dlopen((directory + PS_TOOL_EDIT_MODULE).c_str(), RTLD_NOW | RTLD_LOCAL);
  if (module == nullptr) return nullptr;
  using Entry = const LineEditorCalls* (*)();
  auto entry = reinterpret_cast<Entry>(dlsym(module, "phonesetting_line_editor"));
  return entry != nullptr ? entry() : nullptr;
}
#else
const LineEditorCalls* EditorCalls() { return nullptr; }
#endif

}  // namespace

struct LineReader::Editor {
  const LineEditorCalls* calls = nullptr;
  LineEditor* editor = nullptr;
  ~Editor() { calls->close(editor); }
};

std::string ShellHistoryFile(const std::string& data_dir) {
  return data_dir.empty() ? "" : data_dir + "/shell_history";
}

LineReader::LineReader(const char* prompt, const std::string& history_file)
    : prompt_(prompt), terminal_(isatty(STDIN_FILENO) != 0) {
  if (!terminal_) return;
  const LineEditorCalls* calls = EditorCalls();
  if (calls == nullptr) return;
  LineEditor* editor = calls->open(prompt_, history_file, kHistoryLines);
  if (editor == nullptr) return;  // plain lines then
  editor_ = std::make_unique<Editor>();
  editor_->calls = calls;
  editor_->editor = editor;
}

LineReader::~LineReader() = default;

void LineReader::CompleteWith(std::vector<std::string> (*completer)(const std::string&)) {
  if (editor_ != nullptr) editor_->calls->complete_with(editor_->editor, completer);
}

bool LineReader::Read(std::string* line) {
  if (editor_ != nullptr) return editor_->calls->read(editor_->editor, line);
  if (terminal_) {
    std::fputs(prompt_, stdout);
    std::fflush(stdout);
  }
  return static_cast<bool>(std::getline(std::cin, *line));
}

}  // namespace cli
