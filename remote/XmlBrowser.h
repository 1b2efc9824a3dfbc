// CXmlBrowser: XML browser pages fetched on worker threads into one page file, parsed by the
// store and copied out as one of its six page objects.
#ifndef REMOTE_XMLBROWSER_H
#define REMOTE_XMLBROWSER_H

#include "frame/Export.h"
#include "platform/pjlib.h"
#include "platform/store_xml.h"

// The page file every fetch writes.
#define XML_BROWSER_PAGE_FILE CFG_REMOTE_XML_PAGE_FILE

// One URL whose fetch has been started and has not ended.
typedef struct DOWNLOAD_URL_ITEM_T {
  char url[512];
  struct DOWNLOAD_URL_ITEM_T* next;
} DOWNLOAD_URL_ITEM_T;

// XML browser pages: fetches on detached pjlib workers (one lock over the pending URLs), then
// parsing and copying out on the caller's thread.
class PS_EXPORT CXmlBrowser {
 public:
  // The process-wide object, made while the library loads; GetInstance answers it (a fresh
  // one after ReleaseInstance destroyed it). Neither locks: callers do not race them.
  static CXmlBrowser* instance;
  static CXmlBrowser* GetInstance();
  static void ReleaseInstance();

  CXmlBrowser();
  virtual ~CXmlBrowser();

  // The host's control messages need nothing from this class: always 0.
  int OnCtrlMessage(unsigned int message, unsigned int param1, unsigned int param2, void* data);

  // Starts a fetch of `url` into the page file; 0 when started or one for the URL is under
  // way (the page file is then deleted), -1 for a null, over-long or unusable URL or a start
  // that failed. Returns at once.
  int DownloadXmlFile(char* url);
  // The store's results, passed through.
  int ParseXmlFile();
  int GetXmlObjectType();
  int ParseEventAck(char* text);
  // 1 while a fetch of `url` is under way, else 0. Clients poll it to learn that the page
  // file is complete (or that the fetch failed).
  int FetchUnderWay(const char* url);

  // Copy the store's object of that kind into the record and release it: 0, or -1 for a null
  // record or when the store holds no such object (the record is then untouched).
  int GetTextScreenObject(CFG_TEXT_SCREEN_OBJECT* object);
  int GetTextMenuObject(CFG_TEXT_MENU_OBJECT* object);
  int GetDirectoryObject(CFG_XML_BROWSER_DIRECTORY_STR* object);
  int GetInputScreenObject(CFG_XML_BROWSER_INPUT_SCREEN_STR* object);
  int GetEventObject(CFG_XML_BROWSER_EVENT_STR* object);
  int GetExecuteObject(CFG_XML_BROWSER_EXECUTE_STR* object);
};

// The pjlib handle of the most recently started fetch worker; null until the first fetch.
PS_EXPORT extern pj_thread_t* tid_GetRemoteData;

// Starts a fetch worker for `url`; 0 or -1.
PS_EXPORT int CreatXmlBrowserThread(const char* url);
// The fetch worker's entry; `arg` is its own 256-byte copy of the URL, released when it ends.
PS_EXPORT int GetXmlBrowserData_Thread(void* arg);

namespace ps {

// Fetch workers started and not yet ended (for tests).
int XmlFetchWorkersRunning();

}  // namespace ps

#endif
