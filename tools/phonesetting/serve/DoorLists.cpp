// The console's pages of the door's own lists, each over its verb: the PIN keys and IC cards
// (`doorkey pin|card`, PINs masked unless revealed) and the holiday calendar (`holiday`).
#include <sstream>
#include <string>
#include <vector>

#include "tools/phonesetting/command/Command.h"
#include "tools/phonesetting/input/LineSplit.h"
#include "tools/phonesetting/serve/Console.h"

namespace cli {

namespace {

// Rows of a list verb's output, each with the first word (its key) split off.
std::vector<std::pair<std::string, std::string>> KeyedLines(const std::string& text) {
  std::vector<std::pair<std::string, std::string>> rows;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty()) continue;
    const size_t blank = line.find(' ');
    // For "12 a b" the blank is at 2, giving the key "12" and the rest "a b". A line without a
    // blank is all key: substr(0, npos) takes it whole, and the rest is "".
    rows.emplace_back(line.substr(0, blank),
                      blank == std::string::npos ? "" : line.substr(blank + 1));
  }
  return rows;
}

}  // namespace

// One handler serves both kinds and both methods. A post runs the verb first: success answers with
// a redirect, while a failure falls through to the same page a GET draws, with the error above the
// list.
HttpResponse Console::DoorKeyPage(const std::string& kind, const HttpRequest& request) {
  if (kind != "pin" && kind != "card") return Plain(404, "door keys are pin or card");
  const bool reveal = request.Param("reveal") == "1";
  const std::string here = "/doorkey/" + kind;
  std::string error;
  int status = 200;
  if (request.method == "POST") {
    const std::string action = request.Param("action");
    if (action != "add" && action != "set" && action != "delete")
      return Plain(400, "action is add, set or delete");
    // The id stays one argument whatever it contains, blanks included; only the words field is
    // split, further down.
    Args words = {"doorkey", kind, action, request.Param("id")};
    // The words as the tool takes them on a line: name="front door" is one word.
    Args typed;
    // For a delete the && stops before SplitLine, so a words field sent along is ignored and
    // `typed` stays empty.
    if (action != "delete" && !SplitLine(request.Param("words"), &typed)) {
      error = "the words have an unclosed quote";
    } else {
      words.insert(words.end(), typed.begin(), typed.end());
      const ToolOutput done = Tool(words);
      // The reveal choice lives only in the address, so it is put back here; without it the page
      // would return masked after each change.
      if (done.exit_code == kDone) return Redirect(here + (reveal ? "?reveal=1" : ""));
      error = Message(done.err);
    }
    // Both failures, the unclosed quote and the verb's own refusal, end here, so each gives a 400
    // that still carries the whole page.
    status = 400;
  }
  Args list = {"doorkey", kind, "list"};
  if (reveal) list.push_back("--reveal");
  // Listed after any change was tried, so the table under an error shows what the store holds now,
  // not what was asked for.
  const ToolOutput listed = Tool(list);
  std::string body =
      "<p><a href=\"/doorkey/pin\">PIN keys</a> <a href=\"/doorkey/card\">IC "
      "cards</a> <a href=\"/card\">check a key</a></p>" +
      Notice("error", error) +
      "<table class=\"rows\" id=\"keys\"><tr><th>id</th>"
      "<th>key</th><th></th></tr>";
  // No output gives no rows: the table then has its heading alone, and the list verb's own error,
  // if it wrote one, follows it.
  for (const auto& row : KeyedLines(listed.out)) {
    body += "<tr><td>" + Html(row.first) + "</td><td>" + Html(row.second) + "</td><td>" +
            Button(here + (reveal ? "?reveal=1" : ""), "delete",
                   {{"action", "delete"}, {"id", row.first}}) +
            "</td></tr>";
  }
  body += "</table>" + Notice("error", Message(listed.err));
  // This form names no action address, so the browser posts to the page's current one, "?reveal=1"
  // included. Which of the two buttons was pressed is what fills the "action" field.
  body +=
      "<h2>Add or change a key</h2><form method=\"post\" class=\"record\"><label>id <input "
      "name=\"id\" type=\"number\" required></label> <label>words <input name=\"words\" "
      "type=\"text\" placeholder=\"code=1234 name=&quot;front door&quot; status=always "
      "schedules=4,9\"></label> <button type=\"submit\" name=\"action\" value=\"add\">Add"
      "</button> <button type=\"submit\" name=\"action\" value=\"set\">Set</button></form>";
  body += reveal ? "<p><a href=\"" + here + "\">mask PINs</a></p>"
                 : "<p><a href=\"" + here + "?reveal=1\">reveal PINs</a></p>";
  return Page(kind == "pin" ? "PIN keys" : "IC cards", body, status);
}

HttpResponse Console::HolidayPage(const HttpRequest& request) {
  std::string error;
  int status = 200;
  if (request.method == "POST") {
    const std::string action = request.Param("action");
    if (action != "add" && action != "remove") return Plain(400, "action is add or remove");
    // The date is handed on as it came; the check behind `required` is the browser's, so the
    // verb's exit code decides here.
    const ToolOutput done = Tool({"holiday", action, request.Param("date")});
    if (done.exit_code == kDone) return Redirect("/holidays");
    error = Message(done.err);
    status = 400;
  }
  const ToolOutput listed = Tool({"holiday", "list"});
  std::string body = "<p>Relays A and B stay shut on these days.</p>" + Notice("error", error) +
                     "<table class=\"rows\"><tr><th>date</th><th></th></tr>";
  // Only the first word of each line is shown, and it goes back unchanged as the date to remove.
  for (const auto& row : KeyedLines(listed.out))
    body += "<tr><td>" + Html(row.first) + "</td><td>" +
            Button("/holidays", "remove", {{"action", "remove"}, {"date", row.first}}) +
            "</td></tr>";
  body +=
      "</table><form method=\"post\" class=\"record\"><label>date <input name=\"date\" "
      "type=\"date\" required></label> <button type=\"submit\" name=\"action\" "
      "value=\"add\">Add</button></form>";
  return Page("Holidays", body, status);
}

}  // namespace cli
