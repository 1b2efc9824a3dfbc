// The console's pages of things that happen: may a card or PIN key pass now, and why (the
// tool's `card check`); the downloads this console runs, with progress bars.
#include <sys/stat.h>

#include <string>

#include "frame/AutoLockUnlockMutex.h"
#include "host/phonehost.h"
#include "remote/DownloadTask.h"
#include "tools/phonesetting/command/Command.h"
#include "tools/phonesetting/output/UrlText.h"
#include "tools/phonesetting/serve/Console.h"

namespace cli {

namespace {

long FileSize(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 ? static_cast<long>(info.st_size) : -1;
}

std::string Trimmed(std::string text) {
  while (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

}  // namespace

HttpResponse Console::CardPage(const HttpRequest& request) {
  const std::string key = request.Param("key"), status = request.Param("status"),
                    schedules = request.Param("schedules");
  std::string result;
  if (!key.empty() || !status.empty()) {
    std::vector<std::string> words = {"card", "check"};
    if (!key.empty()) {
      words.insert(words.end(), {"--key", key});
    } else {
      words.insert(words.end(), {"--status", status, "--schedules", schedules});
    }
    const ToolOutput checked = Tool(words);
    // 0 may pass, 1 refused, 2 the question itself was wrong.
    const char* verdict = checked.exit_code == kDone     ? "passes"
                          : checked.exit_code == kFailed ? "refused"
                                                         : "bad question";
    result = "<section class=\"verdict " +
             std::string(checked.exit_code == kDone ? "pass" : "refuse") +
             "\" id=\"verdict\"><h2>" + verdict + "</h2><pre>" +
             Html(Trimmed(checked.out + checked.err)) + "</pre></section>";
  }
  std::string body =
      "<p>May a key pass now, and why: a stored door key, or a card status with its card "
      "schedules.</p><form method=\"get\" class=\"record\"><label>stored key <input name=\"key\" "
      "type=\"text\" placeholder=\"pin:7 or card:5\" value=\"" +
      Html(key) +
      "\"></label> "
      "<button type=\"submit\">check</button></form><form method=\"get\" class=\"record\">"
      "<label>status <input name=\"status\" type=\"number\" value=\"" +
      Html(status) +
      "\"></label> <label>schedules <input name=\"schedules\" type=\"text\" placeholder=\"4,9\" "
      "value=\"" +
      Html(schedules) + "\"></label> <button type=\"submit\">check</button></form>" + result +
      "<p><a href=\"/list/cardschedule\">card schedules</a></p>";
  return Page("Card and PIN check", body);
}

HttpResponse Console::DownloadsPage(const HttpRequest& request) {
  std::string error;
  int status = 200;
  if (request.method == "POST") {
    const ToolOutput added =
        Tool({"download", "add", request.Param("url"), request.Param("path"), "--no-wait"});
    if (added.exit_code == kDone) {
      HttpResponse again;
      again.status = 303;
      again.headers.emplace_back("Location", "/downloads");
      return again;
    }
    error = Trimmed(added.err);
    status = 400;
  }
  std::string rows;
  bool running = false;
  {
    std::lock_guard<std::recursive_mutex> lock(tool_mutex_);
    CDownloadTaskManager* manager = CDownloadTaskManager::GetInstance();
    AutoLockUnlockMutex held(manager->GetTaskMutex());
    for (DOWNLOAD_TASK_LIST_ITEM_T* node = manager->task_list; node != nullptr; node = node->next) {
      const DOWNLOAD_TASK_T& task = node->task;
      const long long arrived = phonehost::TransferBytesArrived(task.file_path);
      std::string state, bytes;
      long shown = 0;
      if (task.state == DOWNLOAD_STATE_DOWNLOADING) {
        running = true;
        state = arrived < 0 ? "waiting" : "downloading";
        shown = arrived < 0 ? 0 : static_cast<long>(arrived);
      } else {
        state = task.state == DOWNLOAD_STATE_FINISHED ? "finished" : "expired";
        shown = FileSize(task.file_path);
      }
      // The bar runs against the task's size limit: the transfer knows no other total.
      const long total = task.max_size > 0 ? task.max_size : 0;
      bytes = std::to_string(shown < 0 ? 0 : shown) + " bytes";
      rows += "<tr class=\"" + Html(state) + "\"><td>" + Html(state) + "</td><td>" +
              Html(ShownUrl(task.url, false)) + "</td><td>" + Html(task.file_path) + "</td><td>" +
              (task.state != DOWNLOAD_STATE_DOWNLOADING ? std::string()
               : total <= 0 ? std::string("<progress></progress> ")  // no total known
                            : "<progress value=\"" + std::to_string(shown < 0 ? 0 : shown) +
                                  "\" max=\"" + std::to_string(total) + "\"></progress> ") +
              Html(bytes) + "</td></tr>";
    }
  }
  const std::string table =
      rows.empty() ? "<p>no download tasks</p>"
                   : "<table class=\"rows\"" + std::string(running ? " data-running=\"1\"" : "") +
                         "><tr><th>state</th><th>from</th><th>to</th><th>progress</th></tr>" +
                         rows + "</table>";
  // The script asks for the table alone while downloads run.
  if (request.Param("part") == "tasks") {
    HttpResponse part;
    part.body = table;
    return part;
  }
  std::string body =
      "<p>Downloads this console runs (the device's download manager, in this "
      "process).</p>" +
      (error.empty() ? "" : "<p class=\"error\">" + Html(error) + "</p>");
  body += "<div id=\"tasks\">" + table + "</div>";
  body +=
      "<h2>Add a download</h2><form method=\"post\" class=\"record\"><label>URL <input "
      "name=\"url\" type=\"url\" required></label> <label>file <input name=\"path\" "
      "type=\"text\" required></label> <button type=\"submit\">download</button></form>";
  return Page("Downloads", body, status);
}

}  // namespace cli
