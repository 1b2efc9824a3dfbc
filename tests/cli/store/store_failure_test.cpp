// The tool on a store that cannot be opened, that fails under it, or whose home is not the
// user's alone: it says so in one line and exits 1, and nothing pretends to have worked.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <string>

#include "tests/support/ToolRunner.h"

namespace {

int Lines(const std::string& text) {
  int lines = 0;
  for (char c : text) lines += c == '\n';
  return lines;
}

void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

struct Unopenable {
  const char* name;
  // Prepares the home under `dir` and returns it.
  std::function<std::string(const std::string& dir)> prepare;
  const char* named;   // the error names this file or directory (a suffix of its path)
  const char* reason;  // and says this
};

class UnopenableStore : public ::testing::TestWithParam<Unopenable> {};

TEST_P(UnopenableStore, EveryVerbExitsOneWithOneLineNamingTheFile) {
  TempDir dir;
  const Unopenable& c = GetParam();
  const std::string home = c.prepare(dir.path());
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{"set", "5", "1", "v"},
                                             {"save", "5"},
                                             {"get", "5", "1"},
                                             {"show"},
                                             {"account", "set", "0", "text_2=x"},
                                             {"powercycle"}}) {
    ToolResult r = RunTool(home, args);
    EXPECT_EQ(1, r.exit_code) << args[0] << ": " << r.err;
    EXPECT_EQ(1, Lines(r.err)) << r.err;
    EXPECT_NE(std::string::npos, r.err.find(c.named)) << r.err;
    EXPECT_NE(std::string::npos, r.err.find(c.reason)) << r.err;
    EXPECT_EQ("", r.out) << args[0];
  }
}

const Unopenable kUnopenable[] = {
    {"HomeIsARegularFile",
     [](const std::string& dir) {
       WriteFile(dir + "/home", "x");
       return dir + "/home";
     },
     "/home", "is not a directory"},
    {"HomeUnderProc", [](const std::string&) { return std::string("/proc/phonesetting-home"); },
     "/proc/phonesetting-home", "cannot create the directory"},
    {"HomePathTooLong",
     [](const std::string& dir) { return dir + "/" + std::string(5000, 'h'); },
     "hhhh", "File name too long"},
    {"StoreFileIsADirectory",
     [](const std::string& dir) {
       mkdir((dir + "/store.db").c_str(), 0700);
       return dir;
     },
     "/store.db", "Is a directory"},
    {"StoreFileLinksToDevZero",
     [](const std::string& dir) {
       symlink("/dev/zero", (dir + "/store.db").c_str());
       return dir;
     },
     "/store.db", "symbolic link"},
    {"StoreFileIsGarbage",
     [](const std::string& dir) {
       WriteFile(dir + "/store.db", std::string(8192, 'g'));
       return dir;
     },
     "/store.db", "not a database"},
    {"StoreFileIsTruncated",
     [](const std::string& dir) {
       WriteFile(dir + "/store.db", "SQLite format 3");
       return dir;
     },
     "/store.db", "not a database"},
    {"HomeWritableByOthers",
     [](const std::string& dir) {
       chmod(dir.c_str(), 0777);
       return dir;
     },
     "phonesetting-test", "may be written by other users"},
    {"HomeOfAnotherUser",
     [](const std::string& dir) {
       mkdir((dir + "/home").c_str(), 0700);
       if (chown((dir + "/home").c_str(), getuid() + 1, getgid()) != 0) {
       }
       return dir + "/home";
     },
     "/home", "belongs to another user"},
    // A link is resolved, and the directory it leads to is the one checked.
    {"LinkedHomeWritableByOthers",
     [](const std::string& dir) {
       mkdir((dir + "/real").c_str(), 0777);
       chmod((dir + "/real").c_str(), 0777);
       symlink((dir + "/real").c_str(), (dir + "/link").c_str());
       return dir + "/link";
     },
     "/link (", "/real) may be written by other users"},
};

INSTANTIATE_TEST_SUITE_P(Tool, UnopenableStore, ::testing::ValuesIn(kUnopenable),
                         [](const auto& info) { return std::string(info.param.name); });

// A home reached through a link, or lying under a linked directory, is the directory the link
// leads to: the store opens there, and a second run through the real path sees the same.
TEST(StoreHome, AHomeReachedThroughALinkOpensWhereItLeads) {
  TempDir dir;
  ASSERT_EQ(0, mkdir((dir.path() + "/real").c_str(), 0700));
  ASSERT_EQ(0, mkdir((dir.path() + "/real/home").c_str(), 0700));
  ASSERT_EQ(0, symlink((dir.path() + "/real").c_str(), (dir.path() + "/up").c_str()));
  ASSERT_EQ(0, symlink((dir.path() + "/real/home").c_str(), (dir.path() + "/link").c_str()));
  for (const char* home : {"/link", "/up/home"}) {
    ToolResult r = RunTool(dir.path() + home, {"set", "5", "1", home});
    ASSERT_EQ(0, r.exit_code) << home << ": " << r.err;
    ASSERT_EQ(0, RunTool(dir.path() + home, {"save", "5"}).exit_code) << home;
    EXPECT_EQ(std::string(home) + "\n", RunTool(dir.path() + "/real/home", {"get", "5", "1"}).out);
  }
}

// A lock file planted as a link to a file elsewhere is never followed: the tool refuses, and
// the link's target is not created.
TEST(StoreHome, ALinkedLockFileIsRefusedAndItsTargetNotCreated) {
  TempDir dir;
  const std::string home = dir.path() + "/home";
  ASSERT_EQ(0, mkdir(home.c_str(), 0700));
  const std::string target = dir.path() + "/planted";
  ASSERT_EQ(0, symlink(target.c_str(), (home + "/store.db.lock").c_str()));
  ToolResult r = RunTool(home, {"set", "5", "1", "v"});
  EXPECT_EQ(1, r.exit_code);
  EXPECT_NE(std::string::npos, r.err.find("store.db.lock")) << r.err;
  struct stat info;
  EXPECT_NE(0, lstat(target.c_str(), &info));
}

// The live file linked elsewhere: refused the same way.
TEST(StoreHome, ALinkedLiveFileIsRefused) {
  TempDir dir;
  ASSERT_EQ(0, RunTool(dir.path(), {"set", "5", "1", "v"}).exit_code);
  const std::string live = dir.path() + "/store.live.db";
  ASSERT_EQ(0, rename(live.c_str(), (dir.path() + "/elsewhere.db").c_str()));
  ASSERT_EQ(0, symlink((dir.path() + "/elsewhere.db").c_str(), live.c_str()));
  ToolResult r = RunTool(dir.path(), {"get", "5", "1"});
  EXPECT_EQ(1, r.exit_code);
  EXPECT_NE(std::string::npos, r.err.find("store.live.db is a symbolic link")) << r.err;
}

// An empty store file beside the live file of a store that held data is damage: the saved
// values are not silently started afresh.
TEST(StoreHome, AnEmptiedStoreFileBesideItsLiveFileIsDamage) {
  TempDir dir;
  ASSERT_EQ(0, RunTool(dir.path(), {"set", "5", "1", "v"}).exit_code);
  ASSERT_EQ(0, RunTool(dir.path(), {"save", "5"}).exit_code);
  ASSERT_EQ(0, truncate((dir.path() + "/store.db").c_str(), 0));
  ToolResult r = RunTool(dir.path(), {"get", "5", "1"});
  EXPECT_EQ(1, r.exit_code);
  EXPECT_NE(std::string::npos, r.err.find("store.db is empty beside the live file")) << r.err;
}

// A first run in a fresh home still starts a new, empty store.
TEST(StoreHome, AFreshHomeStartsAnEmptyStore) {
  TempDir dir;
  ToolResult r = RunTool(dir.path() + "/new", {"show"});
  EXPECT_EQ(0, r.exit_code) << r.err;
  EXPECT_EQ("", r.out);
  struct stat info;
  ASSERT_EQ(0, stat((dir.path() + "/new").c_str(), &info));
  EXPECT_EQ(0700u, info.st_mode & 0777u);
}

// Writes that fail under the store (a file size limit, as a full disk would) fail the verb,
// also where the library's setter answers 0 whatever the store did.
void LimitFileSize() {
  signal(SIGXFSZ, SIG_IGN);
  rlimit limit{40 * 1024, 40 * 1024};
  setrlimit(RLIMIT_FSIZE, &limit);
}

TEST(StoreWrites, FailedWritesFailTheVerb) {
  const std::vector<std::pair<const char*, std::function<std::vector<std::string>(int)>>> verbs =
      {{"set", [](int n) {
          return std::vector<std::string>{"set", "7", std::to_string(n), std::string(3000, 's')};
        }},
       {"account set", [](int n) {
          std::vector<std::string> args = {"account", "set", "0"};
          for (const char* field : {"text_2", "text_3", "text_4", "text_5", "text_6", "server_1_address",
                                    "server_2_address", "server_3_address"})
            args.push_back(std::string(field) + "=" + std::to_string(n) + std::string(30, 'a'));
          return args;
        }}};
  for (const auto& verb : verbs) {
    SCOPED_TRACE(verb.first);
    TempDir dir;
    // The live file starts past the limit, so only its log can grow.
    for (int item = 0; item < 14; ++item)
      ASSERT_EQ(0, RunTool(dir.path(), {"set", "1", std::to_string(item), std::string(3000, 'f')})
                       .exit_code);
    // Each run adds to the live file's log until the limit stops it; none may claim success
    // for a change that did not land.
    bool failed = false;
    for (int n = 0; n < 40 && !failed; ++n) {
      ToolResult r = RunToolWith(dir.path(), verb.second(n), "", LimitFileSize);
      ASSERT_TRUE(r.exit_code == 0 || r.exit_code == 1) << r.err;
      if (r.exit_code == 1) {
        failed = true;
        EXPECT_NE(std::string::npos, r.err.find("failed")) << r.err;
      }
    }
    EXPECT_TRUE(failed) << "the limit never stopped a write";
  }
}

TEST(StoreWrites, AFailedImportSaysSoAndExitsOne) {
  TempDir dir;
  ASSERT_EQ(0, RunTool(dir.path(), {"set", "1", "1", "seed"}).exit_code);
  std::string dump;
  for (int item = 0; item < 200; ++item)
    dump += "8 " + std::to_string(item) + " " + std::string(1000, 'i') + "\n";
  ToolResult r = RunToolWith(dir.path(), {"import"}, dump, LimitFileSize);
  EXPECT_EQ(1, r.exit_code) << r.err;
  EXPECT_EQ(std::string::npos, r.err.find("imported")) << r.err;
}

}  // namespace
