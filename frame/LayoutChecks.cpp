// Puts the record layout checks into every library build.
#include "frame/LayoutChecks.h"
