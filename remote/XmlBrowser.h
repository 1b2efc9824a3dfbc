// CXmlBrowser: XML browser pages fetched on worker threads.
#ifndef REMOTE_XMLBROWSER_H
#define REMOTE_XMLBROWSER_H

#include "frame/Export.h"

class PS_EXPORT CXmlBrowser {
 public:
  static CXmlBrowser* instance;
  static CXmlBrowser* GetInstance();
  static void ReleaseInstance();

  CXmlBrowser() = default;
  virtual ~CXmlBrowser();

  // The host's control messages need nothing from this class: always 0.
  int OnCtrlMessage(unsigned int message, unsigned int param1, unsigned int param2, void* data);
};

#endif
