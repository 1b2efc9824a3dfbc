// Runs the built phonesetting tool as a person would, on a store of the test's own.
#ifndef TESTS_SUPPORT_TOOLRUNNER_H
#define TESTS_SUPPORT_TOOLRUNNER_H

#include <functional>
#include <string>
#include <utility>
#include <vector>

struct ToolResult {
  int exit_code;  // -1 when the tool did not exit normally
  std::string out;
  std::string err;
};

// A fresh temporary directory, removed with everything in it when the object goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// Runs phonesetting with `args` on the SQLite store in `home`, feeding `input` to stdin.
ToolResult RunTool(const std::string& home, const std::vector<std::string>& args,
                   const std::string& input = "");
// The same, with `in_child` run in the tool's process just before it starts (to set a
// resource limit, say).
ToolResult RunToolWith(const std::string& home, const std::vector<std::string>& args,
                       const std::string& input, const std::function<void()>& in_child);

// The same with changes to the tool's environment made last: (name, value) sets, (name,
// nullptr) removes; e.g. {"PHONESETTING_LOG", nullptr} for the log level a user gets.
using EnvironmentChanges = std::vector<std::pair<std::string, const char*>>;
ToolResult RunTool(const std::string& home, const std::vector<std::string>& args,
                   const std::string& input, const EnvironmentChanges& environment);

#endif
