// A store change as JSON fields, as `watch --json` and the console's live feed both send it.
#ifndef TOOLS_PHONESETTING_OUTPUT_CHANGEJSON_H
#define TOOLS_PHONESETTING_OUTPUT_CHANGEJSON_H

#include "host/phonehost.h"
#include "tools/phonesetting/output/Json.h"

namespace cli {

// "change" first, then only the fields that apply to its kind (section, item, value, the record
// kind and key, the relay and its level).
void AddChangeFields(const phonehost::StoreChange& change, JsonObject* into);

}  // namespace cli

#endif
