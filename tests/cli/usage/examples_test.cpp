// Every example that the tool's help and the README show runs, as a person would type it, in
// a fresh home, in order, and ends with the exit status it should have: 0, or the one its
// comment names ("# exit 2: ...", "# ...: exit status 1"). The examples are this test's
// table: a new example is tested as it is written. Servers the examples name at 127.0.0.1:8080 are a
// loopback server of the test's own; `watch` and `serve`, which run until interrupted, are
// interrupted once they listen.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/integration/remote/RemoteServer.h"
#include "tests/support/ReferenceFile.h"
#include "tests/support/ToolRunner.h"
#include "tools/phonesetting/command/Command.h"

namespace {

// The address the examples give their servers.
const char kDocumentedServer[] = "127.0.0.1:8080";

struct Example {
  std::string where;    // "help relay", "README line 42"
  std::string command;  // as a shell runs it
  int exit_code;        // what it should end with
};

// "command   # comment" split; the comment's "exit N:" or "exit status N" (ending it) is the
// status expected ("exit 1 when refused" tells what may happen, not what does).
Example Parse(const std::string& where, const std::string& line) {
  Example example{where, line, 0};
  const size_t hash = line.find("  #");
  if (hash == std::string::npos) return example;
  example.command = line.substr(0, hash);
  std::smatch status;
  std::string comment = line.substr(hash);
  comment.erase(comment.find_last_not_of(' ') + 1);
  if (std::regex_search(comment, status, std::regex("exit (?:status )?(\\d)(?::|$)")))
    example.exit_code = std::stoi(status[1]);
  return example;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The examples section of `help VERB`: its "  phonesetting ..." lines.
std::vector<Example> HelpExamples(const std::string& verb) {
  TempDir scratch;
  const ToolResult help = RunTool(scratch.path(), {"help", verb});
  std::vector<Example> examples;
  bool in_examples = false;
  for (const std::string& line : Lines(help.out)) {
    if (line == "examples:") {
      in_examples = true;
    } else if (in_examples && line.rfind("  phonesetting ", 0) == 0) {
      examples.push_back(Parse("help " + verb, line.substr(2)));
    } else if (in_examples && line.rfind("    ", 0) != 0) {
      in_examples = false;
    }
  }
  return examples;
}

// The README's shell lines that run the tool (building and testing it is scripts/test's).
std::vector<Example> ReadmeExamples() {
  std::vector<Example> examples;
  bool in_block = false;
  int number = 0;
  for (const std::string& line : Lines(FileText(std::string(PS_SOURCE_DIR) + "/README.md"))) {
    ++number;
    if (line.rfind("```", 0) == 0) {
      in_block = line == "```sh";
      continue;
    }
    if (!in_block || line.find("phonesetting ") == std::string::npos) continue;
    const size_t first = line.find_first_not_of(' ');
    if (first == std::string::npos || line[first] == '#') continue;
    if (line.rfind("scripts/", 0) == 0 || line.rfind("cmake ", 0) == 0 ||
        line.rfind("ctest ", 0) == 0 || line.rfind("build", 0) == 0 ||
        line.rfind("taskset ", 0) == 0 || line.rfind("qemu-arm ", 0) == 0)
      continue;
    examples.push_back(Parse("README line " + std::to_string(number), line));
  }
  return examples;
}

bool HasWatcher(const std::string& home) {
  bool found = false;
  if (DIR* dir = opendir((home + "/.phonesetting/bus").c_str())) {
    while (const dirent* entry = readdir(dir)) {
      const std::string name = entry->d_name;
      if (name.size() > 5 && name.compare(name.size() - 5, 5, ".sock") == 0) found = true;
    }
    closedir(dir);
  }
  return found;
}

// A fresh user: HOME (and with it ~/.phonesetting, the default store) and a working
// directory of its own, the tool on PATH as `phonesetting`.
class Sandbox {
 public:
  explicit Sandbox(const std::string& server) : server_(server) {
    home_ = base_.path() + "/home";
    work_ = base_.path() + "/work";
    bin_ = base_.path() + "/bin";
    for (const std::string& dir : {home_, work_, bin_}) mkdir(dir.c_str(), 0700);
    if (symlink(PS_TOOL_PATH, (bin_ + "/phonesetting").c_str()) != 0) ADD_FAILURE() << "no link";
  }

  // Runs `example` with bash; its exit status, -1 when it did not exit.
  int Run(const Example& example, std::string* output) {
    std::string command = example.command;
    for (size_t at = command.find(kDocumentedServer); at != std::string::npos;
         at = command.find(kDocumentedServer, at))
      command.replace(at, sizeof kDocumentedServer - 1, server_);
    // A console's documented port may be taken on this machine: any free one serves as well.
    command = std::regex_replace(command, std::regex("^(phonesetting serve.*--port )[0-9]+"),
                                 "$010");
    const std::string log = base_.path() + "/output";
    // Emptied before the child starts, so that nothing of the last example is read as this one's.
    close(open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600));
    const pid_t child = fork();
    if (child == 0) {
      setpgid(0, 0);
      const int in = open("/dev/null", O_RDONLY);
      const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      dup2(in, 0);
      dup2(out, 1);
      dup2(out, 2);
      if (chdir(work_.c_str()) != 0) _exit(126);
      setenv("HOME", home_.c_str(), 1);
      setenv("PATH", (bin_ + ":/usr/bin:/bin").c_str(), 1);
      for (const char* name : {"PHONESETTING_HOME", "PHONESETTING_STORE", "PHONESETTING_LOG"})
        unsetenv(name);
      execl("/bin/bash", "bash", "-c", command.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    setpgid(child, child);
    // watch runs until interrupted: once it listens, it is interrupted as Ctrl-C does.
    if (std::regex_search(command, std::regex("^phonesetting( --json)? watch\\b"))) {
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
      while (!HasWatcher(home_) && std::chrono::steady_clock::now() < deadline)
        poll(nullptr, 0, 10);
      kill(-child, SIGINT);
    }
    // serve, too, runs until interrupted: once it has printed its link.
    int status = 0;
    bool ended = false;
    if (std::regex_search(command, std::regex("^phonesetting serve\\b"))) {
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
      while (FileText(log).find("http://") == std::string::npos &&
             std::chrono::steady_clock::now() < deadline) {
        if (waitpid(child, &status, WNOHANG) == child) {
          ended = true;
          break;
        }
        poll(nullptr, 0, 10);
      }
      if (!ended) kill(-child, SIGINT);
    }
    if (!ended) waitpid(child, &status, 0);
    *output = FileText(log);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  TempDir base_;
  std::string server_;
  std::string home_, work_, bin_;
};

class ExamplesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    unlink("/tmp/remote_xml_file.xml");
    server_.Serve("/menu.xml", 200,
                  "<TextMenu><Title>Doors</Title><Item><Prompt>Front</Prompt>"
                  "<Uri>http://door.test/front</Uri></Item></TextMenu>",
                  "text/xml");
    server_.Serve("/a.xml", 200, "<TextScreen><Text>hello</Text></TextScreen>", "text/xml");
    server_.Serve("/file", 200, std::string(2000, 'f'));
    server_.Serve("/ASPNET2/GetClientBalance.ashx", 200, "12.50");
    server_.Serve("/prov/service.do", 200, server_.Url("/cfg"));
    server_.Serve("/cfg", 200, "provisioning");
  }
  void TearDown() override { unlink("/tmp/remote_xml_file.xml"); }

  // Runs the examples in order in one fresh sandbox.
  void RunInOrder(const std::vector<Example>& examples) {
    Sandbox sandbox(server_.Base().substr(std::string("http://").size()));
    for (const Example& example : examples) {
      std::string output;
      const int exit_code = sandbox.Run(example, &output);
      EXPECT_EQ(example.exit_code, exit_code) << example.where << ": " << example.command << "\n"
                                              << output;
    }
  }

  RemoteServer server_;
};

TEST_F(ExamplesTest, EveryHelpExampleRunsInAFreshHome) {
  size_t examples = 0;
  for (const cli::Command& command : cli::Commands()) {
    const std::vector<Example> verb_examples = HelpExamples(command.verb);
    examples += verb_examples.size();
    RunInOrder(verb_examples);
  }
  // The table is the help: it must have been read.
  EXPECT_GT(examples, cli::Commands().size());
}

TEST_F(ExamplesTest, EveryReadmeExampleRunsInAFreshHomeInOrder) {
  const std::vector<Example> examples = ReadmeExamples();
  ASSERT_FALSE(examples.empty());
  RunInOrder(examples);
}

}  // namespace
