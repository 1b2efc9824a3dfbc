// XML browser pages as the store parses them: the page file or an event text becomes one of six
// page objects, which the store keeps until the caller has copied it and released it.
// Implemented by host/xml/.
#ifndef PLATFORM_STORE_XML_H
#define PLATFORM_STORE_XML_H

#include "platform/types.h"

#ifdef __cplusplus
extern "C" {
#endif

// The page file that cfg_parse_remote_xml reads and the XML browser's fetches write.
#define CFG_REMOTE_XML_PAGE_FILE "/tmp/remote_xml_file.xml"
// Pages larger than this are refused, by the fetch and by the parser.
#define CFG_REMOTE_XML_MAX_BYTES 102400

// What cfg_get_remote_xml_type reports: the kind of the last parsed page.
enum {
  CFG_XML_TYPE_NONE = 0,
  CFG_XML_TYPE_TEXT_SCREEN = 1,
  CFG_XML_TYPE_TEXT_MENU = 2,
  CFG_XML_TYPE_DIRECTORY = 3,
  CFG_XML_TYPE_INPUT_SCREEN = 4,
  CFG_XML_TYPE_EVENT = 5,
  CFG_XML_TYPE_EXECUTE = 6,
};

// Limits of the page objects' lists.
#define CFG_XML_SOFTKEY_MAX 6
#define CFG_XML_MENU_ITEM_MAX 64
#define CFG_XML_DIRECTORY_ENTRY_MAX 1200
#define CFG_XML_DIRECTORY_NUMBER_MAX 3
#define CFG_XML_INPUT_FIELD_MAX 20
#define CFG_XML_EXECUTE_ITEM_MAX 4

// A soft key of a page: its position (1 first), label and the URI it opens.
typedef struct CFG_XML_SOFTKEY_T {
  int32_t position;
  char label[32];
  char uri[256];
} CFG_XML_SOFTKEY_T;

// A TextScreen page: title, text, beep and time-out, and its soft keys.
typedef struct CFG_TEXT_SCREEN_OBJECT {
  int32_t beep;     // 1: beep when shown
  int32_t timeout;  // seconds, 0 none
  char title[128];
  char text[2048];
  int32_t softkey_count;
  CFG_XML_SOFTKEY_T softkeys[CFG_XML_SOFTKEY_MAX];
  char reserved[264];
} CFG_TEXT_SCREEN_OBJECT;

// One item of a TextMenu page: its prompt, the URI it opens and its selection value.
typedef struct CFG_XML_MENU_ITEM_T {
  char prompt[64];
  char uri[256];
  char selection[32];
} CFG_XML_MENU_ITEM_T;

// A TextMenu page: its items, the default one, and its soft keys.
typedef struct CFG_TEXT_MENU_OBJECT {
  int32_t beep;
  int32_t timeout;
  int32_t default_index;  // 0 the first item
  char title[128];
  int32_t item_count;
  CFG_XML_MENU_ITEM_T items[CFG_XML_MENU_ITEM_MAX];
  int32_t softkey_count;
  CFG_XML_SOFTKEY_T softkeys[CFG_XML_SOFTKEY_MAX];
  char reserved[644];
} CFG_TEXT_MENU_OBJECT;

// One entry of a Directory page: a name and its numbers.
typedef struct CFG_XML_DIRECTORY_ENTRY_T {
  char name[128];
  char numbers[CFG_XML_DIRECTORY_NUMBER_MAX][64];
} CFG_XML_DIRECTORY_ENTRY_T;

// A Directory page: its entries and its soft keys.
typedef struct CFG_XML_BROWSER_DIRECTORY_STR {
  char title[128];
  int32_t beep;
  int32_t timeout;
  int32_t entry_count;
  CFG_XML_DIRECTORY_ENTRY_T entries[CFG_XML_DIRECTORY_ENTRY_MAX];
  int32_t softkey_count;
  CFG_XML_SOFTKEY_T softkeys[CFG_XML_SOFTKEY_MAX];
  char reserved[4056];
} CFG_XML_BROWSER_DIRECTORY_STR;

// One input of an input screen; `type` is 0 text, 1 number, 2 password (never shown).
typedef struct CFG_XML_INPUT_FIELD_T {
  int32_t type;
  char prompt[64];
  char parameter[64];
  char default_value[128];
} CFG_XML_INPUT_FIELD_T;

// An InputScreen page: the URL its answers go to, its input fields and its soft keys.
typedef struct CFG_XML_BROWSER_INPUT_SCREEN_STR {
  int32_t beep;
  int32_t timeout;
  char title[128];
  char prompt[128];
  char url[256];  // where the inputs are sent
  int32_t field_count;
  CFG_XML_INPUT_FIELD_T fields[CFG_XML_INPUT_FIELD_MAX];
  int32_t softkey_count;
  CFG_XML_SOFTKEY_T softkeys[CFG_XML_SOFTKEY_MAX];
  char reserved[700];
} CFG_XML_BROWSER_INPUT_SCREEN_STR;

// An Event page (or an event acknowledgement): status, name, data and URI.
typedef struct CFG_XML_BROWSER_EVENT_STR {
  char name[64];
  char data[256];
  char uri[256];
  int32_t status;
  char reserved[188];
} CFG_XML_BROWSER_EVENT_STR;

// An Execute page: the URIs to run in order, and whether to beep.
typedef struct CFG_XML_BROWSER_EXECUTE_STR {
  int32_t beep;
  int32_t item_count;
  char uris[CFG_XML_EXECUTE_ITEM_MAX][124];
  char reserved[8];
} CFG_XML_BROWSER_EXECUTE_STR;

// Parses the page file "/tmp/remote_xml_file.xml"; 0 when it held a page of a known kind,
// -1 otherwise (no object is held then).
int cfg_parse_remote_xml(void);
// Parses an event text (an Event page given as text); 0, or -1 for anything but an event.
int cfg_parse_event_xml(const char* text);
// CFG_XML_TYPE_* of the object held, CFG_XML_TYPE_NONE when none.
int cfg_get_remote_xml_type(void);

// The object held, when it is of the getter's kind, else null. It stays the store's: copy it,
// then give it back with the matching release, which takes no argument.
CFG_TEXT_SCREEN_OBJECT* cfg_get_text_screen_object(void);
void cfg_destory_text_screen_object(void);
CFG_TEXT_MENU_OBJECT* cfg_get_text_menu_object(void);
void cfg_destory_text_menu_object(void);
CFG_XML_BROWSER_DIRECTORY_STR* cfg_get_xml_browser_directory_object(void);
void cfg_destory_xml_browser_directory_object(void);
CFG_XML_BROWSER_INPUT_SCREEN_STR* cfg_get_xml_browser_input_screen_object(void);
void cfg_destory_xml_browser_input_screen_object(void);
CFG_XML_BROWSER_EVENT_STR* cfg_get_xml_browser_event_object(void);
void cfg_destory_xml_browser_event_object(void);
CFG_XML_BROWSER_EXECUTE_STR* cfg_get_xml_browser_execute_object(void);
void cfg_destory_xml_browser_execute_object(void);

#ifdef __cplusplus
}
#endif

#endif
