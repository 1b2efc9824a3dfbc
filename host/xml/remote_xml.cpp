// The store's XML browser pages: the page file or an event text parsed into one held object,
// handed out until its release. One object at a time, whichever parse came last.
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <mutex>
#include <string>

#include "host/runtime/internal.h"
#include "host/journal.h"
#include "host/xml_pages.h"
#include "host/xml/page_parser.h"
#include "platform/runtime.h"
#include "platform/store_xml.h"

namespace {

// Guards Held(), which must be used only with this lock. Both are made at first use and never
// deleted, so a thread still running at process exit does not meet a destroyed mutex or page.
std::mutex& PageMutex() {
  static auto* mutex = new std::mutex();
  return *mutex;
}
phonehost::xml::ParsedPage& Held() {
  static auto* page = new phonehost::xml::ParsedPage();
  return *page;
}

void Journal(const char* call) {
  if (phonehost::JournalOn()) phonehost::JournalRecord(call, {});
}

// The page file's bytes, at most one more than the largest page so that an oversize page is
// seen as such. Opened without following a symlink planted at the path.
bool ReadPageFile(std::string* text) {
  int fd = open(CFG_REMOTE_XML_PAGE_FILE, O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return false;
  struct stat info;
  // Checked on the open descriptor, not the path, so the file that is checked is the one that is
  // read, even if the path is replaced meanwhile.
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(fd);
    return false;
  }
  text->clear();
  char chunk[8192];
  for (;;) {
    ssize_t got = read(fd, chunk, sizeof(chunk));
    if (got < 0) {
      close(fd);
      return false;
    }
    if (got == 0) break;
    text->append(chunk, static_cast<size_t>(got));
    // One chunk past the limit is enough for ParsePage to refuse the page. With a limit of 102400
    // and full chunks, twelve reads give 98304 bytes and the thirteenth 106496, which ends the
    // loop.
    if (text->size() > CFG_REMOTE_XML_MAX_BYTES) break;
  }
  close(fd);
  return true;
}

// Replaces the held object by the parse of `text`; none is held when it fails.
// `only` limits the kinds accepted (CFG_XML_TYPE_NONE: any).
int Parse(const char* call, const char* data, size_t size, int only = CFG_XML_TYPE_NONE) {
  // Parsed into a local page before the lock is taken, so other callers wait for the move only,
  // not for the parse.
  phonehost::xml::ParsedPage page;
  const char* error = nullptr;
  bool ok = phonehost::xml::ParsePage(data, size, &page, &error);
  // The parse has already filled the page here, so it must be emptied, or the move below would
  // hold an object of a kind the caller did not ask for.
  if (ok && only != CFG_XML_TYPE_NONE && page.type != only) {
    page = phonehost::xml::ParsedPage();
    error = "not an event";
    ok = false;
  }
  std::lock_guard<std::mutex> lock(PageMutex());
  // Done on failure too, when the page is empty. The move frees the object held before, so
  // pointers that Get gave out for it end here.
  Held() = std::move(page);
  if (!ok) {
    phonehost::HostLogError("%s: %s", call, error);
    return -1;
  }
  return 0;
}

// The store keeps ownership: the pointer lasts until the matching Destroy, the next parse or
// ResetXmlPages, and the caller must not free it. Null when a page of another kind, or none, is
// held. The lock covers the lookup, not the caller's use of the object.
template <class Record>
Record* Get(const char* call, int type, std::unique_ptr<Record> phonehost::xml::ParsedPage::*member) {
  Journal(call);
  std::lock_guard<std::mutex> lock(PageMutex());
  phonehost::xml::ParsedPage& held = Held();
  return held.type == type ? (held.*member).get() : nullptr;
}

template <class Record>
void Destroy(const char* call, int type, std::unique_ptr<Record> phonehost::xml::ParsedPage::*member) {
  Journal(call);
  std::lock_guard<std::mutex> lock(PageMutex());
  phonehost::xml::ParsedPage& held = Held();
  // A release for another kind does nothing, so it cannot drop a page of a different kind parsed
  // since.
  if (held.type != type) return;
  (held.*member).reset();
  // Keeps the type in step with the pointer: cfg_get_remote_xml_type then answers none, and a
  // second release returns early.
  held.type = CFG_XML_TYPE_NONE;
}

using phonehost::xml::ParsedPage;

}  // namespace

namespace phonehost {

void ResetXmlPages() {
  std::lock_guard<std::mutex> lock(PageMutex());
  Held() = ParsedPage();
}

}  // namespace phonehost

extern "C" {

int cfg_parse_remote_xml(void) {
  Journal("cfg_parse_remote_xml");
  std::string text;
  if (!ReadPageFile(&text)) {
    // An unreadable file drops the old page as a failed parse does, so the getters do not go on
    // giving out a stale one.
    std::lock_guard<std::mutex> lock(PageMutex());
    Held() = ParsedPage();
    phonehost::HostLogError("cfg_parse_remote_xml: no page file at %s", CFG_REMOTE_XML_PAGE_FILE);
    return -1;
  }
  return Parse("cfg_parse_remote_xml", text.data(), text.size());
}

int cfg_parse_event_xml(const char* text) {
  if (phonehost::JournalOn())
    phonehost::JournalRecord("cfg_parse_event_xml", {text != nullptr ? text : ""});
  if (text == nullptr) {
    std::lock_guard<std::mutex> lock(PageMutex());
    Held() = ParsedPage();
    return -1;
  }
  // The scan is bounded, yet goes one byte past the limit, so an overlong text measures limit + 1
  // and is refused by ParsePage instead of being cut and parsed.
  return Parse("cfg_parse_event_xml", text, strnlen(text, CFG_REMOTE_XML_MAX_BYTES + 1),
               CFG_XML_TYPE_EVENT);
}

// Tells the caller which getter to use. The lock is released on return, so if another parse comes
// in between, that getter may answer null.
int cfg_get_remote_xml_type(void) {
  Journal("cfg_get_remote_xml_type");
  std::lock_guard<std::mutex> lock(PageMutex());
  return Held().type;
}

// In each getter and release below, the type and the member must be the pair that the kind's
// reader in page_parser.cpp fills; with a mismatched pair, Get would answer null even while the
// page is held.
CFG_TEXT_SCREEN_OBJECT* cfg_get_text_screen_object(void) {
  return Get("cfg_get_text_screen_object", CFG_XML_TYPE_TEXT_SCREEN, &ParsedPage::text_screen);
}
void cfg_destory_text_screen_object(void) {
  Destroy("cfg_destory_text_screen_object", CFG_XML_TYPE_TEXT_SCREEN, &ParsedPage::text_screen);
}
CFG_TEXT_MENU_OBJECT* cfg_get_text_menu_object(void) {
  return Get("cfg_get_text_menu_object", CFG_XML_TYPE_TEXT_MENU, &ParsedPage::text_menu);
}
void cfg_destory_text_menu_object(void) {
  Destroy("cfg_destory_text_menu_object", CFG_XML_TYPE_TEXT_MENU, &ParsedPage::text_menu);
}
CFG_XML_BROWSER_DIRECTORY_STR* cfg_get_xml_browser_directory_object(void) {
  return Get("cfg_get_xml_browser_directory_object", CFG_XML_TYPE_DIRECTORY,
             &ParsedPage::directory);
}
void cfg_destory_xml_browser_directory_object(void) {
  Destroy("cfg_destory_xml_browser_directory_object", CFG_XML_TYPE_DIRECTORY,
          &ParsedPage::directory);
}
CFG_XML_BROWSER_INPUT_SCREEN_STR* cfg_get_xml_browser_input_screen_object(void) {
  return Get("cfg_get_xml_browser_input_screen_object", CFG_XML_TYPE_INPUT_SCREEN,
             &ParsedPage::input_screen);
}
void cfg_destory_xml_browser_input_screen_object(void) {
  Destroy("cfg_destory_xml_browser_input_screen_object", CFG_XML_TYPE_INPUT_SCREEN,
          &ParsedPage::input_screen);
}
CFG_XML_BROWSER_EVENT_STR* cfg_get_xml_browser_event_object(void) {
  return Get("cfg_get_xml_browser_event_object", CFG_XML_TYPE_EVENT, &ParsedPage::event);
}
void cfg_destory_xml_browser_event_object(void) {
  Destroy("cfg_destory_xml_browser_event_object", CFG_XML_TYPE_EVENT, &ParsedPage::event);
}
CFG_XML_BROWSER_EXECUTE_STR* cfg_get_xml_browser_execute_object(void) {
  return Get("cfg_get_xml_browser_execute_object", CFG_XML_TYPE_EXECUTE, &ParsedPage::execute);
}
void cfg_destory_xml_browser_execute_object(void) {
  Destroy("cfg_destory_xml_browser_execute_object", CFG_XML_TYPE_EXECUTE, &ParsedPage::execute);
}

}  // extern "C"
