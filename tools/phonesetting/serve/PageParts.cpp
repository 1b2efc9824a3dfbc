// Small parts of the console's pages and answers.
#include "tools/phonesetting/serve/PageParts.h"

namespace cli {

// One pass over the input, so the "&" of an entity just written is not escaped again. Both quote
// marks are covered, for attributes in either style; other bytes, UTF-8 included, pass unchanged.
std::string Html(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

HttpResponse Redirect(const std::string& location) {
  HttpResponse response;
  response.status = 303;
  response.content_type = "text/plain; charset=utf-8";
  response.headers.emplace_back("Location", location);
  return response;
}

HttpResponse Plain(int status, const std::string& text) {
  HttpResponse response;
  response.status = status;
  // As plain text the body is not read as markup, so `text` goes in without Html.
  response.content_type = "text/plain; charset=utf-8";
  response.body = text + "\n";
  return response;
}

std::string Message(const std::string& err) {
  std::string text = err;
  const std::string prefix = "phonesetting: ";
  // Removes the prefix wherever it stands, not just at the start, since the output may hold
  // several lines. Each erase shortens the text, so the loop ends.
  for (size_t at; (at = text.find(prefix)) != std::string::npos;) text.erase(at, prefix.size());
  while (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

std::string Pre(const std::string& text) { return "<pre>" + Html(text) + "</pre>"; }

std::string Notice(const std::string& cls, const std::string& text) {
  // Empty text gives no paragraph at all, so pages can add a notice without asking first whether
  // there is an error.
  return text.empty() ? "" : "<p class=\"" + cls + "\">" + Html(text) + "</p>";
}

// A POST form of one button, with hidden fields.
std::string Button(const std::string& action, const std::string& label,
                   const std::vector<std::pair<std::string, std::string>>& hidden,
                   const std::string& name) {
  std::string form = "<form method=\"post\" action=\"" + Html(action) + "\" class=\"inline\">";
  for (const auto& field : hidden)
    form += "<input type=\"hidden\" name=\"" + Html(field.first) + "\" value=\"" +
            Html(field.second) + "\">";
  // Without a name the button sends no field of its own, and the hidden fields carry the whole
  // request.
  return form + "<button type=\"submit\"" + (name.empty() ? "" : " name=\"" + Html(name) + "\"") +
         ">" + Html(label) + "</button></form>";
}

}  // namespace cli
