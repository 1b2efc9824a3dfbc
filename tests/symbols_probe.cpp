// A library that reaches one platform service through its header, one through a declaration of
// its own with another signature, and one function no platform header declares: the symbol
// check must name the last two and pass the first.
#include "platform/store.h"
#include "platform/urlcheck.h"

int CheckIsUrlValid(const char* url, int strict);
extern "C" int cfg_get_everything(void);

int ProbeCalls() {
  return cfg_get_int(0, 0, 0) + CheckIsUrlValid("http://a", 1) + cfg_get_everything();
}
