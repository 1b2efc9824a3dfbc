// ResetForTest: puts every host service back to a fresh state between tests.
#include "host/bus/internal.h"
#include "host/phonehost.h"
#include "host/runtime/internal.h"

namespace phonehost {

void ResetForTest() {
  UseMemoryStore("");
  ClearFixedTime();
  SetUptime(-1);
  ResetRelays();
  SetDeviceMac("");
  ResetXmlPages();
  bus::RemoveAllListeners();
  EnableJournal(false);
  ResetLogging();
}

}  // namespace phonehost
