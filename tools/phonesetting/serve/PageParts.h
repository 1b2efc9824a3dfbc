// Small parts of the console's pages and answers, shared by its page files.
#ifndef TOOLS_PHONESETTING_SERVE_PAGEPARTS_H
#define TOOLS_PHONESETTING_SERVE_PAGEPARTS_H

#include <string>
#include <utility>
#include <vector>

#include "tools/phonesetting/http/HttpServer.h"

namespace cli {

// "&lt;" and friends: any text into HTML text or a quoted attribute.
std::string Html(const std::string& text);

// 303 to `location` (after a post: the page is asked for again, never posted twice).
HttpResponse Redirect(const std::string& location);
HttpResponse Plain(int status, const std::string& text);

// The tool's error lines without their "phonesetting: " and the last line end.
std::string Message(const std::string& err);
std::string Pre(const std::string& text);
// A paragraph of class `cls`; "" for no text.
std::string Notice(const std::string& cls, const std::string& text);
// A POST form of one button, with hidden fields.
std::string Button(const std::string& action, const std::string& label,
                   const std::vector<std::pair<std::string, std::string>>& hidden,
                   const std::string& name = "");

}  // namespace cli

#endif
