// What the tool loads for a command: libcurl (and the libraries under it), pugixml and libedit
// only for the commands that use them, as the dynamic loader reports (LD_DEBUG=libs).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/ToolRunner.h"

namespace {

// The libraries whose initialisers ran in the tool's process, one path a line.
std::string Initialised(const ToolResult& r) {
  std::string paths;
  size_t at = 0;
  const std::string marker = "calling init: ";
  while ((at = r.err.find(marker, at)) != std::string::npos) {
    at += marker.size();
    const size_t end = r.err.find('\n', at);
    paths += r.err.substr(at, end - at) + "\n";
    at = end;
  }
  return paths;
}

struct Expectation {
  std::vector<std::string> args;
  std::string input;
  int exit_code;
  std::vector<std::string> loaded;
  std::vector<std::string> not_loaded;
};

TEST(LoadedLibrariesTest, EachCommandLoadsWhatItUses) {
  TempDir home;
  const std::string target = home.path() + "/fetched.bin";
  const std::vector<Expectation> cases = {
      {{"get", "29", "1"}, "", 0, {}, {"libcurl", "libpugixml", "libedit", "libphonehost-"}},
      {{"set", "51", "541", "1"}, "", 0, {}, {"libcurl", "libpugixml", "libedit", "libphonehost-"}},
      // A shell fed from a pipe reads plain lines: no line editor.
      {{"shell"}, "get 29 1\n", 0, {}, {"libcurl", "libedit", "libphonesetting-edit"}},
      // Nothing listens on port 1: the transfer is made, and fails.
      {{"download", "add", "http://127.0.0.1:1/none", target, "--wait"},
       "",
       1,
       {"libphonehost-transfer", "libcurl"},
       {"libpugixml", "libedit"}},
  };
  for (const Expectation& c : cases) {
    const std::string command = c.args[0] + (c.args.size() > 1 ? " " + c.args[1] : "");
    ToolResult r = RunTool(home.path(), c.args, c.input, {{"LD_DEBUG", "libs"}});
    EXPECT_EQ(c.exit_code, r.exit_code) << command;
    const std::string loaded = Initialised(r);
    ASSERT_NE(loaded.find("libphonesetting-verbs"), std::string::npos)
        << command << ": no loader report\n" << r.err;
    for (const std::string& name : c.loaded)
      EXPECT_NE(loaded.find(name), std::string::npos) << command << " did not load " << name;
    for (const std::string& name : c.not_loaded)
      EXPECT_EQ(loaded.find(name), std::string::npos) << command << " loaded " << name << ":\n"
                                                      << loaded;
  }
}

}  // namespace
