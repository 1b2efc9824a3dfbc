// The host's XML page parser: fields cut to their widths, lists to their limits, numbers
// checked, nothing expanded beyond XML's own entities, and what it refuses.
#include <gtest/gtest.h>

#include <string>

#include "host/xml/page_parser.h"

namespace {

using phonehost::xml::ParsedPage;
using phonehost::xml::ParsePage;

// Builds XML documents as strings, parses them with an explicit size and compares the filled page
// with the expected cuts, limits and fallbacks. Parse is the short form for tests that need no
// error text, and Repeat makes lists longer than a page keeps. ASSERT_TRUE on a parse ends the
// test before it follows a page pointer that a refused document leaves unset. The tests share no
// state, so they can run in any order.
bool Parse(const std::string& text, ParsedPage* page) {
  return ParsePage(text.data(), text.size(), page);
}

std::string Repeat(const std::string& part, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += part;
  return text;
}

// Text that is too long is no error: the parse succeeds and the end is dropped. The kept lengths
// 127, 2047 and 31 count characters without the terminating null.
TEST(PageParserTest, TextsAreCutToTheirFields) {
  ParsedPage page;
  ASSERT_TRUE(Parse("<TextScreen><Title>" + std::string(300, 't') + "</Title><Text>" +
                        std::string(5000, 'x') + "</Text><SoftKey><Label>" + std::string(40, 'l') +
                        "</Label></SoftKey></TextScreen>",
                    &page));
  ASSERT_EQ(CFG_XML_TYPE_TEXT_SCREEN, page.type);
  EXPECT_EQ(std::string(127, 't'), page.text_screen->title);
  EXPECT_EQ(std::string(2047, 'x'), page.text_screen->text);
  EXPECT_EQ(std::string(31, 'l'), page.text_screen->softkeys[0].label);
  EXPECT_EQ(1, page.text_screen->softkeys[0].position);  // its place when none is given
}

// Elements past a limit are dropped while the page is still accepted. Each document must hold more
// elements than its limit, so a raised limit needs longer documents here.
TEST(PageParserTest, ListsStopAtTheirLimits) {
  ParsedPage menu;
  ASSERT_TRUE(Parse("<TextMenu>" + Repeat("<Item><Prompt>p</Prompt></Item>", 70) +
                        Repeat("<SoftKey/>", 9) + "</TextMenu>",
                    &menu));
  EXPECT_EQ(CFG_XML_MENU_ITEM_MAX, menu.text_menu->item_count);
  EXPECT_EQ(CFG_XML_SOFTKEY_MAX, menu.text_menu->softkey_count);

  ParsedPage directory;
  ASSERT_TRUE(Parse("<Directory>" + Repeat("<Entry/>", 1300) +
                        "<Entry><Number>1</Number><Number>2</Number><Number>3</Number>"
                        "<Number>4</Number></Entry></Directory>",
                    &directory));
  EXPECT_EQ(CFG_XML_DIRECTORY_ENTRY_MAX, directory.directory->entry_count);
  // A directory of its own, because entry 0 of the long one above has no numbers to look at.
  ParsedPage numbers;
  ASSERT_TRUE(Parse("<Directory><Entry><Number>1</Number><Number>2</Number><Number>3</Number>"
                    "<Number>4</Number></Entry></Directory>",
                    &numbers));
  // The third number keeps its slot: the fourth must be dropped, not written over it.
  EXPECT_STREQ("3", numbers.directory->entries[0].numbers[2]);

  ParsedPage input;
  ASSERT_TRUE(Parse("<InputScreen>" + Repeat("<Field type=\"number\"/>", 25) + "</InputScreen>",
                    &input));
  EXPECT_EQ(CFG_XML_INPUT_FIELD_MAX, input.input_screen->field_count);
  // Index 19 is the twentieth field, so the type attribute is also read near the end of the list;
  // "number" becomes 1.
  EXPECT_EQ(1, input.input_screen->fields[19].type);

  ParsedPage execute;
  ASSERT_TRUE(Parse("<Execute>" + Repeat("<Uri>u</Uri>", 6) + "</Execute>", &execute));
  EXPECT_EQ(CFG_XML_EXECUTE_ITEM_MAX, execute.execute->item_count);
}

// A bad number does not refuse the page, it only gives 0. "12abc" is not cut to 12, and
// 99999999999 does not fit a 32-bit int. With two items, 1 is the highest valid default index.
TEST(PageParserTest, NumbersOutsideTheirRangeFallBack) {
  const struct {
    const char* attributes;
    int timeout;
    int default_index;
  } cases[] = {
      {"timeout=\"45\" default=\"1\"", 45, 1},
      {"timeout=\"-5\" default=\"2\"", 0, 0},  // two items: index 2 does not exist
      {"timeout=\"12abc\" default=\"x\"", 0, 0},
      {"timeout=\"99999999999\"", 0, 0},
      {"", 0, 0},
  };
  for (const auto& c : cases) {
    ParsedPage page;
    ASSERT_TRUE(Parse(std::string("<TextMenu ") + c.attributes + "><Item/><Item/></TextMenu>", &page));
    EXPECT_EQ(c.timeout, page.text_menu->timeout) << c.attributes;
    EXPECT_EQ(c.default_index, page.text_menu->default_index) << c.attributes;
  }
}

TEST(PageParserTest, OnlyXmlsOwnEntitiesAreExpanded) {
  ParsedPage page;
  ASSERT_TRUE(Parse("<TextScreen><Text>a &amp; b &lt;c&gt; &#65;</Text></TextScreen>", &page));
  EXPECT_STREQ("a & b <c> A", page.text_screen->text);

  // A DOCTYPE is skipped: neither its internal nor its external entities are ever expanded.
  const std::string doctype =
      "<?xml version=\"1.0\"?><!DOCTYPE TextScreen [<!ENTITY inner \"EXPANDED\">"
      "<!ENTITY outer SYSTEM \"file:///etc/hostname\">]>"
      "<TextScreen><Title>&inner;</Title><Text>&outer;</Text></TextScreen>";
  ParsedPage hostile;
  ASSERT_TRUE(Parse(doctype, &hostile));
  EXPECT_STREQ("&inner;", hostile.text_screen->title);
  EXPECT_STREQ("&outer;", hostile.text_screen->text);
  // Entities nested in each other expand to nothing either (no "billion laughs").
  const std::string laughs =
      "<!DOCTYPE Execute [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;\">]>"
      "<Execute><Uri>&b;&b;&b;&b;</Uri></Execute>";
  // Each &b; stands for eight times ten letters, so expansion would give 320 characters instead of
  // the 12 written.
  ParsedPage nested;
  ASSERT_TRUE(Parse(laughs, &nested));
  EXPECT_STREQ("&b;&b;&b;&b;", nested.execute->uris[0]);
}

// In order: empty input, no element at all, a wrong closing tag, an unknown root, a second root,
// and a root name in the wrong case.
TEST(PageParserTest, RefusesWhatIsNoPage) {
  const std::string cases[] = {
      "", "plain text", "<TextScreen><Title>open</TextScreen>", "<Unknown/>",
      "<TextScreen/><Extra/>", "<textscreen/>",
  };
  for (const std::string& text : cases) {
    ParsedPage page;
    // Starts as null so that the check below proves the parser set a message.
    const char* error = nullptr;
    EXPECT_FALSE(ParsePage(text.data(), text.size(), &page, &error)) << text;
    EXPECT_NE(nullptr, error);
    // The third case begins like a valid text screen, yet nothing half filled may remain after the
    // refusal.
    EXPECT_EQ(CFG_XML_TYPE_NONE, page.type) << text;
    EXPECT_FALSE(page.text_screen);
  }
  ParsedPage page;
  EXPECT_FALSE(ParsePage(nullptr, 0, &page));
}

TEST(PageParserTest, PagesAreAtMost102400Bytes) {
  const std::string head = "<Event><Data>";
  const std::string tail = "</Data></Event>";
  // The filler makes up whatever the 13 bytes of head and 15 of tail leave; with a limit of 102400
  // that is 102372.
  std::string largest = head + std::string(CFG_REMOTE_XML_MAX_BYTES - head.size() - tail.size(), 'd') + tail;
  ASSERT_EQ(static_cast<size_t>(CFG_REMOTE_XML_MAX_BYTES), largest.size());
  ParsedPage page;
  EXPECT_TRUE(Parse(largest, &page));
  EXPECT_EQ(std::string(255, 'd'), page.event->data);
  // One more "d" makes the document a single byte too long, which tests the limit from the other
  // side.
  std::string over = head + "d" + largest.substr(head.size());
  ParsedPage refused;
  EXPECT_FALSE(Parse(over, &refused));
}

TEST(PageParserTest, TextNeedNotBeTerminated) {
  // The parser is given a size, never reads to a terminator.
  const std::string text = "<Execute><Uri>u</Uri></Execute>GARBAGE";
  ParsedPage page;
  // Seven is the length of GARBAGE, so the size ends exactly at the closing tag.
  ASSERT_TRUE(ParsePage(text.data(), text.size() - 7, &page));
  EXPECT_STREQ("u", page.execute->uris[0]);
}

}  // namespace
