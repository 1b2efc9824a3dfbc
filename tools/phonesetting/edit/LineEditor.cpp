// The shell's line editor over libedit. libedit is used only here, by the tool, never by the
// library.
#include "tools/phonesetting/edit/LineEditor.h"

#include <fcntl.h>
#include <histedit.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

namespace cli {

struct LineEditor {
  EditLine* edit = nullptr;
  History* entries = nullptr;
  std::string file;
  const char* prompt = "";
  Completer completer = nullptr;

  ~LineEditor() {
    if (edit != nullptr) el_end(edit);
    if (entries != nullptr) history_end(entries);
  }

  // Written through a descriptor of our own: created 0600, a symbolic link refused, and an
  // older file's mode narrowed, so the commands typed (values among them) stay private.
  void Save() {
    if (file.empty()) return;
    const int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return;
    if (fchmod(fd, 0600) != 0) {
      close(fd);
      return;
    }
    FILE* out = fdopen(fd, "w");
    if (out == nullptr) {
      close(fd);
      return;
    }
    HistEvent event;
    history(entries, &event, H_SAVE_FP, out);
    std::fclose(out);
  }
};

namespace {

// The editor travels with libedit's handle as its client data.
LineEditor* EditorOf(EditLine* edit) {
  void* editor = nullptr;
  el_get(edit, EL_CLIENTDATA, &editor);
  return static_cast<LineEditor*>(editor);
}

char* Prompt(EditLine* edit) {
  LineEditor* editor = EditorOf(edit);
  return const_cast<char*>(editor != nullptr ? editor->prompt : "");
}

unsigned char Complete(EditLine* edit, int) {
  LineEditor* editor = EditorOf(edit);
  const LineInfo* line = el_line(edit);
  if (editor == nullptr || editor->completer == nullptr || line == nullptr) return CC_ERROR;
  const std::string before(line->buffer, static_cast<size_t>(line->cursor - line->buffer));
  const size_t space = before.find_last_of(" \t");
  const std::string partial = space == std::string::npos ? before : before.substr(space + 1);
  const std::vector<std::string> candidates = editor->completer(before);
  if (candidates.empty()) return CC_ERROR;
  std::string common = candidates[0];
  for (const std::string& candidate : candidates) {
    size_t same = 0;
    while (same < common.size() && same < candidate.size() && common[same] == candidate[same])
      ++same;
    common.resize(same);
  }
  if (common.size() > partial.size()) {
    std::string insert = common.substr(partial.size());
    // A whole word gets its space; a field name ends in '=' and waits for its value.
    if (candidates.size() == 1 && insert.back() != '=') insert += ' ';
    if (el_insertstr(edit, insert.c_str()) != 0) return CC_ERROR;
    return CC_REFRESH;
  }
  if (candidates.size() == 1) return CC_NORM;
  std::string list = "\n";
  for (const std::string& candidate : candidates) list += candidate + "  ";
  list += "\n";
  std::fputs(list.c_str(), stdout);
  std::fflush(stdout);
  return CC_REDISPLAY;
}

LineEditor* Open(const char* prompt, const std::string& history_file, int history_lines) {
  auto* editor = new LineEditor();
  editor->entries = history_init();
  editor->edit = el_init("phonesetting", stdin, stdout, stderr);
  if (editor->entries == nullptr || editor->edit == nullptr) {
    delete editor;
    return nullptr;
  }
  HistEvent event;
  history(editor->entries, &event, H_SETSIZE, history_lines);
  history(editor->entries, &event, H_SETUNIQUE, 1);
  editor->file = history_file;
  if (!history_file.empty()) history(editor->entries, &event, H_LOAD, history_file.c_str());
  editor->prompt = prompt;
  el_set(editor->edit, EL_CLIENTDATA, editor);
  el_set(editor->edit, EL_PROMPT, Prompt);
  el_set(editor->edit, EL_EDITOR, "emacs");
  el_set(editor->edit, EL_HIST, history, editor->entries);
  el_set(editor->edit, EL_SIGNAL, 1);  // the terminal is restored when a signal ends us
  // Named in wide text: libedit keeps these pointers, and copies a narrow name it never frees.
  el_wset(editor->edit, EL_ADDFN, L"ps-complete", L"complete the word at the cursor", Complete);
  el_set(editor->edit, EL_BIND, "^I", "ps-complete", nullptr);
  el_source(editor->edit, nullptr);     // the user's ~/.editrc, as other libedit tools do
  return editor;
}

bool Read(LineEditor* editor, std::string* line) {
  int count = 0;
  const char* text = el_gets(editor->edit, &count);
  if (text == nullptr || count <= 0) return false;
  line->assign(text, static_cast<size_t>(count));
  while (!line->empty() && (line->back() == '\n' || line->back() == '\r')) line->pop_back();
  if (line->find_first_not_of(" \t") != std::string::npos) {
    HistEvent event;
    history(editor->entries, &event, H_ENTER, line->c_str());
    editor->Save();
  }
  return true;
}

void Close(LineEditor* editor) { delete editor; }

void CompleteWith(LineEditor* editor, Completer completer) { editor->completer = completer; }

const LineEditorCalls kCalls = {Open, Read, Close, CompleteWith};

}  // namespace

}  // namespace cli

const cli::LineEditorCalls* phonesetting_line_editor() { return &cli::kCalls; }
