// `xml fetch URL [--wait]`, `xml show`, `xml ack TEXT`: the XML browser as a client drives it.
// A page is fetched into the browser's page file; `show` parses that file and prints the page
// object it holds.
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "remote/XmlBrowser.h"
#include "tools/phonesetting/command/Command.h"
#include "tools/phonesetting/output/Fields.h"
#include "tools/phonesetting/output/Secrets.h"

namespace {

const char kUsage[] = "usage: xml fetch URL [--wait] | xml show [--reveal] | xml ack TEXT";

// Removes the first occurrence only and returns at once, since the iterator is no longer valid
// after the erase. A repeated flag stays in the list and then fails the caller's argument check.
bool TakeFlag(cli::Args* args, const char* flag) {
  for (auto it = args->begin(); it != args->end(); ++it) {
    if (*it == flag) {
      args->erase(it);
      return true;
    }
  }
  return false;
}

// Shared by the text screen, text menu, directory and input screen pages, whose keys have the same
// layout.
std::vector<cli::Fields> SoftKeys(int32_t count, const CFG_XML_SOFTKEY_T* keys) {
  std::vector<cli::Fields> items;
  // The count is a field of the page object, so it is also held to the size of the array. A count
  // of zero or less gives an empty list.
  for (int32_t i = 0; i < count && i < CFG_XML_SOFTKEY_MAX; ++i) {
    cli::Fields key;
    key.Int("position", keys[i].position);
    key.Text("label", keys[i].label);
    key.Text("uri", keys[i].uri);
    items.push_back(key);
  }
  return items;
}

// Used by `xml show` for an event page and by `xml ack`, so both print an event with the same
// fields.
void EventFields(const CFG_XML_BROWSER_EVENT_STR& event, cli::Fields* fields) {
  fields->Text("kind", "event");
  fields->Text("name", event.name);
  fields->Text("data", event.data);
  fields->Text("uri", event.uri);
  fields->Int("status", event.status);
}

// Any number other than 1 and 2 is shown as text. Type 2 is also the one whose default value
// PageFields masks, so the two places have to agree.
const char* FieldType(int32_t type) {
  switch (type) {
    case 1: return "number";
    case 2: return "password";
    default: return "text";
  }
}

// The page object the store holds, as fields; false when its getter finds none.
bool PageFields(CXmlBrowser* browser, int type, bool reveal, cli::Fields* fields) {
  // Each case copies the browser's object into a local one through its own getter, then turns it
  // into fields. A getter that fails returns before any field is added, so `fields` is still empty
  // on false.
  switch (type) {
    case CFG_XML_TYPE_TEXT_SCREEN: {
      // The page object lives on the heap, and the unique_ptr frees it on the early return as well
      // as at the end.
      auto page = std::make_unique<CFG_TEXT_SCREEN_OBJECT>();
      if (browser->GetTextScreenObject(page.get()) != 0) return false;
      fields->Text("kind", "text screen");
      fields->Text("title", page->title);
      fields->Int("beep", page->beep);
      fields->Int("timeout", page->timeout);
      fields->Text("text", page->text);
      fields->List("softkey", SoftKeys(page->softkey_count, page->softkeys));
      return true;
    }
    case CFG_XML_TYPE_TEXT_MENU: {
      auto page = std::make_unique<CFG_TEXT_MENU_OBJECT>();
      if (browser->GetTextMenuObject(page.get()) != 0) return false;
      fields->Text("kind", "text menu");
      fields->Text("title", page->title);
      fields->Int("beep", page->beep);
      fields->Int("timeout", page->timeout);
      fields->Int("default", page->default_index);
      std::vector<cli::Fields> items;
      // The loop stops at the smaller of the page's own count and the array's capacity, as
      // SoftKeys does; the directory, input and execute lists follow the same rule.
      for (int32_t i = 0; i < page->item_count && i < CFG_XML_MENU_ITEM_MAX; ++i) {
        cli::Fields item;
        item.Text("prompt", page->items[i].prompt);
        item.Text("uri", page->items[i].uri);
        item.Text("selection", page->items[i].selection);
        items.push_back(item);
      }
      fields->List("item", items);
      fields->List("softkey", SoftKeys(page->softkey_count, page->softkeys));
      return true;
    }
    case CFG_XML_TYPE_DIRECTORY: {
      auto page = std::make_unique<CFG_XML_BROWSER_DIRECTORY_STR>();
      if (browser->GetDirectoryObject(page.get()) != 0) return false;
      fields->Text("kind", "directory");
      fields->Text("title", page->title);
      fields->Int("beep", page->beep);
      fields->Int("timeout", page->timeout);
      std::vector<cli::Fields> entries;
      for (int32_t i = 0; i < page->entry_count && i < CFG_XML_DIRECTORY_ENTRY_MAX; ++i) {
        cli::Fields entry;
        entry.Text("name", page->entries[i].name);
        // The label keeps the slot's position, counted from 1, and empty slots are left out.
        // Numbers in the first and third slots come out as number1 and number3, not number1 and
        // number2.
        for (int n = 0; n < CFG_XML_DIRECTORY_NUMBER_MAX; ++n)
          if (page->entries[i].numbers[n][0] != '\0')
            entry.Text("number" + std::to_string(n + 1), page->entries[i].numbers[n]);
        entries.push_back(entry);
      }
      fields->List("entry", entries);
      fields->List("softkey", SoftKeys(page->softkey_count, page->softkeys));
      return true;
    }
    case CFG_XML_TYPE_INPUT_SCREEN: {
      auto page = std::make_unique<CFG_XML_BROWSER_INPUT_SCREEN_STR>();
      if (browser->GetInputScreenObject(page.get()) != 0) return false;
      fields->Text("kind", "input screen");
      fields->Text("title", page->title);
      fields->Text("prompt", page->prompt);
      fields->Text("url", page->url);
      std::vector<cli::Fields> inputs;
      for (int32_t i = 0; i < page->field_count && i < CFG_XML_INPUT_FIELD_MAX; ++i) {
        const CFG_XML_INPUT_FIELD_T& in = page->fields[i];
        cli::Fields input;
        input.Text("type", FieldType(in.type));
        input.Text("prompt", in.prompt);
        input.Text("parameter", in.parameter);
        // Only the default of a password field is hidden, and only without --reveal. The other
        // input types show theirs as the page gave it.
        input.Text("default", in.type == 2 && !reveal ? cli::MaskSecret(in.default_value)
                                                      : std::string(in.default_value));
        inputs.push_back(input);
      }
      fields->List("field", inputs);
      fields->List("softkey", SoftKeys(page->softkey_count, page->softkeys));
      return true;
    }
    case CFG_XML_TYPE_EVENT: {
      CFG_XML_BROWSER_EVENT_STR event;
      if (browser->GetEventObject(&event) != 0) return false;
      EventFields(event, fields);
      return true;
    }
    case CFG_XML_TYPE_EXECUTE: {
      CFG_XML_BROWSER_EXECUTE_STR page;
      if (browser->GetExecuteObject(&page) != 0) return false;
      fields->Text("kind", "execute");
      fields->Int("beep", page.beep);
      std::vector<cli::Fields> uris;
      for (int32_t i = 0; i < page.item_count && i < CFG_XML_EXECUTE_ITEM_MAX; ++i) {
        cli::Fields uri;
        uri.Text("uri", page.uris[i]);
        uris.push_back(uri);
      }
      fields->List("execute", uris);
      return true;
    }
    default:
      // A type without a case here ends as a failure, which RunShow reports as a page that could
      // not be copied out.
      return false;
  }
}

// Returns -1 when there is no page file or the path is not a regular file. lstat does not follow a
// symbolic link, so a link counts as no page. An empty file gives 0, which callers accept as
// present; they test for less than zero.
long PageSize() {
  struct stat info;
  if (lstat(XML_BROWSER_PAGE_FILE, &info) != 0 || !S_ISREG(info.st_mode)) return -1;
  return static_cast<long>(info.st_size);
}

// The list is taken by value because TakeFlag erases from it. Once --wait is out, exactly one
// argument, the URL, must remain.
int RunFetch(cli::Context& context, cli::Args args) {
  const bool wait = TakeFlag(&args, "--wait");
  if (args.size() != 1) return cli::BadUsage(context, kUsage);
  // A copy of its own, because DownloadXmlFile takes a pointer to writable characters.
  std::string url = args[0];
  CXmlBrowser* browser = CXmlBrowser::GetInstance();
  // Asked before the download is requested. Afterwards the answer could be yes because of this
  // very call, and the message could not tell "already fetching" from "fetching".
  const bool already = browser->FetchUnderWay(url.c_str()) != 0;
  if (browser->DownloadXmlFile(&url[0]) != 0)
    return cli::Failed(context, "cannot fetch \"" + cli::MaskUrlUser(url) +
                                    "\": an http or https URL of at most 255 characters is needed");
  // Without --wait the verb ends while the fetch may still be running, so the line says where the
  // page will go and not that it has arrived.
  if (!wait) {
    std::fprintf(context.out, "%s %s -> %s\n", already ? "already fetching" : "fetching",
                 cli::MaskUrlUser(url).c_str(), XML_BROWSER_PAGE_FILE);
    return cli::kDone;
  }
  // Looks again every 20 milliseconds until the browser no longer reports this URL as under way.
  // The loop sets no time limit of its own.
  while (browser->FetchUnderWay(url.c_str()) != 0)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  // FetchUnderWay tells only that the fetch has ended, not how. The result is judged by whether a
  // page file is there now.
  long size = PageSize();
  if (size < 0) return cli::Failed(context, "fetch of " + cli::MaskUrlUser(url) + " failed");
  std::fprintf(context.out, "fetched %s (%ld bytes)\n", XML_BROWSER_PAGE_FILE, size);
  return cli::kDone;
}

// The steps depend on each other: the file must exist, ParseXmlFile loads it into the browser, and
// only then do the object type and the getters in PageFields describe that page.
int RunShow(cli::Context& context, cli::Args args) {
  const bool reveal = TakeFlag(&args, "--reveal");
  if (!args.empty()) return cli::BadUsage(context, kUsage);
  CXmlBrowser* browser = CXmlBrowser::GetInstance();
  // Tested apart from the parse, so that a missing page gets its own message and is not reported
  // as a page of an unknown kind.
  if (PageSize() < 0) return cli::Failed(context, "no page file at " XML_BROWSER_PAGE_FILE);
  if (browser->ParseXmlFile() != 0)
    return cli::Failed(context, "the page file holds no page of a known kind");
  cli::Fields fields;
  if (!PageFields(browser, browser->GetXmlObjectType(), reveal, &fields))
    return cli::Failed(context, "the parsed page could not be copied out");
  // Printing waits until every field has been gathered, so a failure above leaves no half-printed
  // page.
  fields.Print(context);
  return cli::kDone;
}

// The text is parsed into the browser object, and the event is then read back from there with
// GetEventObject. What is printed is therefore the event as the browser understood it, not the
// text as typed.
int RunAck(cli::Context& context, const cli::Args& args) {
  if (args.size() != 1) return cli::BadUsage(context, kUsage);
  // ParseEventAck takes writable characters too, hence the copy. For an empty argument &text[0]
  // still points at a terminator.
  std::string text = args[0];
  CXmlBrowser* browser = CXmlBrowser::GetInstance();
  if (browser->ParseEventAck(&text[0]) != 0)
    return cli::Failed(context, "not an event: " + std::string(kUsage));
  CFG_XML_BROWSER_EVENT_STR event;
  if (browser->GetEventObject(&event) != 0) return cli::Failed(context, "no event was held");
  cli::Fields fields;
  EventFields(event, &fields);
  fields.Print(context);
  return cli::kDone;
}

int RunXml(cli::Context& context, const cli::Args& args) {
  if (args.empty()) return cli::BadUsage(context, kUsage);
  // The empty list has been refused above, so the first argument exists here.
  const std::string& verb = args[0];
  // The sub-verb is dropped, so each handler counts only its own arguments: "xml fetch URL --wait"
  // reaches RunFetch as the URL and the flag.
  cli::Args rest(args.begin() + 1, args.end());
  if (verb == "fetch") return RunFetch(context, rest);
  if (verb == "show") return RunShow(context, rest);
  if (verb == "ack") return RunAck(context, rest);
  return cli::BadUsage(context, "unknown xml verb \"" + verb + "\"; " + kUsage);
}

}  // namespace

const cli::VerbInfo kXmlVerb = {
    nullptr,
    nullptr,
    {{"ack", 1, ::cli::JsonForm::kDocument, false},
     {"list", 1, ::cli::JsonForm::kList, false},
     {"show", 1, ::cli::JsonForm::kDocument, false}},
    {"show"}};
PS_CLI_VERB("xml", "fetch URL [--wait]|show [--reveal]|ack TEXT",
            "XML browser: fetch a page, show the parsed page, parse an event", RunXml, kXmlVerb);
