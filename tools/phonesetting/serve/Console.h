// The console's pages over the tool's own verbs and record descriptions: a form per record
// verb, record lists with add/set/remove, pending changes with save, revert and apply with
// confirm, raw sections, `describe`, each relay's week, and the live feed.
#ifndef TOOLS_PHONESETTING_SERVE_CONSOLE_H
#define TOOLS_PHONESETTING_SERVE_CONSOLE_H

#include <map>
#include <mutex>
#include <string>
#include <utility>

#include "tools/phonesetting/http/HttpServer.h"
#include "tools/phonesetting/serve/Events.h"
#include "tools/phonesetting/serve/Guard.h"
#include "tools/phonesetting/serve/PageParts.h"

namespace cli {

// Largest request body the console takes (a record's form is a few KiB).
constexpr size_t kMaxRequestBody = 64 * 1024;

struct ToolOutput {
  int exit_code;
  std::string out;
  std::string err;
};

class Console {
 public:
  Console(Guard* guard, Events* events, const std::string& at)
      : guard_(guard), events_(events), at_(at) {}

  // Every request, gate first.
  HttpResponse Handle(const HttpRequest& request);

  // Rolls back an apply whose deadline has passed (the console's own clock tick).
  void Tick();

 private:
  HttpResponse Route(const HttpRequest& request);
  HttpResponse Index();
  HttpResponse RecordPage(const std::string& name, const HttpRequest& request);
  HttpResponse ListPage(const std::string& name, const HttpRequest& request);
  HttpResponse ChangesPage(const HttpRequest& request);
  HttpResponse SectionPage(const std::string& section);
  HttpResponse DescribePage(const std::string& name);
  HttpResponse RelayPage(const std::string& name);
  HttpResponse EventStream(const HttpRequest& request);
  HttpResponse CardPage(const HttpRequest& request);
  HttpResponse DownloadsPage(const HttpRequest& request);
  HttpResponse DoorKeyPage(const std::string& kind, const HttpRequest& request);
  HttpResponse HolidayPage(const HttpRequest& request);

  // Runs one command line of the tool in this process, its output caught; one at a time,
  // as the tool's verbs expect.
  ToolOutput Tool(const std::vector<std::string>& words);
  // The answer `status` with the page around `body`: the menu, the pending apply and the live
  // panel. A page that lists store items follows them: it is shown again on a change of section
  // `follow` ("any": of every section).
  HttpResponse Page(const std::string& title, const std::string& body, int status = 200,
                    const std::string& follow = "");
  std::string ApplyBanner();

  Guard* guard_;
  Events* events_;
  std::string at_;
  std::recursive_mutex tool_mutex_;
};

// The week of a relay from today's 00:00 as an SVG grid, a cell an hour, from the relay engine's
// own decision on the rules a reload would load (schedule/RelayDecision.h). "" with *error
// set for an unknown relay.
std::string RelayWeekSvg(const std::string& relay_name, std::string* error);

}  // namespace cli

#endif
