// Library start-up: the nine load-time singletons, made in this order while the library loads.
// They live in one file so that their order is fixed; the host answers the store from its
// first call, so CRelaySchedule may read it here.
#include "settings/Setting.h"
#include "remote/AutopSetting.h"
#include "remote/XmlBrowser.h"
#include "schedule/CardSchedule.h"
#include "schedule/RelaySchedule.h"
#include "settings/AccountSetting.h"
#include "settings/DoorSetting.h"
#include "settings/NetworkSetting.h"
#include "settings/PhoneSetting.h"

namespace {

struct LoadTimeSingletons {
  LoadTimeSingletons() {
    CAccountSetting::instance = new CAccountSetting();
    CAutopSetting::instance = new CAutopSetting();
    CCardSchedule::instance = new CCardSchedule();
    CDoorSetting::instance = new CDoorSetting();
    CNetworkSetting::instance = new CNetworkSetting();
    CPhoneSetting::instance = new CPhoneSetting();
    CRelaySchedule::instance = new CRelaySchedule();
    CSetting::instance = new CSetting();
    CXmlBrowser::instance = new CXmlBrowser();
  }
};

// Nothing is registered for unload: objects nobody released live until the process ends.
const LoadTimeSingletons g_load_time_singletons;

}  // namespace
