// The console's pages: each one the output of the tool's own verbs, or a form built from the
// record and list descriptions the verbs are built from. Changes go through the same verbs,
// so every check and message is the tool's.
#include "tools/phonesetting/serve/Console.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <memory>
#include <set>
#include <sstream>

#include "host/confirmed_apply.h"
#include "host/phonehost.h"
#include "tools/phonesetting/command/Command.h"
#include "tools/phonesetting/records/Records.h"
#include "tools/phonesetting/serve/Assets.h"
#include "tools/phonesetting/serve/PageParts.h"
#include "tools/phonesetting/verbs/Apply.h"
#include "tools/phonesetting/verbs/Describe.h"

namespace cli {

namespace {

// These names feed the links on the settings page and the menu on a relay's page. They limit
// nothing: RelayPage hands whatever name the path holds to RelayWeekSvg, which decides whether it
// exists.
const char* const kRelayNames[] = {"A", "B", "C", "cloud0", "cloud1"};
// Fills the seconds box in both the record form and the forms on the changes page. A posted value
// replaces it.
constexpr int kDefaultConfirmSeconds = 90;

// "name=value" lines of `show`, in order.
std::vector<std::pair<std::string, std::string>> FieldLines(const std::string& text) {
  std::vector<std::pair<std::string, std::string>> fields;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    // The cut is at the first '=', so a value may hold further ones: "a=b=c" gives the field "a"
    // with the value "b=c". A line without '=' is no field and is skipped.
    const size_t equals = line.find('=');
    if (equals == std::string::npos) continue;
    fields.emplace_back(line.substr(0, equals), line.substr(equals + 1));
  }
  return fields;
}

// The sections whose live items differ from saved.
std::vector<int> ChangedSections() {
  // Compares both ways: live items are looked up among the saved ones and struck off as they are
  // met, so whatever remains was saved but is no longer live. The set gives each section once, in
  // ascending order.
  std::vector<phonehost::StoreEntry> live, saved;
  std::set<int> sections;
  if (phonehost::ListLive(-1, &live) != phonehost::StoreStatus::kOk ||
      phonehost::ListSaved(-1, &saved) != phonehost::StoreStatus::kOk)
    return {};
  std::map<std::pair<int, int>, std::string> saved_values;
  for (const auto& entry : saved) saved_values[{entry.section, entry.item}] = entry.value;
  for (const auto& entry : live) {
    auto found = saved_values.find({entry.section, entry.item});
    // With 17.2 live as "5" and saved as "4", section 17 goes in; so does an item that was never
    // saved. The saved entry is erased below even when the values differ, since it has been dealt
    // with.
    if (found == saved_values.end() || found->second != entry.value) sections.insert(entry.section);
    if (found != saved_values.end()) saved_values.erase(found);
  }
  // The leftovers are items present only in the saved store. Without this pass, a section whose
  // sole change is a removed item would not be listed.
  for (const auto& left : saved_values) sections.insert(left.first.first);
  return std::vector<int>(sections.begin(), sections.end());
}

// A leaf's input: its kind, width and value rule from the description.
std::string FieldInput(const Leaf& leaf, const std::string& value, const std::string& item,
                       const FieldRule* rule, bool masked) {
  const FieldDescription& field = *leaf.field;
  std::string input = "<input id=\"f-" + Html(leaf.name) + "\" name=\"f." + Html(leaf.name) +
                      "\" value=\"" + Html(value) + "\"";
  std::string kind;
  // A leaf with an element index is one number out of an array, so it gets a number input whatever
  // kind its field has. A negative index means the leaf stands for the whole field.
  switch (leaf.element >= 0 ? FieldKind::Int : field.kind) {
    case FieldKind::Int:
      input += " type=\"number\" step=\"1\"";
      kind = "number";
      break;
    case FieldKind::Text:
      // A credential shown masked: typing replaces it, leaving it keeps the stored one.
      input += masked ? " type=\"password\" autocomplete=\"off\"" : " type=\"text\"";
      // The limit is one less than the field's width: a width of 16 lets 15 characters be typed,
      // and the hint says the same number.
      input += " maxlength=\"" + std::to_string(field.width - 1) + "\"";
      kind = "text, at most " + std::to_string(field.width - 1);
      break;
    case FieldKind::Bytes:
      // Two hex digits make a byte, so a width of 8 gives a maxlength of 16. The pattern checks
      // only the digits, not that all of them were entered; a short value is left for the set verb
      // to judge.
      input += " type=\"text\" maxlength=\"" + std::to_string(field.width * 2) +
               "\" pattern=\"[0-9a-fA-F]*\"";
      kind = std::to_string(field.width) + " bytes as hex";
      break;
    case FieldKind::IntArray:
      input += " type=\"text\"";
      kind = std::to_string(field.count) + " numbers, a,b,...";
      break;
    case FieldKind::SubRecords:
      input += " type=\"text\"";
      kind = "text";
      break;
  }
  // Only the port, flag and range rules become min and max limits. Other rules reach the page as
  // text alone, in data-rule and in the hint, where the rule comes ahead of the kind. These limits
  // help the person typing; the decision stays with the verb.
  if (rule != nullptr && rule->kind != ValueKind::Any) {
    if (rule->kind == ValueKind::Port) input += " min=\"1\" max=\"65535\"";
    if (rule->kind == ValueKind::Flag) input += " min=\"0\" max=\"1\"";
    if (rule->kind == ValueKind::Range)
      input +=
          " min=\"" + std::to_string(rule->min) + "\" max=\"" + std::to_string(rule->max) + "\"";
    input += " data-rule=\"" + Html(RuleText(*rule)) + "\"";
    kind = RuleText(*rule) + ", " + kind;
  }
  // A browser still submits a readonly input, so this is for display only. RecordPage skips leaves
  // that are not writable when it builds the set command.
  if (!field.writable) {
    input += " readonly";
    kind += ", shown only";
  }
  // Written only when the field is read from exactly one store item, such as "17.2". A list such
  // as "17.2,17.3" gets no attribute.
  if (!item.empty() && item.find(',') == std::string::npos)
    input += " data-item=\"" + Html(item) + "\"";
  return input + " aria-describedby=\"k-" + Html(leaf.name) + "\">" +
         "<span class=\"kind\" id=\"k-" + Html(leaf.name) + "\">" + Html(kind) + "</span>";
}

// The field a tool message is about: the longest field name it names as a word.
std::string FieldOfMessage(const std::string& message, const std::vector<Leaf>& leaves) {
  // Keeps the longest name because a dot counts as a word border: with fields "a" and "a.b", the
  // message "a.b is too long" matches both, and "a.b" must win. Of two names of equal length the
  // earlier leaf stays. An empty result means no field was named, and RecordPage then shows the
  // message above the form.
  std::string best;
  for (const Leaf& leaf : leaves) {
    const std::string& name = leaf.name;
    // The search goes on one character after each hit, so a hit inside a longer word does not hide
    // a later one that stands alone. Underscore counts as part of a word: "port" is not found in
    // "sip_port". The casts are needed because isalnum is undefined for negative char values.
    for (size_t at = message.find(name); at != std::string::npos; at = message.find(name, at + 1)) {
      const bool starts = at == 0 || !(isalnum(static_cast<unsigned char>(message[at - 1])) ||
                                       message[at - 1] == '_');
      const size_t end = at + name.size();
      const bool ends = end >= message.size() ||
                        !(isalnum(static_cast<unsigned char>(message[end])) || message[end] == '_');
      if (starts && ends && name.size() > best.size()) best = name;
    }
  }
  return best;
}

}  // namespace

// The lock is recursive so that a page can hold it across several steps and still call this. The
// words are passed on as separate elements, so a form value with blanks in it stays one word.
ToolOutput Console::Tool(const std::vector<std::string>& words) {
  std::lock_guard<std::recursive_mutex> lock(tool_mutex_);
  char* out_text = nullptr;
  char* err_text = nullptr;
  size_t out_size = 0, err_size = 0;
  FILE* out = open_memstream(&out_text, &out_size);
  FILE* err = open_memstream(&err_text, &err_size);
  // Starts out as a failure: if either memory stream cannot be opened, the command is not run and
  // the caller sees kFailed with empty text.
  ToolOutput result{kFailed, "", ""};
  if (out != nullptr && err != nullptr) {
    Context context;
    context.out = out;
    context.err = err;
    context.shell = true;  // the console outlives the line, as the shell does
    context.at = at_;
    result.exit_code = RunWords(context, words);
  }
  // The streams must be closed before the buffers are read, since open_memstream brings the
  // pointer and the size up to date only on a flush or close.
  if (out != nullptr) fclose(out);
  if (err != nullptr) fclose(err);
  result.out.assign(out_text != nullptr ? out_text : "", out_size);
  result.err.assign(err_text != nullptr ? err_text : "", err_size);
  // The buffers of open_memstream belong to the caller and outlive fclose, so they are freed here
  // once copied. A null pointer from a failed open does no harm to free.
  free(out_text);
  free(err_text);
  return result;
}

void Console::Tick() {
  // Takes the same lock as the verbs, so a due rollback waits for a running command, and also for
  // the whole keep-and-set sequence of a record apply.
  std::lock_guard<std::recursive_mutex> lock(tool_mutex_);
  phonehost::RollbackIfDue();
}

HttpResponse Console::Handle(const HttpRequest& request) {
  HttpResponse response;
  // Admit fills in the response itself when it refuses, and Route is then not reached. Secure runs
  // on both outcomes, so a refusal passes through it just as a page does.
  if (guard_->Admit(request, &response)) response = Route(request);
  Guard::Secure(&response);
  return response;
}

// Tests run from top to bottom and the first match answers. The assets and the event stream come
// before the check on posts, so that check does not apply to them. A new page that accepts a form
// needs its path both in the list of post paths and in the dispatch below it.
HttpResponse Console::Route(const HttpRequest& request) {
  const std::string& path = request.path;
  auto tail = [&path](const std::string& prefix) { return path.substr(prefix.size()); };
  auto starts = [&path](const std::string& prefix) {
    return path.compare(0, prefix.size(), prefix) == 0;
  };
  if (path == "/static/console.js" || path == "/static/console.css") {
    HttpResponse asset;
    const bool script = path == "/static/console.js";
    asset.content_type = script ? "text/javascript; charset=utf-8" : "text/css; charset=utf-8";
    asset.body = script ? kConsoleScript : kConsoleStyle;
    return asset;
  }
  if (path == "/events") return EventStream(request);
  if (request.method == "POST" &&
      !(starts("/record/") || starts("/list/") || path == "/changes" || starts("/section/") ||
        path == "/downloads" || starts("/doorkey/") || path == "/holidays"))
    return Plain(405, "nothing to post here");
  if (path == "/") return Index();
  if (starts("/record/")) return RecordPage(tail("/record/"), request);
  if (starts("/list/")) return ListPage(tail("/list/"), request);
  if (path == "/changes") return ChangesPage(request);
  if (starts("/section/")) {
    if (request.method == "POST") {
      // The set changes the live value only; saving it is a separate step on the changes page.
      // Success leads to a redirect back to the same path, while a refusal shows the section again
      // with the tool's message and status 400.
      const ToolOutput done =
          Tool({"set", tail("/section/"), request.Param("item"), request.Param("value")});
      if (done.exit_code != kDone) {
        HttpResponse page = SectionPage(tail("/section/"));
        page.status = 400;
        const std::string notice = Notice("error", Message(done.err));
        // Six is the length of "<main>" as Page writes it, which puts the notice inside the
        // element and ahead of the heading. If Page gives that tag an attribute, this search must
        // change with it.
        page.body.insert(page.body.find("<main>") + 6, notice);
        return page;
      }
      return Redirect(path);
    }
    return SectionPage(tail("/section/"));
  }
  if (starts("/describe/")) return DescribePage(tail("/describe/"));
  if (starts("/relay/")) return RelayPage(tail("/relay/"));
  if (path == "/card") return CardPage(request);
  if (path == "/downloads") return DownloadsPage(request);
  if (starts("/doorkey/")) return DoorKeyPage(tail("/doorkey/"), request);
  if (path == "/holidays") return HolidayPage(request);
  return Plain(404, "no such page");
}

std::string Console::ApplyBanner() {
  phonehost::PendingApply pending;
  std::string error;
  // A negative answer is a failed read with its text in error, zero means nothing is pending, and
  // anything above means pending is filled in.
  const int found = phonehost::ReadPendingApply(&pending, &error);
  if (found < 0) return Notice("error", error);
  if (found == 0) return "";
  std::string sections;
  for (int section : pending.sections)
    sections += (sections.empty() ? "" : ", ") + std::to_string(section);
  // The deadline can have passed while the rollback has not yet run, so the seconds shown stop at
  // 0: a deadline of 1000 gives 30 at 970 and 0 at 1005. Both numbers must come from the apply
  // clock.
  const long long left = pending.deadline - phonehost::ApplyClockNow();
  return "<div id=\"apply\" class=\"apply\" data-deadline=\"" + std::to_string(pending.deadline) +
         "\">Applied section " + Html(sections) +
         ": it goes back unless confirmed, in <span "
         "id=\"apply-left\">" +
         std::to_string(left > 0 ? left : 0) + "</span> s. " +
         Button("/changes", "Confirm", {{"action", "confirm"}}, "confirm") +
         Button("/changes", "Roll back now", {{"action", "rollback"}}, "rollback") + "</div>";
}

HttpResponse Console::Page(const std::string& title, const std::string& body, int status,
                           const std::string& follow) {
  HttpResponse response;
  response.status = status;
  // Title and follow are escaped here, but body goes in as it is, so each caller must escape the
  // tool or request text it puts there. The banner stands outside main, which gives pages with an
  // error status the pending apply and its buttons too.
  response.body =
      "<!doctype html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>" + Html(title) +
      " - phonesetting</title><link rel=\"stylesheet\" href=\"/static/console.css\">"
      "<script src=\"/static/console.js\" defer></script></head><body" +
      (follow.empty() ? "" : " data-follow=\"" + Html(follow) + "\"") +
      ">"
      "<nav><a href=\"/\">Settings</a> <a href=\"/changes\">Changes</a> "
      "<a href=\"/relay/A\">Relays</a> <a href=\"/card\">Card check</a> "
      "<a href=\"/downloads\">Downloads</a></nav>" +
      ApplyBanner() + "<main><h1>" + Html(title) + "</h1>" + body +
      "</main><aside><h2>Live</h2><p id=\"live-state\">connecting</p>"
      "<ol id=\"feed\"></ol></aside></body></html>\n";
  return response;
}

HttpResponse Console::Index() {
  std::string records, lists;
  for (const Command& command : Commands()) {
    const std::string verb = command.verb;
    // What a command describes decides its list: a record comes first, then a list, and a verb
    // with neither gets no link here. A verb added to the command table with such a description
    // therefore shows up without a change to this page.
    if (const RecordDescription* record = RecordOf(command)) {
      records += "<li><a href=\"/record/" + Html(verb) + "\">" + Html(verb) + "</a> " +
                 Html(record->summary) + " <a class=\"small\" href=\"/describe/" + Html(verb) +
                 "\">describe</a></li>";
    } else if (const ListDescription* list = ListOf(command)) {
      lists += "<li><a href=\"/list/" + Html(verb) + "\">" + Html(verb) + "</a> " +
               Html(list->summary) + " <a class=\"small\" href=\"/describe/" + Html(verb) +
               "\">describe</a></li>";
    }
  }
  std::string relays;
  for (const char* relay : kRelayNames)
    relays += "<li><a href=\"/relay/" + std::string(relay) + "\">relay " + relay + "</a></li>";
  // These pages have routes and code of their own and are not built from a list description, so
  // their links are written by hand.
  lists +=
      "<li><a href=\"/doorkey/pin\">doorkey pin</a> private PIN keys</li><li><a "
      "href=\"/doorkey/card\">doorkey card</a> IC cards</li><li><a href=\"/holidays\">"
      "holiday</a> the holiday calendar (relays A and B)</li>";
  std::string sections;
  std::set<int> held;
  // The live entries come one per item; the set reduces them to one link per section, in ascending
  // order.
  for (const auto& entry : phonehost::ListLive(-1)) held.insert(entry.section);
  for (int section : held)
    sections +=
        "<a href=\"/section/" + std::to_string(section) + "\">" + std::to_string(section) + "</a> ";
  return Page("Settings", "<h2>Records</h2><ul>" + records + "</ul><h2>Lists</h2><ul>" + lists +
                              "</ul><h2>Relays</h2><ul>" + relays +
                              "</ul><h2>Raw sections</h2><p>" +
                              (sections.empty() ? "none holds a value" : sections) + "</p>");
}

// A GET reads the record and draws the form. A POST first does the same read, sets only the fields
// that differ from it, and redirects on success; on refusal it falls through to the drawing code
// with the entered values and the error.
HttpResponse Console::RecordPage(const std::string& name, const HttpRequest& request) {
  const Command* command = FindCommand(name);
  const RecordDescription* record = command != nullptr ? RecordOf(*command) : nullptr;
  if (record == nullptr) return Plain(404, "no record verb " + name);
  // An index of -1 marks a record without indices, and the later tests for index >= 0 rest on
  // that. An indexed record starts at the low end of its first range when the request names none.
  int index = record->indices.indexed() ? record->indices.ranges.front().first : -1;
  if (record->indices.indexed()) {
    int asked = 0;
    if (!request.Param("index").empty()) {
      if (!ParseInt(request.Param("index"), &asked) || !record->indices.Contains(asked))
        return Plain(400, name + " takes an index in " + record->indices.Text());
      index = asked;
    }
  }
  const bool reveal = request.Param("reveal") == "1";
  // The record is read on a POST as well, because the posted fields are compared with it. The
  // reveal choice has to be the one the form was drawn with, or masked and plain values would be
  // compared with each other.
  std::vector<std::string> show = {name, "show"};
  if (index >= 0) show.push_back(std::to_string(index));
  if (reveal) show.push_back("--reveal");
  const ToolOutput shown = Tool(show);
  if (shown.exit_code != kDone) return Plain(500, Message(shown.err));
  const auto current = FieldLines(shown.out);
  std::map<std::string, std::string> values(current.begin(), current.end());

  std::vector<Leaf> leaves;
  Flatten(FieldsOf(*record), 0, "", &leaves);
  // Per field, the store items its getter reads ("17.2", comma-separated) and its default.
  std::map<std::string, std::string> items, defaults;
  // Two reads of one field, 17.2 and 17.3, join into "17.2,17.3". For the default, emplace keeps
  // that of the first read and ignores later ones. A record without indices asks for its reads as
  // index 0.
  for (const ItemRead& read : ReadsOf(*record, index < 0 ? 0 : index)) {
    std::string& list = items[read.field];
    list +=
        (list.empty() ? "" : ",") + std::to_string(read.section) + "." + std::to_string(read.item);
    defaults.emplace(read.field, read.def);
  }

  std::string error, error_field, saved_note;
  std::map<std::string, std::string> entered;
  int status = 200;
  if (request.method == "POST") {
    std::vector<std::string> words = {name, "set"};
    if (index >= 0) words.push_back(std::to_string(index));
    std::set<int> sections;
    for (const Leaf& leaf : leaves) {
      if (!leaf.field->writable) continue;
      bool given = false;
      for (const auto& param : request.params)
        if (param.first == "f." + leaf.name) {
          given = true;
          // Remembered before the comparison, so that after a refusal the form shows again what
          // was typed. If a name is posted twice, the last value counts.
          entered[leaf.name] = param.second;
        }
      // A field that was not posted or is equal to what `show` printed stays out of the command.
      // This is also what keeps a masked secret: its unchanged mask equals the shown text, so the
      // mask is not written over the stored value.
      if (!given || entered[leaf.name] == values[leaf.name]) continue;
      words.push_back(leaf.name + "=" + entered[leaf.name]);
      // The sections behind the changed fields: what an apply keeps and may put back.
      std::istringstream list(items[leaf.name]);
      std::string one;
      while (std::getline(list, one, ','))
        if (!one.empty()) sections.insert(std::atoi(one.c_str()));
    }
    const bool apply = !request.Param("apply").empty();
    // Ends in '?' or '&' in each case, so that "note=..." can be appended directly. For index 2
    // with secrets revealed it is the record's path with "?index=2&reveal=1&".
    std::string back = "/record/" + name + "?" +
                       (index >= 0 ? "index=" + std::to_string(index) + "&" : "") +
                       (reveal ? "reveal=1&" : "");
    // The command starts with the name and "set", plus the index if there is one. A size of 2 or 3
    // therefore means that no field was added, and the verb is not run.
    if (words.size() == (index >= 0 ? 3u : 2u)) return Redirect(back + "note=unchanged");
    int seconds = kDefaultConfirmSeconds;
    // The seconds are checked only for an apply; a plain save ignores whatever the box holds. 0
    // and 86401 are both refused, 1 and 86400 are accepted.
    if (apply &&
        (!ParseInt(request.Param("seconds"), &seconds) || seconds < 1 || seconds > 86400)) {
      error = "the time to confirm is 1 to 86400 seconds";
      status = 400;
    } else if (apply && sections.empty()) {
      error = "these fields are not kept in the store's sections: nothing could go back";
      status = 400;
    } else {
      // Held from the look at the pending apply to the end of the branch, so no tick or other
      // request's verb can come between keeping the sections, setting the fields and dropping what
      // was kept.
      std::lock_guard<std::recursive_mutex> lock(tool_mutex_);
      phonehost::PendingApply before;
      std::string why;
      const bool pending_before = phonehost::ReadPendingApply(&before, &why) == 1;
      bool kept = true;
      if (apply) {
        // The old state has to be kept before the set, which overwrites the saved one. The first
        // section that cannot be kept ends the loop, and the set is then not run.
        for (int section : sections) {
          // Kept first; the setter saves the section itself.
          if (phonehost::KeepForConfirm(section, seconds, &why) != 0) {
            kept = false;
            error = why;
            status = 500;
            break;
          }
        }
      }
      if (kept) {
        const ToolOutput done = Tool(words);
        if (done.exit_code == kDone) {
          // Needed only for an apply, and only once the set has gone through: before that there is
          // nothing with a deadline to watch.
          if (apply) StartDeadlineWatcher();
          return Redirect(back + (apply ? "note=applied" : "note=saved"));
        }
        error = Message(done.err);
        error_field = FieldOfMessage(error, leaves);
        status = 400;
      }
      // The set was refused before any store call: what this post kept is dropped (a pending
      // apply it joined stays as it was, bar its deadline).
      if (apply && !pending_before) phonehost::ConfirmApply(&why);
    }
  }
  const std::string note = request.Param("note");
  // The note in the address is only a key to fixed sentences. An unknown one shows nothing, and
  // its text is not printed.
  if (note == "saved") saved_note = "Saved.";
  if (note == "applied")
    saved_note = "Applied: confirm it before the time runs out, or it goes back.";
  if (note == "unchanged") saved_note = "Nothing was changed.";

  std::string body =
      "<p>" + Html(record->summary) + " <a href=\"/describe/" + Html(name) + "\">describe</a></p>";
  if (index >= 0) {
    body +=
        "<form method=\"get\" class=\"index\"><label>index <input name=\"index\" type=\"number\" "
        "value=\"" +
        std::to_string(index) + "\"></label> <span class=\"kind\">" + Html(record->indices.Text()) +
        "</span>" + (reveal ? "<input type=\"hidden\" name=\"reveal\" value=\"1\">" : "") +
        "<button type=\"submit\">show</button></form>";
  }
  body += Notice("note", saved_note);
  if (!error.empty() && error_field.empty()) body += Notice("error", error);
  body += "<form method=\"post\" class=\"record\" id=\"record\">";
  if (index >= 0)
    body += "<input type=\"hidden\" name=\"index\" value=\"" + std::to_string(index) + "\">";
  // Carries the reveal choice into the post, so that the values are compared in the same form,
  // masked or plain, in which they were shown.
  if (reveal) body += "<input type=\"hidden\" name=\"reveal\" value=\"1\">";
  body += "<table><tr><th>field</th><th>value</th><th>factory default</th></tr>";
  for (const Leaf& leaf : leaves) {
    const auto typed = entered.find(leaf.name);
    // What was typed wins over what is stored, so a refused form comes back as it was sent. Leaves
    // that are not writable are never in entered and show the stored value.
    const std::string value = typed != entered.end() ? typed->second : values[leaf.name];
    const auto item = items.find(leaf.name);
    body +=
        "<tr><td><label for=\"f-" + Html(leaf.name) + "\">" + Html(leaf.name) +
        "</label></td><td>" +
        FieldInput(leaf, value, item != items.end() ? item->second : "", RuleOf(*record, leaf.name),
                   !reveal && IsSecretField(*record, leaf.name) && !values[leaf.name].empty());
    if (leaf.name == error_field)
      body += "<span class=\"error field-error\" role=\"alert\">" + Html(error) + "</span>";
    const auto described = defaults.find(leaf.name);
    body += "</td><td class=\"small\">" +
            (described != defaults.end() ? Html(described->second) : "") + "</td></tr>";
  }
  body += "</table>";
  // A record without a setter gets no buttons; its form then only displays the fields.
  if (record->set != nullptr) {
    body +=
        "<p><button type=\"submit\" name=\"save\" value=\"1\">Save</button> "
        "<button type=\"submit\" name=\"apply\" value=\"1\">Apply</button> <label>roll back "
        "unless confirmed within <input name=\"seconds\" type=\"number\" min=\"1\" max=\"86400\" "
        "value=\"" +
        std::to_string(kDefaultConfirmSeconds) + "\"> s</label></p>";
  }
  body += "</form>";
  std::string link =
      "/record/" + name + "?" + (index >= 0 ? "index=" + std::to_string(index) + "&" : "");
  body += reveal ? "<p><a href=\"" + Html(link) + "\">mask secrets</a></p>"
                 : "<p><a href=\"" + Html(link + "reveal=1") + "\">reveal secrets</a></p>";
  return Page(name + (index >= 0 ? " " + std::to_string(index) : ""), body, status);
}

// A post runs its verb first and the rows are listed afterwards, so after a refusal the table
// still shows the current state beneath the error. A successful change redirects to the list.
HttpResponse Console::ListPage(const std::string& name, const HttpRequest& request) {
  const Command* command = FindCommand(name);
  const ListDescription* list = command != nullptr ? ListOf(*command) : nullptr;
  if (list == nullptr) return Plain(404, "no list verb " + name);
  std::string error;
  int status = 200;
  const std::vector<std::string> words_of = ListWords(*list);
  if (request.method == "POST") {
    const std::string action = request.Param("action");
    if (action != "add" && action != "set" && action != "remove")
      return Plain(400, "action is add, set or remove");
    std::vector<std::string> words = {name, action, request.Param("id")};
    // A word left empty is dropped from the command, so this form cannot be used to set a word to
    // an empty value. Removing takes the id alone.
    if (action != "remove")
      for (const std::string& word : words_of)
        if (!request.Param("w." + word).empty())
          words.push_back(word + "=" + request.Param("w." + word));
    const ToolOutput done = Tool(words);
    if (done.exit_code == kDone) return Redirect("/list/" + name);
    error = Message(done.err);
    status = 400;
  }
  const ToolOutput listed = Tool({name, "list"});
  std::string body = "<p>" + Html(list->summary) + " <a href=\"/describe/" + Html(name) +
                     "\">describe</a></p>" + Notice("error", error);
  body += "<table class=\"rows\"><tr><th>id</th><th>row</th><th></th></tr>";
  std::istringstream in(listed.out);
  std::string line;
  while (std::getline(in, line)) {
    const size_t blank = line.find(' ');
    const std::string key = line.substr(0, blank);
    int id = 0;
    // A line that does not start with a number is no row with an id, so it is shown whole and
    // without a remove button. For a line with no blank, substr takes all of it as the key.
    if (!ParseInt(key, &id)) {
      body += "<tr><td></td><td>" + Html(line) + "</td><td></td></tr>";
      continue;
    }
    body += "<tr><td>" + Html(key) + "</td><td>" +
            Html(blank == std::string::npos ? "" : line.substr(blank + 1)) + "</td><td>" +
            Button("/list/" + name, "remove", {{"action", "remove"}, {"id", key}}) + "</td></tr>";
  }
  body += "</table>";
  // A list that reports no words offers nothing to fill in, so the add and set form is left out.
  // The remove buttons above do not depend on it.
  if (!words_of.empty()) {
    body +=
        "<h2>Add or change a row</h2><form method=\"post\" class=\"record\"><table>"
        "<tr><td><label for=\"w-id\">id</label></td><td><input id=\"w-id\" name=\"id\" "
        "type=\"number\" required></td></tr>";
    for (const std::string& word : words_of)
      body += "<tr><td><label for=\"w-" + Html(word) + "\">" + Html(word) +
              "</label></td><td><input id=\"w-" + Html(word) + "\" name=\"w." + Html(word) +
              "\" type=\"text\"></td></tr>";
    body +=
        "</table><p><button type=\"submit\" name=\"action\" value=\"add\">Add</button> "
        "<button type=\"submit\" name=\"action\" value=\"set\">Set</button> <span "
        "class=\"kind\">empty words are left out</span></p></form>";
  }
  return Page(name, body, status);
}

// Each action is translated into one command line of the tool. The confirm and rollback buttons of
// the banner post here from whichever page they are on, and on success the reader lands on this
// page.
HttpResponse Console::ChangesPage(const HttpRequest& request) {
  std::string error;
  int status = 200;
  if (request.method == "POST") {
    const std::string action = request.Param("action");
    const std::string section = request.Param("section");
    std::vector<std::string> words;
    if (action == "save")
      words = {"save", section};
    else if (action == "revert")
      words = {"revert", section};
    else if (action == "apply")
      words = {"save", section, "--confirm", request.Param("seconds")};
    else if (action == "confirm")
      words = {"confirm"};
    else if (action == "rollback")
      words = {"rollback"};
    else
      return Plain(400, "action is save, revert, apply, confirm or rollback");
    const ToolOutput done = Tool(words);
    if (done.exit_code == kDone) return Redirect("/changes");
    error = Message(done.err);
    status = 400;
  }
  const ToolOutput changes = Tool({"changes"});
  std::string body = Notice("error", error);
  const std::vector<int> sections = ChangedSections();
  if (sections.empty()) body += "<p>Every section is as saved.</p>";
  for (int section : sections) {
    const std::string number = std::to_string(section);
    // The number is the only part put in directly, being made from an int; the differences
    // themselves are the output of `changes` for this one section and go through Pre.
    body += "<section class=\"pending\"><h2>Section <a href=\"/section/" + number + "\">" + number +
            "</a></h2>" + Pre(Tool({"changes", number}).out) +
            Button("/changes", "Save", {{"action", "save"}, {"section", number}}) +
            Button("/changes", "Revert", {{"action", "revert"}, {"section", number}}) +
            "<form method=\"post\" action=\"/changes\" class=\"inline\"><input type=\"hidden\" "
            "name=\"action\" value=\"apply\"><input type=\"hidden\" name=\"section\" value=\"" +
            number +
            "\"><button type=\"submit\">Apply</button> <label>roll back unless "
            "confirmed within <input name=\"seconds\" type=\"number\" min=\"1\" max=\"86400\" "
            "value=\"" +
            std::to_string(kDefaultConfirmSeconds) + "\"> s</label></form></section>";
  }
  (void)changes;
  return Page("Changes", body, status, "any");
}

HttpResponse Console::SectionPage(const std::string& section) {
  int number = 0;
  // The number is checked before the page is built. The original text is what goes on to the verb,
  // the title and the follow mark.
  if (!ParseInt(section, &number) || number < 0) return Plain(404, "no such section");
  const ToolOutput shown = Tool({"show", section});
  // If `show` fails, its message takes the place of the values and the form below remains.
  std::string body = Pre(shown.exit_code == kDone ? shown.out : Message(shown.err));
  body +=
      "<h2>Set an item (live until saved)</h2><form method=\"post\" class=\"record\">"
      "<label>item <input name=\"item\" type=\"number\" min=\"0\" required></label> "
      "<label>value <input name=\"value\" type=\"text\"></label> "
      "<button type=\"submit\">Set</button></form>";
  return Page("Section " + section, body, 200, section);
}

HttpResponse Console::DescribePage(const std::string& name) {
  const ToolOutput described = Tool({"describe", name});
  // Any failure of the verb is answered as a missing page, with the tool's message as the text.
  if (described.exit_code != kDone) return Plain(404, Message(described.err));
  return Page("describe " + name, Pre(described.out));
}

HttpResponse Console::RelayPage(const std::string& name) {
  std::string error, svg;
  {
    // RelayWeekSvg is called directly and not through Tool, so the lock that Tool would take has
    // to be taken here. The block gives it back before the page is put together.
    std::lock_guard<std::recursive_mutex> lock(tool_mutex_);
    svg = RelayWeekSvg(name, &error);
  }
  if (svg.empty()) return Plain(404, error);
  std::string menu;
  for (const char* relay : kRelayNames)
    menu += std::string("<a href=\"/relay/") + relay + "\">" + relay + "</a> ";
  // Every relay now, its level with it; the week below is this one's.
  const ToolOutput status = Tool({"relay", "status"});
  std::string body =
      "<p>" + menu + "</p>" + Pre(status.out + Message(status.err)) +
      "<p class=\"legend\"><span class=\"in\">inside</span> <span class=\"part\">"
      "part of the hour</span> <span class=\"out\">outside</span> <span "
      "class=\"holiday\">holiday</span>; hover a cell for the rule that decides</p>" +
      svg + "<p><a href=\"/list/schedule\">schedules</a></p>";
  return Page("Relay " + name, body);
}

// The response is not a finished body but a function that is called for one piece after another
// until it returns false. A reader takes a slot first, and when none is left the answer is 503.
HttpResponse Console::EventStream(const HttpRequest& request) {
  if (!events_->AddReader()) return Plain(503, "too many live pages open");
  // The reader's slot is given back when the stream ends, however it ends.
  auto slot = std::shared_ptr<Events>(events_, [](Events* events) { events->RemoveReader(); });
  // A new page starts at the latest event and gets only what follows. A browser that reconnects
  // sends the id of the last event it received, and the stream resumes from there.
  uint64_t seen = events_->Latest();
  const std::string last = request.Header("last-event-id");
  if (!last.empty()) seen = std::strtoull(last.c_str(), nullptr, 10);
  HttpResponse response;
  response.content_type = "text/event-stream";
  // Position and first change between calls, while the lambda's own captures are const. Shared
  // pointers allow the change and keep copies of the function on the same state.
  auto position = std::make_shared<uint64_t>(seen);
  auto first = std::make_shared<bool>(true);
  response.stream = [slot, position, first](std::string* piece) {
    if (slot->stopping()) return false;
    // The first piece is sent without waiting for an event, so the page learns at once that it is
    // connected. The retry line tells the browser to wait 1000 ms before it reconnects.
    if (*first) {
      *first = false;
      *piece = "retry: 1000\nevent: hello\ndata: {}\n\n";
      return true;
    }
    // A reader that has gone is found at the next write: a short wait gives its thread back
    // soon after a page is left.
    *piece = slot->Next(position.get(), 2000);
    // A line that starts with a colon is a comment in an event stream and is ignored by the
    // browser. It is sent so that a quiet spell still produces a write, which is where a reader
    // that has left is noticed.
    if (piece->empty()) *piece = ": still here\n\n";
    return !slot->stopping();
  };
  return response;
}

}  // namespace cli
