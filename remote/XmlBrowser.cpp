// CXmlBrowser: the background page fetch, the list of URLs whose fetch is under way, and the
// copy-out of the store's page objects.
#include "remote/XmlBrowser.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <new>
#include <utility>
#include <mutex>
#include <vector>

#include "frame/LayoutChecks.h"
#include "frame/Singleton.h"
#include "common/UrlText.h"
#include "platform/runtime.h"
#include "platform/transfer.h"
#include "platform/urlcheck.h"
#include "remote/PjWorker.h"

// Fetches a page on a worker thread into one fixed file and hands out the objects the store parses
// from it. DownloadXmlFile starts a fetch through CreatXmlBrowserThread, which lists the URL,
// prepares a pool and starts GetXmlBrowserData_Thread. The worker downloads, renames the result
// into place and then takes its URL off the list, which is how FetchUnderWay shows the end. After
// that a client parses the file, asks for the object type and copies the matching object out. The
// list, the pools and the thread handle share one mutex, and the transfers have another.
PS_LAYOUT_SIZE(CFG_TEXT_SCREEN_OBJECT, 4204);
// CopyOut copies sizeof(Record) bytes from the store's object into the caller's, so all sides must
// agree on these sizes.
PS_LAYOUT_SIZE(CFG_TEXT_MENU_OBJECT, 25072);
PS_LAYOUT_SIZE(CFG_XML_BROWSER_DIRECTORY_STR, 389952);
PS_LAYOUT_SIZE(CFG_XML_BROWSER_INPUT_SCREEN_STR, 8180);
PS_LAYOUT_SIZE(CFG_XML_BROWSER_EVENT_STR, 768);
PS_LAYOUT_SIZE(CFG_XML_BROWSER_EXECUTE_STR, 512);
PS_LAYOUT_FIELD(DOWNLOAD_URL_ITEM_T, url, 0, 512);
#if UINTPTR_MAX == 0xffffffffu
// No data members: only the virtual-table pointer.
PS_LAYOUT_SIZE(CXmlBrowser, 4);
// The 512 bytes of url and a 4-byte pointer make 516.
PS_LAYOUT_SIZE(DOWNLOAD_URL_ITEM_T, 516);
PS_LAYOUT_FIELD(DOWNLOAD_URL_ITEM_T, next, 512, 4);
#endif

pj_thread_t* tid_GetRemoteData = nullptr;

namespace {

constexpr const char kPageFile[] = XML_BROWSER_PAGE_FILE;
constexpr size_t kUrlCopySize = 256;
constexpr size_t kCommandSize = 512;
constexpr pj_size_t kPoolSize = 4000;
constexpr pj_size_t kPoolIncrement = 4000;
constexpr int kMaxPage = CFG_REMOTE_XML_MAX_BYTES;
constexpr RFO_OPTIONS_T kTransferOptions = {10000, 3};

// Guards the pending-URL list, the pools and the thread handle. Fetches of different URLs run
// at once, all into the page file: the transfer service renames each whole page into place.
std::mutex g_list_mutex;

DOWNLOAD_URL_ITEM_T* g_download_url_list = nullptr;
pj_caching_pool g_xml_caching_pool;
// Turns true at the first successful pjlib start and stays so: a later fetch must not reinitialise
// the caching pool while an earlier worker still uses a pool from it.
bool g_xml_caching_pool_ready = false;
// The pool of the latest fetch; each fetch has its own.
pj_pool_t* g_xml_pool = nullptr;

// A fetch's pool holds its worker's thread record, so it goes only once that worker has ended.
ps::PjPoolKeeper& Keeper() {
  // Allocated once and never deleted, so a worker still running while the process exits does not
  // meet a destroyed object.
  static ps::PjPoolKeeper* keeper = new ps::PjPoolKeeper();
  return *keeper;
}
// Which pool each running worker's URL copy belongs to.
std::vector<std::pair<void*, pj_pool_t*>>& WorkerPools() {
  static auto* pools = new std::vector<std::pair<void*, pj_pool_t*>>();
  return *pools;
}

using Lock = std::lock_guard<std::mutex>;

// --- The pending-URL list; callers hold g_list_mutex. ---

void AddDownloadUrl(const char* url) {
  if (url == nullptr) {
    rl_log_err("%s failed, input is NULL.", "AddDownloadUrl");
    return;
  }
  auto* node = new (std::nothrow) DOWNLOAD_URL_ITEM_T;
  if (node == nullptr) return;
  memset(node, 0, sizeof(*node));
  rl_strcpy_s(node->url, sizeof(node->url), url);
  DOWNLOAD_URL_ITEM_T** tail = &g_download_url_list;
  while (*tail != nullptr) tail = &(*tail)->next;
  *tail = node;
}

DOWNLOAD_URL_ITEM_T* FindDownloadUrl(const char* url) {
  // Returns the first match in the order of starting. Unlike CheckUrlExist it logs nothing, which
  // keeps the polling through FetchUnderWay out of the log.
  for (DOWNLOAD_URL_ITEM_T* node = g_download_url_list; node != nullptr; node = node->next)
    if (rl_strcmp(node->url, url) == 0) return node;
  return nullptr;
}

int CheckUrlExist(const char* url) {
  if (url == nullptr || FindDownloadUrl(url) == nullptr) return 0;
  const std::string shown = ps::text::UrlWithoutUser(url);
  rl_log_debug("%s, find <%s>.", "CheckUrlExist", shown.c_str());
  return 1;
}

int DelDownloadUrl(const char* url) {
  if (url == nullptr || g_download_url_list == nullptr) return 0;
  DOWNLOAD_URL_ITEM_T** link = &g_download_url_list;
  while (*link != nullptr && rl_strcmp((*link)->url, url) != 0) link = &(*link)->next;
  // `link` points at the pointer that leads to the node, so the head is unlinked just like a later
  // node. Only the first match goes, so a second fetch listed under the same URL keeps its own
  // entry.
  if (*link != nullptr) {
    DOWNLOAD_URL_ITEM_T* node = *link;
    *link = node->next;
    const std::string shown = ps::text::UrlWithoutUser(url);
    rl_log_debug("%s, del <%s>.", "DelDownloadUrl", shown.c_str());
    delete node;
  }
  return 1;
}

int ClearDownloadUrls() {
  while (g_download_url_list != nullptr) {
    DOWNLOAD_URL_ITEM_T* next = g_download_url_list->next;
    delete g_download_url_list;
    g_download_url_list = next;
  }
  return 0;
}

// Callers hold g_list_mutex. The keeper frees the pool now or, while its worker runs, at that
// worker's WorkerDone; either way this module forgets it here.
void ReleaseLatestPool() {
  if (g_xml_pool == nullptr) return;
  Keeper().Release(g_xml_pool);
  g_xml_pool = nullptr;
}

// Takes a fetch back that could not start. REQUIRES: g_list_mutex held.
void UndoFetch(char* copy) {
  DelDownloadUrl(copy);
  delete[] copy;
}

// CreatXmlBrowserThread's work: 0 started, -1 not. REQUIRES: g_list_mutex held.
int StartFetchLocked(const char* url) {
  if (url == nullptr) return -1;
  if (strnlen(url, kUrlCopySize) >= kUrlCopySize) {
    rl_log_err("%s failed, the url is longer than %d characters.", "CreatXmlBrowserThread",
               static_cast<int>(kUrlCopySize - 1));
    return -1;
  }
  if (CheckIsUrlValid(url) == 0) {
    const std::string shown = ps::text::UrlWithoutUser(url);
    rl_log_err("%s failed, <%s> is not a usable url.", "CreatXmlBrowserThread", shown.c_str());
    return -1;
  }
  char command[kCommandSize];
  snprintf(command, sizeof(command), "rm -f %s", kPageFile);
  (void)system(command);

  char* copy = new (std::nothrow) char[kUrlCopySize];
  if (copy == nullptr) return -1;
  memset(copy, 0, kUrlCopySize);
  rl_strcpy_s(copy, kUrlCopySize, url);

  AddDownloadUrl(copy);
  ps::PjRegisterCallingThread();
  // The previous fetch's pool goes once its worker has ended.
  ReleaseLatestPool();
  g_xml_pool = ps::PjPreparePoolOnce(&g_xml_caching_pool, &g_xml_caching_pool_ready, kPoolSize,
                                     kPoolIncrement, "CreatXmlBrowserThread");
  if (g_xml_pool == nullptr) {
    UndoFetch(copy);
    return -1;
  }
  WorkerPools().emplace_back(copy, g_xml_pool);
  if (ps::PjStartWorker(g_xml_pool, GetXmlBrowserData_Thread, copy, &tid_GetRemoteData) !=
      PJ_SUCCESS) {
    rl_log_err("%s pj_thread_create failed.", "CreatXmlBrowserThread");
    WorkerPools().pop_back();
    pj_pool_release(g_xml_pool);
    g_xml_pool = nullptr;
    UndoFetch(copy);
    return -1;
  }
  // Counted before the worker can end: it takes this lock first.
  Keeper().WorkerStarted(g_xml_pool);
  return 0;
}

// One whole record out of the store's object, which is then released.
template <class Record>
int CopyOut(const char* getter, const char* missing, Record* object, Record* (*get)(void),
            void (*destroy)(void)) {
  // Refused before the store is asked, so its object is not released and can still be fetched with
  // a proper record.
  if (object == nullptr) {
    rl_log_err("%s failed, input is NULL!", getter);
    return -1;
  }
  Record* held = get();
  if (held == nullptr) {
    // `missing` is itself the format string and must hold exactly one %s, which takes the getter's
    // name.
    rl_log_err(missing, getter);
    return -1;
  }
  rl_memcpy(object, held, sizeof(Record));
  // The compiler ties `get` to the record type but not `destroy`, whose signature is the same for
  // every kind. A new getter must therefore name the matching pair by hand.
  destroy();
  return 0;
}

}  // namespace

CXmlBrowser* CXmlBrowser::instance = nullptr;

CXmlBrowser* CXmlBrowser::GetInstance() { return ps::SingletonGet(instance); }
void CXmlBrowser::ReleaseInstance() { ps::SingletonRelease(instance); }

CXmlBrowser::CXmlBrowser() {
  // Workers still running are not stopped. Their list entries go, and DelDownloadUrl copes with a
  // URL it no longer finds.
  Lock lock(g_list_mutex);
  ClearDownloadUrls();
  ReleaseLatestPool();
}

CXmlBrowser::~CXmlBrowser() {
  Lock lock(g_list_mutex);
  ClearDownloadUrls();
  ReleaseLatestPool();
}

int CXmlBrowser::OnCtrlMessage(unsigned int, unsigned int, unsigned int, void*) { return 0; }

int CXmlBrowser::DownloadXmlFile(char* url) {
  if (url == nullptr) {
    rl_log_err("%s failed, input is NULL.", "DownloadXmlFile");
    return -1;
  }
  // The look-up and the start are one step: two requests for one URL at the same moment
  // start one fetch.
  bool under_way;
  int started = 0;
  {
    Lock lock(g_list_mutex);
    under_way = CheckUrlExist(url) != 0;
    if (!under_way) started = StartFetchLocked(url);
  }
  if (under_way) {
    char command[kCommandSize];
    snprintf(command, sizeof(command), "rm -f %s", kPageFile);
    rl_system_ex(command, 2, 1);
    return 0;
  }
  if (started != 0) {
    rl_log_err("%s: Create thread failed!", "DownloadXmlFile");
    return -1;
  }
  return 0;
}

int CXmlBrowser::ParseXmlFile() { return cfg_parse_remote_xml(); }
int CXmlBrowser::GetXmlObjectType() { return cfg_get_remote_xml_type(); }
int CXmlBrowser::ParseEventAck(char* text) { return cfg_parse_event_xml(text); }

int CXmlBrowser::FetchUnderWay(const char* url) {
  if (url == nullptr) return 0;
  Lock lock(g_list_mutex);
  return FindDownloadUrl(url) != nullptr ? 1 : 0;
}

int CXmlBrowser::GetTextScreenObject(CFG_TEXT_SCREEN_OBJECT* object) {
  return CopyOut("GetTextScreenObject", "%s failed, tmpTextScreenObject is NULL!", object,
                 cfg_get_text_screen_object, cfg_destory_text_screen_object);
}
int CXmlBrowser::GetTextMenuObject(CFG_TEXT_MENU_OBJECT* object) {
  return CopyOut("GetTextMenuObject", "%s failed, tmpTextMenuObject is NULL!", object,
                 cfg_get_text_menu_object, cfg_destory_text_menu_object);
}
int CXmlBrowser::GetDirectoryObject(CFG_XML_BROWSER_DIRECTORY_STR* object) {
  return CopyOut("GetDirectoryObject", "%s failed, tmpObject is NULL!", object,
                 cfg_get_xml_browser_directory_object, cfg_destory_xml_browser_directory_object);
}
int CXmlBrowser::GetInputScreenObject(CFG_XML_BROWSER_INPUT_SCREEN_STR* object) {
  return CopyOut("GetInputScreenObject", "%s failed, tmpObject is NULL!", object,
                 cfg_get_xml_browser_input_screen_object,
                 cfg_destory_xml_browser_input_screen_object);
}
int CXmlBrowser::GetEventObject(CFG_XML_BROWSER_EVENT_STR* object) {
  return CopyOut("GetEventObject", "%s failed, tmpEventObject is NULL!", object,
                 cfg_get_xml_browser_event_object, cfg_destory_xml_browser_event_object);
}
int CXmlBrowser::GetExecuteObject(CFG_XML_BROWSER_EXECUTE_STR* object) {
  return CopyOut("GetExecuteObject", "%s failed, tmpExecuteObject is NULL!", object,
                 cfg_get_xml_browser_execute_object, cfg_destory_xml_browser_execute_object);
}

int CreatXmlBrowserThread(const char* url) {
  Lock lock(g_list_mutex);
  return StartFetchLocked(url);
}

int GetXmlBrowserData_Thread(void* arg) {
  if (arg == nullptr) {
    ps::PjDetachCallingThread();
    Lock lock(g_list_mutex);
    tid_GetRemoteData = nullptr;
    return 0;
  }
  char* url = static_cast<char*>(arg);
  const std::string shown = ps::text::UrlWithoutUser(url);
  rl_log_debug("GetXmlBrowserData_Thread: Url is %s. FilePath is %s", shown.c_str(), kPageFile);
  // The service writes a temporary beside the page file and renames it into place only once
  // whole, never following a link planted there.
  const int result = rfo_download_to_file(url, kPageFile, kTransferOptions, kMaxPage);
  if (result == -1) rl_log_err("GetXmlBrowserData_Thread: Download Remote Data failed!");
  {
    Lock lock(g_list_mutex);
    DelDownloadUrl(url);
    pj_pool_t* pool = nullptr;
    auto& pools = WorkerPools();
    for (auto it = pools.begin(); it != pools.end(); ++it) {
      if (it->first != arg) continue;
      pool = it->second;
      pools.erase(it);
      break;
    }
    delete[] url;
    rl_log_debug("GetXmlBrowserData_Thread: Exit thread");
    // Past this point the worker no longer reads its thread record.
    if (pool != nullptr) Keeper().WorkerDone(pool);
  }
  ps::PjDetachCallingThread();
  return 0;
}

namespace ps {

int XmlFetchWorkersRunning() {
  // The keeper has no lock of its own, so even this read needs the mutex.
  Lock lock(g_list_mutex);
  return Keeper().RunningWorkers();
}

}  // namespace ps
