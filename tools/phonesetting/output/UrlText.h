// URLs as the tool shows them: credentials and query hidden unless asked for.
#ifndef TOOLS_PHONESETTING_OUTPUT_URLTEXT_H
#define TOOLS_PHONESETTING_OUTPUT_URLTEXT_H

#include <string>

namespace cli {

// `url` with a user and password before the host shown as "***" and a query as "?***" (a
// fragment is dropped): "http://***@host/path?***". Unchanged when `reveal`.
std::string ShownUrl(const std::string& url, bool reveal);

}  // namespace cli

#endif
