// `phonesetting autop|balance|xml` as a person uses them: against servers on 127.0.0.1, with
// reference output beside this file, read-only verbs changing nothing, failures exiting non-zero.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <sstream>
#include <string>
#include <vector>

#include "platform/store_xml.h"
#include "tests/integration/remote/RemoteServer.h"
#include "tests/integration/transfer/LoopbackServer.h"
#include "tests/support/ReferenceFile.h"
#include "tests/support/ToolRunner.h"

namespace {

// The fixture pairs a local HTTP server with a temporary home. A test first tells server_ what to
// answer for a path, then runs the tool with URLs made from that server, and finally checks the
// output, the stored items or the list of requests that arrived. The xml tests work in two steps
// joined by a file: fetch leaves the page there and show reads it in a later run. That file lies
// outside the home, so the fixture removes it around each test.
std::string Reference(const std::string& name) {
  return FileText(std::string(PS_SOURCE_DIR) + "/tests/cli/remote/" + name);
}
// An empty part is found in every text, so pass a real one.
bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

class RemoteCliTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fixed MAC makes the redirect request predictable: 01:23:45:67:89:ab is sent as
    // 01-23-45-67-89-ab.
    setenv("PHONESETTING_MAC", "01:23:45:67:89:ab", 1);
    // A page left by an earlier run would let `xml show` succeed without a fetch. The result is
    // ignored because a file that does not exist is just what is wanted.
    unlink(CFG_REMOTE_XML_PAGE_FILE);
  }
  // Runs after a failed ASSERT too, so neither the variable nor the page leaks into the next test.
  void TearDown() override {
    unsetenv("PHONESETTING_MAC");
    unlink(CFG_REMOTE_XML_PAGE_FILE);
  }
  ToolResult Tool(const std::vector<std::string>& args, const std::string& input = "") {
    return RunTool(home_.path(), args, input);
  }
  // Text of the whole store, compared before and after a command to show that it wrote nothing.
  std::string Export() { return Tool({"export"}).out; }
  // The port of the server, for URLs with user information.
  std::string Port() const { return server_.Base().substr(server_.Base().rfind(':') + 1); }
  RemoteServer server_;
  TempDir home_;
};

TEST_F(RemoteCliTest, AutopSetThenShowMasksThePassword) {
  ToolResult set = Tool({"autop", "set", "--server", "http://admin:pw@prov.test/cfg", "--user",
                         "admin", "--password", "s3cr3t", "--item16", "sixteen", "--item17",
                         "seventeen", "--item18", "eighteen"});
  ASSERT_EQ(0, set.exit_code) << set.err;
  EXPECT_EQ("saved section 16\n", set.out);
  // Taken after the set, so that it differs from the later export only if one of the two show
  // commands writes.
  const std::string before = Export();
  ToolResult show = Tool({"autop", "show"});
  EXPECT_EQ(0, show.exit_code) << show.err;
  EXPECT_EQ(Reference("autop_show.txt"), show.out);
  // Holds on its own, even if the reference file were ever rewritten with the password in it.
  EXPECT_FALSE(Has(show.out, "s3cr3t"));
  ToolResult json = Tool({"--json", "autop", "show", "--reveal"});
  EXPECT_EQ(Reference("autop_show_reveal.json"), json.out);
  EXPECT_EQ(before, Export());  // show changes nothing
}

TEST_F(RemoteCliTest, AutopCustomKeepsThePreviousValues) {
  ASSERT_EQ(0, Tool({"autop", "set", "--server", "http://old.test", "--user", "old"}).exit_code);
  // Gives a user and a password but no server, to tell replaced fields from untouched ones.
  ToolResult r = Tool({"autop", "custom", "--user", "new", "--password", "pw2"});
  ASSERT_EQ(0, r.exit_code) << r.err;
  EXPECT_EQ("new\n", Tool({"get", "16", "2"}).out);
  // The previous value sits 1279 above the current one: item 2 moves to 1281 and item 1 to 1280.
  EXPECT_EQ("old\n", Tool({"get", "16", "1281"}).out);
  EXPECT_EQ("http://old.test\n", Tool({"get", "16", "1"}).out);  // not given: kept as it was
  // The server is copied as well although it was not given, so items 1 and 1280 now hold the same
  // URL.
  EXPECT_EQ("http://old.test\n", Tool({"get", "16", "1280"}).out);
}

TEST_F(RemoteCliTest, AutopRedirectStoresTheNewServer) {
  // The answer to the redirect query is the new URL as plain text, with a newline at its end.
  server_.Serve("/prov/service.do", 200, server_.Url("/next") + "\n");
  // The 401 from the new server is what turns into "needs_auth yes" below.
  server_.Serve("/next", 401, "");
  ASSERT_EQ(0, Tool({"autop", "set", "--server", server_.Url("/prov")}).exit_code);
  ToolResult r = Tool({"autop", "redirect", "--wait"});
  ASSERT_EQ(0, r.exit_code) << r.err;
  EXPECT_EQ("server_url       " + server_.Url("/next") + "\nneeds_auth       yes\n", r.out);
  // The tool adds /service.do and the query to the stored /prov. at() throws when no request came
  // in, which fails the test cleanly.
  EXPECT_EQ("/prov/service.do?method=redirect&mac=01-23-45-67-89-ab", server_.Requests().at(0));
  // get ends its output with one newline, so a match means that the newline of the answer was not
  // stored with the URL.
  EXPECT_EQ(server_.Url("/next") + "\n", Tool({"get", "16", "1"}).out);
}

TEST_F(RemoteCliTest, AutopRedirectWithoutAnswerExitsOne) {
  // The request itself succeeds with 200, but a file: URL is not accepted as a new server.
  server_.Serve("/prov/service.do", 200, "file:///etc/passwd");
  ASSERT_EQ(0, Tool({"autop", "set", "--server", server_.Url("/prov")}).exit_code);
  ToolResult r = Tool({"autop", "redirect"});
  EXPECT_EQ(1, r.exit_code);
  EXPECT_TRUE(Has(r.err, "no usable answer")) << r.err;
  // The old server must survive a useless answer.
  EXPECT_EQ(server_.Url("/prov") + "\n", Tool({"get", "16", "1"}).out);
  EXPECT_EQ("0\n", Tool({"get", "16", "129"}).out);
}

TEST_F(RemoteCliTest, BalanceWaitsForTheQueryAndShowsTheStoredBalance) {
  // The comma groups thousands and is dropped: "1,234" becomes 1234.
  server_.Serve("/ASPNET2/GetClientBalance.ashx", 200, "1,234");
  // --server takes HOST[:PORT], so the scheme is cut off the base URL.
  const std::string host = server_.Base().substr(std::string("http://").size());
  ToolResult r = Tool({"balance", "1", "--server", host, "--pin", "9876", "--wait"});
  ASSERT_EQ(0, r.exit_code) << r.err;
  EXPECT_EQ("account          1\nserver           " + host +
                "\nbalance          1234\nquery            ended\n",
            r.out);
  // The PIN has to reach the server in the query, yet must not appear in what the tool prints.
  EXPECT_EQ("/ASPNET2/GetClientBalance.ashx?pin=9876", server_.Requests().at(0));
  EXPECT_FALSE(Has(r.out, "9876"));
}

TEST_F(RemoteCliTest, BalanceInAShellPollsAgainWithTheSameAccount) {
  server_.Serve("/ASPNET2/GetClientBalance.ashx", 200, "12.50");
  const std::string host = server_.Base().substr(std::string("http://").size());
  // All three lines run in one shell process. The last two give neither server nor PIN and rely on
  // the account set up by the first; only the second waits for the query.
  ToolResult r = Tool({"--json", "shell"},
                      "balance 0 --server " + host + " --pin 1\nbalance 0 --wait\nbalance 0\n");
  ASSERT_EQ(0, r.exit_code) << r.err;
  std::vector<std::string> lines;
  std::stringstream out(r.out);
  for (std::string line; std::getline(out, line);) lines.push_back(line);
  // ASSERT, because the lines below are indexed without a further check.
  ASSERT_EQ(3u, lines.size()) << r.out;
  // The first poll answers 0, the one after the query the fetched 12.
  EXPECT_TRUE(Has(lines[0], "\"balance\":0")) << lines[0];
  // The server sent 12.50 and the balance shows 12: the fraction is cut off.
  EXPECT_TRUE(Has(lines[1], "\"balance\":12,\"query\":\"ended\"")) << lines[1];
  EXPECT_TRUE(Has(lines[2], "\"balance\":12")) << lines[2];
}

TEST_F(RemoteCliTest, BadInputIsOneLineAndExitTwo) {
  // The cases cover missing verbs, options without a value, values that are too long, words left
  // over and an account other than 0 and 1.
  const std::vector<std::vector<std::string>> cases = {
      {"autop"},
      {"autop", "frob"},
      {"autop", "set"},
      {"autop", "set", "--server"},
      {"autop", "set", "--item17", "twelve chars"},
      {"autop", "show", "extra"},
      {"autop", "custom"},
      {"balance"},
      {"balance", "2", "--server", "h", "--pin", "1"},
      {"balance", "0"},
      {"balance", "0", "--server", "h"},
      {"balance", "0", "--server", std::string(64, 'h'), "--pin", "1"},
      {"xml"},
      {"xml", "fetch"},
      {"xml", "show", "extra"},
      {"xml", "ack"},
  };
  const std::string before = Export();
  for (const auto& args : cases) {
    ToolResult r = Tool(args);
    EXPECT_EQ(2, r.exit_code) << args.back();
    EXPECT_EQ("", r.out) << args.back();
    EXPECT_EQ(1, std::count(r.err.begin(), r.err.end(), '\n')) << r.err;
  }
  EXPECT_EQ(before, Export());
}

TEST_F(RemoteCliTest, RefusedBalanceServerExitsOne) {
  // The server name is put in front of a fixed path, so a "/" or "?" in it would change which path
  // is asked for. It is refused with exit 1, not as bad usage.
  ToolResult r = Tool({"balance", "0", "--server", "evil.test/x?", "--pin", "1"});
  EXPECT_EQ(1, r.exit_code);
  EXPECT_TRUE(Has(r.err, "HOST[:PORT]")) << r.err;
}

TEST_F(RemoteCliTest, XmlFetchThenShowPrintsThePage) {
  // The second prompt holds a line break, to see how show prints it within its layout.
  server_.Serve("/menu.xml", 200,
                "<TextMenu beep=\"yes\" default=\"1\"><Title>Doors</Title>"
                "<Item><Prompt>Front</Prompt><Uri>http://door.test/front</Uri></Item>"
                "<Item><Prompt>Back\nyard</Prompt><Uri>http://door.test/back</Uri>"
                "<Selection>2</Selection></Item>"
                "<SoftKey position=\"1\"><Label>Exit</Label><Uri>exit:</Uri></SoftKey></TextMenu>",
                "text/xml");
  ToolResult fetch = Tool({"xml", "fetch", server_.Url("/menu.xml"), "--wait"});
  ASSERT_EQ(0, fetch.exit_code) << fetch.err;
  // Compares only up to the bracket, leaving the rest of the line open.
  EXPECT_TRUE(Has(fetch.out, "fetched /tmp/remote_xml_file.xml (")) << fetch.out;
  const std::string before = Export();
  ToolResult show = Tool({"xml", "show"});
  ASSERT_EQ(0, show.exit_code) << show.err;
  EXPECT_EQ(Reference("xml_show_menu.txt"), show.out);
  EXPECT_EQ(before, Export());
}

// A one-shot fetch waits for its page, as download add does: nothing would fetch it once the
// process has gone. The shell queues unless told --wait; --no-wait is the shell's alone.
TEST_F(RemoteCliTest, OneShotXmlFetchWaitsForThePage) {
  server_.Serve("/page.xml", 200, "<TextScreen><Text>hi</Text></TextScreen>", "text/xml");
  ToolResult r = Tool({"xml", "fetch", server_.Url("/page.xml")});
  ASSERT_EQ(0, r.exit_code) << r.err;
  EXPECT_TRUE(Has(r.out, "fetched /tmp/remote_xml_file.xml (")) << r.out;
  EXPECT_TRUE(Has(FileText(CFG_REMOTE_XML_PAGE_FILE), "<Text>hi</Text>"));
  r = Tool({"xml", "fetch", server_.Url("/page.xml"), "--no-wait"});
  EXPECT_EQ(2, r.exit_code);
  EXPECT_TRUE(Has(r.err, "--no-wait is for the shell")) << r.err;
}

TEST_F(RemoteCliTest, XmlShowJsonOfAnInputScreenMasksPasswordDefaults) {
  // Two fields with defaults: 12 in a number field and 4321 in a password field, of which only the
  // latter is to be masked.
  server_.Serve("/in.xml", 200,
                "<InputScreen><Title>Log in</Title><Url>http://door.test/in</Url>"
                "<Field type=\"number\"><Prompt>Room</Prompt><Parameter>room</Parameter>"
                "<Default>12</Default></Field>"
                "<Field type=\"password\"><Prompt>PIN</Prompt><Parameter>pin</Parameter>"
                "<Default>4321</Default></Field></InputScreen>",
                "text/xml");
  ASSERT_EQ(0, Tool({"xml", "fetch", server_.Url("/in.xml"), "--wait"}).exit_code);
  ToolResult show = Tool({"--json", "xml", "show"});
  ASSERT_EQ(0, show.exit_code) << show.err;
  EXPECT_EQ(Reference("xml_show_input.json"), show.out);
  // --reveal prints the stored default, which shows that the mask is applied on output and the
  // page keeps the value.
  EXPECT_TRUE(Has(Tool({"--json", "xml", "show", "--reveal"}).out, "\"default\":\"4321\""));
}

TEST_F(RemoteCliTest, XmlFetchFailuresExitOne) {
  ToolResult missing = Tool({"xml", "fetch", server_.Url("/none.xml"), "--wait"});
  EXPECT_EQ(1, missing.exit_code);
  EXPECT_TRUE(Has(missing.err, "failed")) << missing.err;
  ToolResult show = Tool({"xml", "show"});
  EXPECT_EQ(1, show.exit_code);
  EXPECT_TRUE(Has(show.err, "no page file")) << show.err;
  // Not an http URL: bad usage, as download add has it.
  ToolResult refused = Tool({"xml", "fetch", "file:///etc/passwd", "--wait"});
  EXPECT_EQ(2, refused.exit_code);
  server_.Serve("/bad.xml", 200, "<TextMenu>", "text/xml");
  ASSERT_EQ(0, Tool({"xml", "fetch", server_.Url("/bad.xml"), "--wait"}).exit_code);
  ToolResult bad = Tool({"xml", "show"});
  EXPECT_EQ(1, bad.exit_code);
  EXPECT_TRUE(Has(bad.err, "no page of a known kind")) << bad.err;
}

TEST_F(RemoteCliTest, XmlAckParsesAnEvent) {
  // The XML is passed as an argument, so neither the server nor the page file takes part. The
  // event has no Uri, which is printed as an empty value.
  ToolResult r = Tool({"xml", "ack", "<Event status=\"2\"><Name>done</Name><Data>ok</Data></Event>"});
  ASSERT_EQ(0, r.exit_code) << r.err;
  EXPECT_EQ("kind             event\nname             done\ndata             ok\n"
            "uri              \nstatus           2\n",
            r.out);
  // Well-formed XML with another root element is not taken as an event.
  ToolResult other = Tool({"xml", "ack", "<Execute/>"});
  EXPECT_EQ(1, other.exit_code);
}

}  // namespace
