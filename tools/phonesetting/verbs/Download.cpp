// `download add|status|expire|clean|limits`: background downloads as a client runs them.
// Tasks live in this process: a one-shot `download add` waits for its file, since nothing would
// fetch it once the process is gone; `phonesetting shell` keeps several tasks between lines and
// queues unless told --wait.
#include <strings.h>
#include <sys/stat.h>
#include <sys/statvfs.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "common/Text.h"
#include "frame/AutoLockUnlockMutex.h"
#include "host/runtime.h"
#include "host/transfer.h"
#include "platform/runtime.h"
#include "platform/urlcheck.h"
#include "remote/DownloadCacheDecision.h"
#include "remote/DownloadTask.h"
#include "tools/phonesetting/command/Command.h"
#include "tools/phonesetting/output/Json.h"
#include "tools/phonesetting/output/Progress.h"
#include "tools/phonesetting/output/Reasons.h"
#include "tools/phonesetting/output/UrlText.h"

namespace {

const char kUsage[] =
    "usage: download add URL PATH [--type 0-3] [--valid SECONDS, default 3600] "
    "[--max-size BYTES, default the free space less a reserve, 0 none] "
    "[--wait | --no-wait (shell only)] | "
    "download status [URL [PATH]] | download expire URL PATH | download clean | download limits"
    "; --reveal shows URLs whole (credentials and query are hidden otherwise)";

// --reveal, given anywhere after "download": URLs are shown with their credentials and query.
bool g_reveal = false;

const char* StateName(int state) {
  switch (state) {
    case DOWNLOAD_STATE_DOWNLOADING: return "downloading";
    case DOWNLOAD_STATE_FINISHED: return "finished";
    case DOWNLOAD_STATE_EXPIRED: return "expired";
    default: return "absent";
  }
}

// A task the manager calls downloading may still wait for its turn: transfers run one at a
// time, and only a running one reports the bytes it has received.
const char* ShownState(const DOWNLOAD_TASK_T& task) {
  if (task.state == DOWNLOAD_STATE_DOWNLOADING && phonehost::TransferBytesArrived(task.file_path) < 0)
    return "waiting";
  return StateName(task.state);
}

// Workers' end notifications, so that --wait sleeps until something has changed. Never
// destroyed: a detached worker may still be notifying while the process exits.
std::mutex& g_mutex = *new std::mutex();
std::condition_variable& g_ended = *new std::condition_variable();
long g_endings = 0;

void OnWorkerEnd() {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_endings++;
  g_ended.notify_all();
}

CDownloadTaskManager* Manager() {
  CDownloadTaskManager* manager = CDownloadTaskManager::GetInstance();
  if (manager->GetTaskFinishedClearNotifyFunc() == nullptr)
    manager->SetTaskFinishedClearNotifyFunc(&OnWorkerEnd);
  return manager;
}

long FileSize(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 ? static_cast<long>(info.st_size) : -1;
}

// Bytes written so far, as the transfer reports them (0 before it starts).
long BytesArrived(const std::string& path) {
  const long long bytes = phonehost::TransferBytesArrived(path);
  return bytes < 0 ? 0 : static_cast<long>(bytes);
}

// Waits until the task has a result. Meanwhile a bar redrawn on a terminal, else one plain
// line on stderr at each step (a tenth of the declared length, or each MiB without one).
int WaitForTask(cli::Context& context, CDownloadTaskManager* manager, const DOWNLOAD_TASK_T& task) {
  const auto started = std::chrono::steady_clock::now();
  bool drawn = false;
  long long step = 0;
  for (;;) {
    long seen;
    {
      std::lock_guard<std::mutex> lock(g_mutex);
      seen = g_endings;
    }
    int state = manager->QueryDownloadStatus(task.url, task.file_path);
    if (state != DOWNLOAD_STATE_DOWNLOADING) {
      if (drawn) std::fprintf(context.out, "\n");
      return state;
    }
    const long long bytes = BytesArrived(task.file_path);
    const long long total = phonehost::TransferBytesExpected(task.file_path);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    if (context.interactive) {
      std::fprintf(context.out, "\r%s\033[K", cli::ProgressBar(bytes, total, seconds).c_str());
      std::fflush(context.out);
      drawn = true;
    } else if (bytes > 0 && cli::ProgressStep(bytes, total) > step) {
      step = cli::ProgressStep(bytes, total);
      std::fprintf(context.err, "download: %s\n",
                   cli::ProgressLine(bytes, total, seconds).c_str());
      std::fflush(context.err);
    }
    std::unique_lock<std::mutex> lock(g_mutex);
    g_ended.wait_for(lock, std::chrono::milliseconds(100), [&] { return g_endings != seen; });
  }
}

// Without --max-size a download may take the free space of its target's file system less a
// reserve (5 % of it, at least 1 MiB): a server cannot fill the disk. *available and *reserve
// get the figures; false when the file system cannot be asked.
constexpr long long kReserveFloor = 1 << 20;
bool DefaultLimit(const std::string& path, long long* available, long long* reserve) {
  const size_t slash = path.rfind('/');
  const std::string dir =
      slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  struct statvfs fs;
  if (statvfs(dir.c_str(), &fs) != 0) return false;
  const long long block = static_cast<long long>(fs.f_frsize != 0 ? fs.f_frsize : fs.f_bsize);
  *available = static_cast<long long>(fs.f_bavail) * block;
  *reserve = std::max(kReserveFloor, static_cast<long long>(fs.f_blocks) * block / 20);
  return true;
}

bool TakeNumber(cli::Context& context, cli::Args* args, const char* name, int low, int high,
                int* value, int* result) {
  std::string text;
  bool missing = false;
  if (!cli::TakeOption(args, name, &text, &missing)) {
    if (missing) *result = cli::BadUsage(context, std::string(name) + " needs a value");
    return !missing;
  }
  if (!cli::ParseInt(text, value) || *value < low || *value > high) {
    *result = cli::BadUsage(context, std::string(name) + " takes " + std::to_string(low) + " to " +
                                         std::to_string(high) + ", not \"" + text + "\"");
    return false;
  }
  return true;
}

int RunAdd(cli::Context& context, cli::Args args) {
  bool wait = !context.shell, told_wait = false, told_no_wait = false;
  for (auto it = args.begin(); it != args.end();) {
    if (*it == "--wait" || *it == "--no-wait") {
      (*it == "--wait" ? told_wait : told_no_wait) = true;
      it = args.erase(it);
    } else {
      ++it;
    }
  }
  if (told_wait && told_no_wait) return cli::BadUsage(context, "--wait and --no-wait exclude each other");
  // Only a shell outlives the line: a one-shot run that did not wait would fetch nothing.
  if (told_no_wait && !context.shell)
    return cli::BadUsage(context, "--no-wait is for the shell, where the task outlives the line; "
                                  "a one-shot download add waits for its file");
  if (told_wait) wait = true;
  if (told_no_wait) wait = false;
  int type = 0, valid = 3600, max_size = -1, result = cli::kBadUsage;
  if (!TakeNumber(context, &args, "--type", 0, 3, &type, &result) ||
      !TakeNumber(context, &args, "--valid", 0, INT32_MAX, &valid, &result) ||
      !TakeNumber(context, &args, "--max-size", 0, INT32_MAX, &max_size, &result))
    return result;
  if (args.size() != 2) return cli::BadUsage(context, kUsage);
  const std::string& url = args[0];
  const std::string& path = args[1];
  DOWNLOAD_TASK_T task = {};
  if (url.size() >= sizeof(task.url))
    return cli::BadUsage(context, "the URL is longer than " + std::to_string(sizeof(task.url) - 1) +
                                      " characters");
  if (path.size() >= sizeof(task.file_path))
    return cli::BadUsage(context, "the path is longer than " +
                                      std::to_string(sizeof(task.file_path) - 1) + " characters");
  if (path.empty()) return cli::BadUsage(context, "the path is empty");
  // The URL check knows more schemes than this host's transfers speak.
  if (CheckIsUrlValid(url.c_str()) == 0 ||
      (strncasecmp(url.c_str(), "http://", 7) != 0 && strncasecmp(url.c_str(), "https://", 8) != 0))
    return cli::BadUsage(context,
                         "\"" + cli::ShownUrl(url, g_reveal) + "\" is not an http or https URL");
  const bool default_limit = max_size < 0;
  if (default_limit) {
    long long available = 0, reserve = 0;
    if (!DefaultLimit(path, &available, &reserve))
      return cli::Failed(context, "cannot learn the free space beside " + path + ": " +
                                      std::strerror(errno));
    if (available <= reserve)
      return cli::Failed(context, "no room beside " + path + ": " + std::to_string(available) +
                                      " bytes free, " + std::to_string(reserve) +
                                      " kept in reserve (--max-size sets a limit)");
    max_size = static_cast<int>(std::min<long long>(available - reserve, INT32_MAX));
  }
  task.task_type = type;
  ps::text::CopyBounded(task.url, url);
  ps::text::CopyBounded(task.file_path, path);
  task.valid_seconds = valid;
  task.max_size = max_size;

  CDownloadTaskManager* manager = Manager();
  const long errors_before = phonehost::ErrorLinesLogged();
  if (manager->AddDownloadTask(&task) != 0) {
    int state = manager->QueryDownloadStatus(task.url, task.file_path);
    if (state == DOWNLOAD_STATE_DOWNLOADING) return cli::Failed(context, "already downloading");
    if (state > 0) return cli::Failed(context, "held and still valid; expire it first");
    return cli::Failed(context, "refused: ten tasks are held and the oldest is still downloading, "
                                "or the worker could not start");
  }
  if (!wait) {
    std::fprintf(context.out, "queued %s -> %s\n", cli::ShownUrl(url, g_reveal).c_str(),
                 path.c_str());
    return cli::kDone;
  }
  int state = WaitForTask(context, manager, task);
  if (state != DOWNLOAD_STATE_FINISHED)
    return cli::Failed(context, "download of " + cli::ShownUrl(url, g_reveal) + " failed" +
                                    cli::Because(cli::TransferFailure(errors_before,
                                                                      "rfo_download_to_file")) +
                                    (default_limit ? " (at most " + std::to_string(max_size) +
                                                         " bytes, the free space less a reserve)"
                                                   : ""));
  std::fprintf(context.out, "finished %s (%ld bytes)\n", path.c_str(), FileSize(path));
  return cli::kDone;
}

int RunStatus(cli::Context& context, const cli::Args& args) {
  if (args.size() > 2) return cli::BadUsage(context, kUsage);
  CDownloadTaskManager* manager = Manager();
  const int now = manager->GetUpTimeNow();
  int shown = 0;
  AutoLockUnlockMutex lock(manager->GetTaskMutex());
  for (DOWNLOAD_TASK_LIST_ITEM_T* node = manager->task_list; node; node = node->next) {
    const DOWNLOAD_TASK_T& t = node->task;
    if (args.size() >= 1 && args[0] != t.url) continue;
    if (args.size() == 2 && args[1] != t.file_path) continue;
    const int age = now - t.start_time;
    // Wide: --valid takes up to the largest int.
    const long long left = static_cast<long long>(t.start_time) + t.valid_seconds - now;
    const long size = FileSize(t.file_path);
    if (context.json) {
      cli::PrintItem(context, cli::JsonObject()
                                  .Text("state", ShownState(t))
                                  .Int("type", t.task_type)
                                  .Int("age", age)
                                  .Int("valid_left", left > 0 ? left : 0LL)
                                  .Int("size", size)
                                  .Text("url", cli::ShownUrl(t.url, g_reveal))
                                  .Text("path", t.file_path)
                                  .Str());
    } else {
      std::fprintf(context.out, "%-11s type %d  age %ds  valid %s  size %s  %s -> %s\n",
                   ShownState(t), t.task_type, age,
                   left > 0 ? (std::to_string(left) + "s").c_str() : "run out",
                   size >= 0 ? (std::to_string(size) + " bytes").c_str() : "no file",
                   cli::ShownUrl(t.url, g_reveal).c_str(), t.file_path);
    }
    shown++;
  }
  if (shown == 0 && !args.empty()) return cli::Failed(context, "no such task");
  if (shown == 0 && !context.json) std::fprintf(context.out, "no download tasks\n");
  return cli::kDone;
}

int RunExpire(cli::Context& context, const cli::Args& args) {
  if (args.size() != 2) return cli::BadUsage(context, kUsage);
  CDownloadTaskManager* manager = Manager();
  if (manager->SetDownloadTaskExpired(args[0].c_str(), args[1].c_str()) == 0) {
    std::fprintf(context.out, "expired and deleted %s\n", args[1].c_str());
    return cli::kDone;
  }
  if (manager->QueryDownloadStatus(args[0].c_str(), args[1].c_str()) == DOWNLOAD_STATE_DOWNLOADING)
    return cli::Failed(context, "still downloading");
  return cli::Failed(context, "no such task");
}

int RunClean(cli::Context& context, const cli::Args& args) {
  if (!args.empty()) return cli::BadUsage(context, kUsage);
  CDownloadTaskManager* manager = Manager();
  const bool nothing_live = manager->TryDelDownloadTasks() == 1;
  int left = 0;
  {
    AutoLockUnlockMutex lock(manager->GetTaskMutex());
    for (DOWNLOAD_TASK_LIST_ITEM_T* node = manager->task_list; node; node = node->next) left++;
  }
  std::fprintf(context.out, "clean-up done: %d task%s left%s\n", left, left == 1 ? "" : "s",
               nothing_live ? " (none was live)" : "");
  return cli::kDone;
}

int RunLimits(cli::Context& context, const cli::Args& args) {
  if (!args.empty()) return cli::BadUsage(context, kUsage);
  CDownloadTaskManager* manager = Manager();
  ps::DownloadCacheUse use;
  int total = 0;
  {
    AutoLockUnlockMutex lock(manager->GetTaskMutex());
    use = ps::CountDownloadCache(manager->task_list);
    for (DOWNLOAD_TASK_LIST_ITEM_T* node = manager->task_list; node; node = node->next) total++;
  }
  const long long* tasks = use.tasks;
  const long long* bytes = use.bytes;
  for (int type = 0; type < kDownloadTaskTypes; ++type) {
    const DOWNLOAD_CACHE_LIMIT_T& limit = kDownloadCacheLimits[type];
    // Over as the next clean-up judges it, before it frees anything.
    const bool over = !ps::WithinCacheLimit(use, ps::DownloadCacheUse(), type);
    if (context.json)
      cli::PrintItem(context, cli::JsonObject()
                                  .Int("type", type)
                                  .Int("tasks", tasks[type])
                                  .Int("max_tasks", limit.max_tasks)
                                  .Int("bytes", bytes[type])
                                  .Int("max_bytes", limit.max_bytes)
                                  .Bool("over", over)
                                  .Str());
    else
      std::fprintf(context.out, "type %d: %lld of %s, %lld of %d bytes%s\n", type, tasks[type],
                   cli::Counted(limit.max_tasks, "task").c_str(), bytes[type], limit.max_bytes,
                   over ? "  (over: the next clean-up evicts)" : "");
  }
  if (!context.json)
    std::fprintf(context.out, "all types: %d of %s\n", total,
                 cli::Counted(kDownloadMaxTasks, "task").c_str());
  return cli::kDone;
}

// Tasks still fetching, for the shell's end.
std::vector<std::string> RunningDownloads() {
  std::vector<std::string> running;
  CDownloadTaskManager* manager = Manager();
  AutoLockUnlockMutex lock(manager->GetTaskMutex());
  for (DOWNLOAD_TASK_LIST_ITEM_T* node = manager->task_list; node; node = node->next)
    if (node->task.state == DOWNLOAD_STATE_DOWNLOADING)
      running.push_back("download of " + cli::ShownUrl(node->task.url, false) + " -> " +
                        node->task.file_path);
  return running;
}
const cli::BackgroundWork g_downloads(&RunningDownloads);

int RunDownload(cli::Context& context, const cli::Args& given) {
  cli::Args args;
  g_reveal = false;
  for (const std::string& arg : given) {
    if (arg == "--reveal") {
      g_reveal = true;
    } else {
      args.push_back(arg);
    }
  }
  if (args.empty()) return cli::BadUsage(context, kUsage);
  const std::string& verb = args[0];
  cli::Args rest(args.begin() + 1, args.end());
  if (verb == "add") return RunAdd(context, rest);
  if (verb == "status") return RunStatus(context, rest);
  if (verb == "expire") return RunExpire(context, rest);
  if (verb == "clean") return RunClean(context, rest);
  if (verb == "limits") return RunLimits(context, rest);
  return cli::BadUsage(context, "unknown download verb \"" + verb + "\"; " + kUsage);
}

}  // namespace

const cli::VerbInfo kDownloadVerb = {
    "A one-shot add waits for its file (a progress bar on a terminal), since nothing would\n"
    "fetch it once the process has gone; in shell an add is queued unless --wait is given,\n"
    "and --no-wait is taken only there. Exit status of add: 0 fetched, 1 failed.\n"
    "Without --max-size a download may take the free space of its file system less a reserve\n"
    "(5 % of the file system, at least 1 MiB); --max-size 0 asks for no limit.\n",
    "download add http://127.0.0.1:8080/file page.bin\n"
    "shell <<< 'download add http://127.0.0.1:8080/file page.bin --no-wait'   # waits at its end\n",
    {{"status", 1, ::cli::JsonForm::kList, false},
     {"limits", 1, ::cli::JsonForm::kList, false},
     {"list", 1, ::cli::JsonForm::kList, false},
     {"show", 1, ::cli::JsonForm::kDocument, false}},
    {"status", "limits", "clean"}};
PS_CLI_VERB("download",
            "add URL PATH [--type 0-3] [--valid S] [--max-size B] [--wait|--no-wait]|status [URL [PATH]]|"
            "expire URL PATH|clean|limits",
            "background downloads: queue, watch, expire, clean up", RunDownload, kDownloadVerb);
