// CXmlBrowser: singleton frame.
#include "remote/XmlBrowser.h"

#include "frame/Singleton.h"

CXmlBrowser* CXmlBrowser::instance = nullptr;

CXmlBrowser* CXmlBrowser::GetInstance() { return ps::SingletonGet(instance); }
void CXmlBrowser::ReleaseInstance() { ps::SingletonRelease(instance); }

CXmlBrowser::~CXmlBrowser() = default;

int CXmlBrowser::OnCtrlMessage(unsigned int, unsigned int, unsigned int, void*) { return 0; }
