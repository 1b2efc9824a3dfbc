// A tool source for the include check's own test (never built): the first four includes are
// the tool's own, installed and shared ones it lets through, the last two it must name.
#include "tools/phonesetting/command/Command.h"
#include "host/store.h"
#include "common/Text.h"
#include "schedule/RelayDecision.h"
#include "host/store/backend.h"
#include "settings/KeyText.h"
