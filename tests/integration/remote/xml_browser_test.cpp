// The XML browser against a page server on 127.0.0.1: fetches on their workers, the page file
// they leave, the six page kinds copied out, and what is refused.
#include <gtest/gtest.h>
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "host/phonehost.h"
#include "remote/XmlBrowser.h"
#include "tests/integration/remote/RemoteServer.h"
#include "tests/support/HostFixture.h"
#include "tests/support/ReferenceFile.h"
#include "tests/support/ToolRunner.h"

namespace {

const char kPage[] = CFG_REMOTE_XML_PAGE_FILE;

bool IsRegularFile(const std::string& path) {
  struct stat info;
  return lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// Temporary files the fetches made beside the page file and left behind.
std::vector<std::string> LeftoverTemporaries() {
  std::vector<std::string> found;
  if (DIR* dir = opendir("/tmp")) {
    while (dirent* entry = readdir(dir)) {
      std::string name = entry->d_name;
      if (name.rfind("remote_xml_file.xml.", 0) == 0 || name.rfind(".remote_xml_file.xml.", 0) == 0)
        found.push_back(name);
    }
    closedir(dir);
  }
  return found;
}

class XmlBrowserTest : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    unlink(kPage);
  }
  void TearDown() override {
    EXPECT_TRUE(WaitIdle());
    unlink(kPage);
    HostTest::TearDown();
  }
  CXmlBrowser* browser() { return CXmlBrowser::GetInstance(); }
  // Waits until no fetch worker runs; the patience only keeps a broken test from hanging.
  static bool WaitIdle() {
    for (int i = 0; i < 3000; ++i) {
      if (ps::XmlFetchWorkersRunning() == 0) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }
  // Serves `page` at `path` and fetches it to the end.
  int Fetch(const std::string& path, const std::string& page, int status = 200) {
    server_.Serve(path, status, page, "text/xml");
    std::string url = server_.Url(path);
    int result = browser()->DownloadXmlFile(&url[0]);
    EXPECT_TRUE(WaitIdle());
    EXPECT_EQ(0, browser()->FetchUnderWay(url.c_str()));
    return result;
  }
  RemoteServer server_;
};

TEST_F(XmlBrowserTest, TextScreenPageIsFetchedParsedAndCopiedOut) {
  const std::string page =
      "<TextScreen beep=\"yes\" timeout=\"30\"><Title>Hello</Title><Text>Line one\nLine two</Text>"
      "<SoftKey position=\"2\"><Label>Back</Label><Uri>http://127.0.0.1/back</Uri></SoftKey>"
      "</TextScreen>";
  ASSERT_EQ(0, Fetch("/text.xml", page));
  EXPECT_EQ(page, FileText(kPage));
  EXPECT_EQ(0, browser()->ParseXmlFile());
  EXPECT_EQ(CFG_XML_TYPE_TEXT_SCREEN, browser()->GetXmlObjectType());
  auto object = std::make_unique<CFG_TEXT_SCREEN_OBJECT>();
  ASSERT_EQ(0, browser()->GetTextScreenObject(object.get()));
  EXPECT_EQ(1, object->beep);
  EXPECT_EQ(30, object->timeout);
  EXPECT_STREQ("Hello", object->title);
  EXPECT_STREQ("Line one\nLine two", object->text);
  ASSERT_EQ(1, object->softkey_count);
  EXPECT_EQ(2, object->softkeys[0].position);
  EXPECT_STREQ("Back", object->softkeys[0].label);
  // Copied out and released: the store holds it no more.
  EXPECT_EQ(-1, browser()->GetTextScreenObject(object.get()));
  EXPECT_EQ(CFG_XML_TYPE_NONE, browser()->GetXmlObjectType());
  EXPECT_TRUE(LeftoverTemporaries().empty());
}

// One page of each kind, and what its getter must give.
TEST_F(XmlBrowserTest, EachPageKindComesOutOfItsOwnGetter) {
  const struct {
    const char* page;
    int type;
  } cases[] = {
      {"<TextMenu default=\"1\"><Title>Menu</Title><Item><Prompt>One</Prompt><Uri>u1</Uri></Item>"
       "<Item><Prompt>Two</Prompt><Uri>u2</Uri><Selection>2</Selection></Item></TextMenu>",
       CFG_XML_TYPE_TEXT_MENU},
      {"<Directory><Title>People</Title><Entry><Name>Ann</Name><Number>101</Number>"
       "<Number>102</Number></Entry></Directory>",
       CFG_XML_TYPE_DIRECTORY},
      {"<InputScreen><Title>Log in</Title><Url>http://127.0.0.1/in</Url>"
       "<Field type=\"password\"><Prompt>PIN</Prompt><Parameter>pin</Parameter></Field></InputScreen>",
       CFG_XML_TYPE_INPUT_SCREEN},
      {"<Event status=\"4\"><Name>ring</Name><Data>door</Data></Event>", CFG_XML_TYPE_EVENT},
      {"<Execute beep=\"1\"><Uri>http://127.0.0.1/a</Uri><Uri>http://127.0.0.1/b</Uri></Execute>",
       CFG_XML_TYPE_EXECUTE},
  };
  int n = 0;
  for (const auto& c : cases) {
    ASSERT_EQ(0, Fetch("/page" + std::to_string(n++) + ".xml", c.page)) << c.page;
    ASSERT_EQ(0, browser()->ParseXmlFile()) << c.page;
    EXPECT_EQ(c.type, browser()->GetXmlObjectType());
    auto menu = std::make_unique<CFG_TEXT_MENU_OBJECT>();
    auto directory = std::make_unique<CFG_XML_BROWSER_DIRECTORY_STR>();
    auto input = std::make_unique<CFG_XML_BROWSER_INPUT_SCREEN_STR>();
    CFG_XML_BROWSER_EVENT_STR event;
    CFG_XML_BROWSER_EXECUTE_STR execute;
    // Only the getter of the page's kind finds an object.
    EXPECT_EQ(c.type == CFG_XML_TYPE_TEXT_MENU ? 0 : -1, browser()->GetTextMenuObject(menu.get()));
    EXPECT_EQ(c.type == CFG_XML_TYPE_DIRECTORY ? 0 : -1,
              browser()->GetDirectoryObject(directory.get()));
    EXPECT_EQ(c.type == CFG_XML_TYPE_INPUT_SCREEN ? 0 : -1,
              browser()->GetInputScreenObject(input.get()));
    EXPECT_EQ(c.type == CFG_XML_TYPE_EVENT ? 0 : -1, browser()->GetEventObject(&event));
    EXPECT_EQ(c.type == CFG_XML_TYPE_EXECUTE ? 0 : -1, browser()->GetExecuteObject(&execute));
    switch (c.type) {
      case CFG_XML_TYPE_TEXT_MENU:
        EXPECT_EQ(2, menu->item_count);
        EXPECT_EQ(1, menu->default_index);
        EXPECT_STREQ("Two", menu->items[1].prompt);
        EXPECT_STREQ("2", menu->items[1].selection);
        break;
      case CFG_XML_TYPE_DIRECTORY:
        EXPECT_EQ(1, directory->entry_count);
        EXPECT_STREQ("Ann", directory->entries[0].name);
        EXPECT_STREQ("102", directory->entries[0].numbers[1]);
        break;
      case CFG_XML_TYPE_INPUT_SCREEN:
        EXPECT_STREQ("http://127.0.0.1/in", input->url);
        ASSERT_EQ(1, input->field_count);
        EXPECT_EQ(2, input->fields[0].type);
        EXPECT_STREQ("pin", input->fields[0].parameter);
        break;
      case CFG_XML_TYPE_EVENT:
        EXPECT_EQ(4, event.status);
        EXPECT_STREQ("ring", event.name);
        EXPECT_STREQ("door", event.data);
        break;
      case CFG_XML_TYPE_EXECUTE:
        EXPECT_EQ(1, execute.beep);
        ASSERT_EQ(2, execute.item_count);
        EXPECT_STREQ("http://127.0.0.1/b", execute.uris[1]);
        break;
    }
  }
}

TEST_F(XmlBrowserTest, MalformedPageIsFetchedButNotParsed) {
  const std::vector<std::string> pages = {
      "<TextScreen><Title>open", "not xml at all", "<Unknown><Title>x</Title></Unknown>", "",
  };
  for (const std::string& page : pages) {
    ASSERT_EQ(0, Fetch("/bad.xml", page));
    EXPECT_EQ(-1, browser()->ParseXmlFile()) << page;
    EXPECT_EQ(CFG_XML_TYPE_NONE, browser()->GetXmlObjectType());
    CFG_XML_BROWSER_EVENT_STR event;
    EXPECT_EQ(-1, browser()->GetEventObject(&event));
  }
}

TEST_F(XmlBrowserTest, OversizePageLeavesNoPageFile) {
  std::string page = "<TextScreen><Text>" + std::string(CFG_REMOTE_XML_MAX_BYTES, 'x') +
                     "</Text></TextScreen>";
  ASSERT_EQ(0, Fetch("/big.xml", page));
  EXPECT_FALSE(IsRegularFile(kPage));
  EXPECT_EQ(-1, browser()->ParseXmlFile());
  EXPECT_TRUE(LeftoverTemporaries().empty());
}

TEST_F(XmlBrowserTest, FailedFetchLeavesNoPageAndCanBeAskedAgain) {
  {
    std::ofstream old(kPage);
    old << "<TextScreen><Text>old</Text></TextScreen>";
  }
  ASSERT_EQ(0, Fetch("/gone.xml", "", 404));
  EXPECT_FALSE(IsRegularFile(kPage));  // deleted before the fetch, none written by it
  ASSERT_EQ(0, Fetch("/gone.xml", "<Execute/>", 200));
  EXPECT_EQ(2u, server_.Requests().size());
  EXPECT_EQ("<Execute/>", FileText(kPage));
}

TEST_F(XmlBrowserTest, AskingForARunningFetchStartsNothingAndDeletesThePage) {
  server_.Serve("/slow.xml", 200, "<Execute/>", "text/xml");
  server_.Hold("/slow.xml");
  std::string url = server_.Url("/slow.xml");
  ASSERT_EQ(0, browser()->DownloadXmlFile(&url[0]));
  ASSERT_TRUE(server_.WaitForHeld(1));
  EXPECT_EQ(1, browser()->FetchUnderWay(url.c_str()));
  {
    std::ofstream other(kPage);
    other << "stale";
  }
  EXPECT_EQ(0, browser()->DownloadXmlFile(&url[0]));
  EXPECT_FALSE(IsRegularFile(kPage));
  server_.Release("/slow.xml");
  ASSERT_TRUE(WaitIdle());
  EXPECT_EQ(1u, server_.Requests().size());
  EXPECT_EQ("<Execute/>", FileText(kPage));
  // Ended: the same URL is fetched anew.
  ASSERT_EQ(0, browser()->DownloadXmlFile(&url[0]));
  ASSERT_TRUE(WaitIdle());
  EXPECT_EQ(2u, server_.Requests().size());
}

// Requests made at the same moment: each URL is fetched once, and the fetches of different
// URLs run at once. The page is always one fetch's whole page.
TEST_F(XmlBrowserTest, FetchesOfDifferentUrlsRunAtOnceAndOneUrlIsFetchedOnce) {
  const struct {
    std::vector<std::string> asked;
    int fetches;
  } cases[] = {
      {{"/one.xml", "/two.xml"}, 2},
      {{"/one.xml", "/one.xml"}, 1},
      {{"/one.xml", "/two.xml", "/three.xml"}, 3},
      {{"/one.xml", "/two.xml", "/one.xml", "/two.xml"}, 2},
  };
  for (const auto& c : cases) {
    std::set<std::string> pages;
    for (const std::string& path : c.asked) {
      server_.Serve(path, 200, "<Event><Name>" + path + "</Name></Event>", "text/xml");
      server_.Hold(path);
      pages.insert("<Event><Name>" + path + "</Name></Event>");
    }
    // Rounds, for the race of two requests for one URL.
    for (int round = 0; round < 10; ++round) {
      SCOPED_TRACE(c.asked.size() * 100 + round);
      const size_t before = server_.Requests().size();
      std::atomic<size_t> ready{0};
      std::vector<std::thread> askers;
      for (const std::string& path : c.asked) {
        askers.emplace_back([&, path] {
          std::string url = server_.Url(path);
          ready++;
          while (ready < c.asked.size()) std::this_thread::yield();
          EXPECT_EQ(0, browser()->DownloadXmlFile(&url[0]));
        });
      }
      for (std::thread& asker : askers) asker.join();
      // Every fetch is under way at the same moment.
      ASSERT_TRUE(server_.WaitForHeld(c.fetches));
      for (const std::string& path : c.asked) server_.Release(path);
      ASSERT_TRUE(WaitIdle());
      EXPECT_EQ(before + c.fetches, server_.Requests().size());
      EXPECT_EQ(1u, pages.count(FileText(kPage)));
      for (const std::string& path : c.asked) server_.Hold(path);
    }
    for (const std::string& path : c.asked) server_.Release(path);
  }
  EXPECT_TRUE(LeftoverTemporaries().empty());
}

// The transfer writes the page file itself, at its path, as any download: the mode the umask
// leaves, and nothing beside it once it is whole.
TEST_F(XmlBrowserTest, PageIsWrittenAtItsPathWithTheModeTheUmaskLeaves) {
  const struct {
    mode_t umask;
    mode_t mode;
  } cases[] = {{022, 0644}, {077, 0600}, {002, 0664}};
  const std::string url = server_.Url("/m.xml");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.umask);
    phonehost::ClearJournal();
    const mode_t old = umask(c.umask);
    const int result = Fetch("/m.xml", "<Execute/>");
    umask(old);
    ASSERT_EQ(0, result);
    struct stat info;
    ASSERT_EQ(0, lstat(kPage, &info));
    EXPECT_EQ(c.mode, info.st_mode & 0777);
    EXPECT_EQ((std::vector<std::string>{"rfo_download_to_file(" + url + ", " + kPage +
                                        ", 10000, 3, 102400)"}),
              Calls({"rfo_download_to_file"}));
  }
  EXPECT_TRUE(LeftoverTemporaries().empty());
}

// A process that dies while its page arrives leaves no file behind it: the page arrives in an
// unnamed file, named only once whole. The process is the tool, fetching a page.
TEST_F(XmlBrowserTest, AProcessKilledMidPageLeavesNoFileBehind) {
  const int unnamed = open("/tmp", O_TMPFILE | O_RDWR, 0600);
  if (unnamed < 0) GTEST_SKIP() << "/tmp has no unnamed files: the transfer names its own";
  close(unnamed);
  server_.Serve("/held.xml", 200, "<Execute/>", "text/xml");
  server_.Hold("/held.xml");
  const std::string url = server_.Url("/held.xml");
  TempDir home;
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    execl(PS_TOOL_PATH, "phonesetting", "--home", home.path().c_str(), "xml", "fetch",
          url.c_str(), "--wait", static_cast<char*>(nullptr));
    _exit(127);
  }
  const bool held = server_.WaitForHeld(1);
  kill(child, SIGKILL);
  ASSERT_EQ(child, waitpid(child, nullptr, 0));
  server_.Release("/held.xml");
  ASSERT_TRUE(held);
  EXPECT_TRUE(LeftoverTemporaries().empty());
  EXPECT_FALSE(IsRegularFile(kPage));
}

TEST_F(XmlBrowserTest, SymlinkPlantedAtThePagePathIsReplacedNotFollowed) {
  TempDir dir;
  const std::string victim = dir.path() + "/victim";
  {
    std::ofstream file(victim);
    file << "precious";
  }
  ASSERT_EQ(0, symlink(victim.c_str(), kPage));
  // Planted again after the fetch's own delete: the worker's rename must still not follow it.
  server_.Serve("/p.xml", 200, "<Execute/>", "text/xml");
  server_.Hold("/p.xml");
  std::string url = server_.Url("/p.xml");
  ASSERT_EQ(0, browser()->DownloadXmlFile(&url[0]));
  ASSERT_TRUE(server_.WaitForHeld(1));
  unlink(kPage);
  ASSERT_EQ(0, symlink(victim.c_str(), kPage));
  EXPECT_EQ(-1, browser()->ParseXmlFile());  // the parser does not follow it either
  server_.Release("/p.xml");
  ASSERT_TRUE(WaitIdle());
  EXPECT_EQ("precious", FileText(victim));
  EXPECT_TRUE(IsRegularFile(kPage));
  EXPECT_EQ("<Execute/>", FileText(kPage));
}

TEST_F(XmlBrowserTest, UnusableUrlsAreRefused) {
  const std::vector<std::string> urls = {
      server_.Url("/") + std::string(256 - server_.Url("/").size(), 'x'),  // 256 characters
      "gopher://127.0.0.1/page.xml", "file:///etc/passwd", "not a url", "",
  };
  for (std::string url : urls) {
    EXPECT_EQ(-1, browser()->DownloadXmlFile(&url[0])) << url;
    EXPECT_EQ(0, browser()->FetchUnderWay(url.c_str()));
  }
  EXPECT_EQ(-1, browser()->DownloadXmlFile(nullptr));
  EXPECT_EQ(-1, CreatXmlBrowserThread(nullptr));
  EXPECT_TRUE(server_.Requests().empty());
  // 255 characters still fit.
  std::string longest = server_.Url("/") + std::string(255 - server_.Url("/").size(), 'y');
  EXPECT_EQ(0, browser()->DownloadXmlFile(&longest[0]));
  ASSERT_TRUE(WaitIdle());
  EXPECT_EQ(1u, server_.Requests().size());
}

TEST_F(XmlBrowserTest, GettersWithANullRecordDoNotAskTheStore) {
  EXPECT_EQ(-1, browser()->GetTextScreenObject(nullptr));
  EXPECT_EQ(-1, browser()->GetTextMenuObject(nullptr));
  EXPECT_EQ(-1, browser()->GetDirectoryObject(nullptr));
  EXPECT_EQ(-1, browser()->GetInputScreenObject(nullptr));
  EXPECT_EQ(-1, browser()->GetEventObject(nullptr));
  EXPECT_EQ(-1, browser()->GetExecuteObject(nullptr));
  EXPECT_EQ(Calls(), (std::vector<std::string>{
                         "rl_log_err(GetTextScreenObject failed, input is NULL!)",
                         "rl_log_err(GetTextMenuObject failed, input is NULL!)",
                         "rl_log_err(GetDirectoryObject failed, input is NULL!)",
                         "rl_log_err(GetInputScreenObject failed, input is NULL!)",
                         "rl_log_err(GetEventObject failed, input is NULL!)",
                         "rl_log_err(GetExecuteObject failed, input is NULL!)"}));
}

TEST_F(XmlBrowserTest, MissingObjectLeavesTheRecordAlone) {
  CFG_XML_BROWSER_EXECUTE_STR execute;
  memset(&execute, 0x5a, sizeof(execute));
  EXPECT_EQ(-1, browser()->GetExecuteObject(&execute));
  EXPECT_EQ(0x5a, static_cast<unsigned char>(execute.reserved[7]));
  EXPECT_EQ(Calls({"rl_log_err"}), (std::vector<std::string>{
                                       "rl_log_err(GetExecuteObject failed, tmpExecuteObject is NULL!)"}));
}

TEST_F(XmlBrowserTest, EventAckGoesToTheStoreUnchanged) {
  char ack[] = "<Event status=\"3\"><Name>ack</Name><Uri>http://127.0.0.1/x</Uri></Event>";
  EXPECT_EQ(0, browser()->ParseEventAck(ack));
  EXPECT_EQ(CFG_XML_TYPE_EVENT, browser()->GetXmlObjectType());
  CFG_XML_BROWSER_EVENT_STR event;
  ASSERT_EQ(0, browser()->GetEventObject(&event));
  EXPECT_STREQ("ack", event.name);
  EXPECT_EQ(3, event.status);
  char other[] = "<Execute/>";
  EXPECT_EQ(-1, browser()->ParseEventAck(other));
  EXPECT_EQ(-1, browser()->ParseEventAck(nullptr));
  EXPECT_EQ(Calls({"cfg_parse_event_xml"}).at(0), std::string("cfg_parse_event_xml(") + ack + ")");
}

TEST_F(XmlBrowserTest, LoggedUrlsHideTheCredentials) {
  server_.Serve("/c.xml", 200, "<Execute/>", "text/xml");
  std::string url = "http://viewer:s3cr3t@127.0.0.1:" +
                    server_.Base().substr(server_.Base().rfind(':') + 1) + "/c.xml";
  ASSERT_EQ(0, browser()->DownloadXmlFile(&url[0]));
  ASSERT_TRUE(WaitIdle());
  EXPECT_EQ(0, browser()->DownloadXmlFile(&url[0]));
  ASSERT_TRUE(WaitIdle());
  std::string lines;
  for (const std::string& line : Calls({"rl_log_err", "rl_log_info", "rl_log_debug"}))
    lines += line + "\n";
  EXPECT_NE(std::string::npos, lines.find("Url is http://***@127.0.0.1")) << lines;
  EXPECT_EQ(std::string::npos, lines.find("s3cr3t")) << lines;
}

TEST_F(XmlBrowserTest, NoPoolIsLeftAfterManyFetches) {
  // The latest fetch's pool is the browser's until the next fetch or its destruction.
  CXmlBrowser::ReleaseInstance();
  [[maybe_unused]] const long before = phonehost::LivePools();
  for (int i = 0; i < 20; ++i) Fetch("/many" + std::to_string(i % 4) + ".xml", "<Execute/>");
  for (int i = 0; i < 5; ++i) Fetch("/missing.xml", "", 404);
  CXmlBrowser::ReleaseInstance();
  EXPECT_EQ(0, ps::XmlFetchWorkersRunning());
#ifndef PS_HAVE_PJPROJECT
  EXPECT_EQ(before, phonehost::LivePools());  // the host's pjlib counts them
#endif
}

}  // namespace
