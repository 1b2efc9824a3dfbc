// Key-info lists: what the store tells of each DSS key (`dsskey-info`) and each line key
// (`linekey-info`), by key number, through the generic list verb.
#include "tools/phonesetting/records/Records.h"

namespace {

// A key's type code is what a row cannot do without.
const std::vector<cli::ListField> kFields = {
    {"type", nullptr, nullptr, "N"},
    {"label", nullptr, nullptr, nullptr},
    {"value", nullptr, nullptr, nullptr},
};

const cli::ListDescription kDssKeyInfo = {
    "dsskey-info", "the key-info list of the DSS keys (type, label, value by key number)",
    "dsskey_info", nullptr, kFields};
PS_CLI_LIST(kDssKeyInfo);

const cli::ListDescription kLineKeyInfo = {
    "linekey-info", "the key-info list of the line keys (type, label, value by key number)",
    "linekey_info", nullptr, kFields};
PS_CLI_LIST(kLineKeyInfo);

}  // namespace
