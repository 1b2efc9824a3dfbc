// Downloads through the task manager against bare libcurl loops, from loopback servers in the
// same process: one 50 MB file, and 200 files of 10 KB (from a server that closes every
// connection, and from one that keeps them). Prints the throughput ratios.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <netinet/in.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "common/Text.h"
#include "host/phonehost.h"
#include "platform/transfer.h"
#include "remote/DownloadTask.h"

namespace {

constexpr size_t kLargeSize = 50u * 1024 * 1024;
constexpr size_t kSmallSize = 10u * 1024;
constexpr int kSmallFiles = 200;

// Answers from memory. A closing server answers one request per connection, one connection
// after the other; a keep-alive one serves each connection on its own thread, as many
// requests as the client sends on it.
class LoopbackHttp {
 public:
  explicit LoopbackHttp(bool keep_alive)
      : keep_alive_(keep_alive), large_(kLargeSize, 'L'), small_(kSmallSize, 's') {
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    int one = 1;
    setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof(one));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    socklen_t length = sizeof(address);
    getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    listen(listener_, 64);
    thread_ = std::thread([this] { Serve(); });
  }
  ~LoopbackHttp() {
    stopping_ = true;
    shutdown(listener_, SHUT_RDWR);
    close(listener_);
    thread_.join();
  }
  std::string Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }

 private:
  void Serve() {
    while (!stopping_) {
      int client = accept(listener_, nullptr, nullptr);
      if (client < 0) return;
      if (!keep_alive_) {
        std::string pending;
        Answer(client, &pending);
        close(client);
        continue;
      }
      std::thread([this, client] {
        std::string pending;
        while (!stopping_ && Answer(client, &pending)) {
        }
        close(client);
      }).detach();
    }
  }
  // Answers one request; false when the connection is done.
  bool Answer(int client, std::string* pending) {
    char buffer[4096];
    size_t end;
    while ((end = pending->find("\r\n\r\n")) == std::string::npos) {
      ssize_t n = read(client, buffer, sizeof(buffer));
      if (n <= 0) return false;
      pending->append(buffer, static_cast<size_t>(n));
    }
    const std::string* body = pending->compare(0, 11, "GET /large ") == 0 ? &large_ : &small_;
    pending->erase(0, end + 4);
    std::string head = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body->size()) +
                       (keep_alive_ ? "\r\n\r\n" : "\r\nConnection: close\r\n\r\n");
    // Head and body in one send: two small sends would meet Nagle and the delayed ACK.
    if (body->size() <= kSmallSize) return SendAll(client, (head + *body).data(), head.size() + body->size());
    if (!SendAll(client, head.data(), head.size())) return false;
    return SendAll(client, body->data(), body->size());
  }
  static bool SendAll(int fd, const char* data, size_t size) {
    while (size > 0) {
      ssize_t n = send(fd, data, size, MSG_NOSIGNAL);
      if (n <= 0) return false;
      data += n;
      size -= static_cast<size_t>(n);
    }
    return true;
  }

  const bool keep_alive_;
  std::string large_;
  std::string small_;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::thread thread_;
};

LoopbackHttp* g_server = nullptr;       // closes every connection
LoopbackHttp* g_keep_alive = nullptr;   // keeps them open
std::string g_dir;

std::string Target(int i) { return g_dir + "/file" + std::to_string(i); }
std::string SmallPath(int i) { return "/small/" + std::to_string(i); }

// --- The baseline: libcurl straight into the target file ------------------------------------

size_t WriteToFile(char* data, size_t size, size_t count, void* file) {
  return fwrite(data, size, count, static_cast<FILE*>(file)) * size;
}

void BareFetch(const std::string& url, const std::string& path) {
  FILE* file = fopen(path.c_str(), "wb");
  CURL* curl = curl_easy_init();
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, WriteToFile);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, file);
  CURLcode code = curl_easy_perform(curl);
  curl_easy_cleanup(curl);
  fclose(file);
  if (code != CURLE_OK) std::fprintf(stderr, "bare fetch failed: %s\n", curl_easy_strerror(code));
}

// The best a bare loop does: one handle for every file, its connection kept.
void BareFetchReused(CURL* curl, const std::string& url, const std::string& path) {
  FILE* file = fopen(path.c_str(), "wb");
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, WriteToFile);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, file);
  CURLcode code = curl_easy_perform(curl);
  fclose(file);
  if (code != CURLE_OK) std::fprintf(stderr, "bare fetch failed: %s\n", curl_easy_strerror(code));
}

// --- The task manager ------------------------------------------------------------------------

std::mutex& g_mutex = *new std::mutex();
std::condition_variable& g_ended = *new std::condition_variable();
long g_endings = 0;
long g_awaited = 0;  // the count the waiting thread needs; it is woken only then

void OnWorkerEnd() {
  std::lock_guard<std::mutex> lock(g_mutex);
  if (++g_endings == g_awaited) g_ended.notify_all();
}

void WaitForEndings(long count) {
  std::unique_lock<std::mutex> lock(g_mutex);
  g_awaited = count;
  g_ended.wait(lock, [count] { return g_endings >= count; });
}

DOWNLOAD_TASK_T Task(const std::string& url, const std::string& path) {
  DOWNLOAD_TASK_T task = {};
  task.task_type = 0;
  ps::text::CopyBounded(task.url, url);
  ps::text::CopyBounded(task.file_path, path);
  task.valid_seconds = 3600;
  return task;
}

// Queues the tasks (at most ten are held), waits for their workers, then expires them, which
// deletes their files as the bare loop's unlink does.
void ManagerFetch(const std::vector<DOWNLOAD_TASK_T>& batch) {
  CDownloadTaskManager* manager = CDownloadTaskManager::GetInstance();
  long expected;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    expected = g_endings;
  }
  for (DOWNLOAD_TASK_T task : batch) {
    if (manager->AddDownloadTask(&task) == 0) expected++;
    else std::fprintf(stderr, "task refused: %s\n", task.url);
  }
  WaitForEndings(expected);
  for (const DOWNLOAD_TASK_T& task : batch)
    if (manager->SetDownloadTaskExpired(task.url, task.file_path) != 0)
      std::fprintf(stderr, "task did not finish: %s\n", task.url);
}

void BM_LargeFile_BareCurl(benchmark::State& state) {
  for (auto _ : state) {
    BareFetch(g_server->Url("/large"), Target(0));
    unlink(Target(0).c_str());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kLargeSize));
}

void BM_LargeFile_TaskManager(benchmark::State& state) {
  std::vector<DOWNLOAD_TASK_T> batch = {Task(g_server->Url("/large"), Target(0))};
  for (auto _ : state) ManagerFetch(batch);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kLargeSize));
}

void BM_SmallFiles_BareCurl(benchmark::State& state) {
  for (auto _ : state) {
    for (int i = 0; i < kSmallFiles; ++i) BareFetch(g_server->Url(SmallPath(i)), Target(i));
    for (int i = 0; i < kSmallFiles; ++i) unlink(Target(i).c_str());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kSmallFiles * kSmallSize));
}

// The server: 0 closes every connection, 1 keeps them open.
LoopbackHttp* ServerOf(const benchmark::State& state) {
  return state.range(0) == 0 ? g_server : g_keep_alive;
}

void BM_SmallFiles_BareCurlReused(benchmark::State& state) {
  CURL* curl = curl_easy_init();
  for (auto _ : state) {
    for (int i = 0; i < kSmallFiles; ++i)
      BareFetchReused(curl, ServerOf(state)->Url(SmallPath(i)), Target(i));
    for (int i = 0; i < kSmallFiles; ++i) unlink(Target(i).c_str());
  }
  curl_easy_cleanup(curl);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kSmallFiles * kSmallSize));
}

// The transfer service alone, one call after the other on this thread: what the task manager
// adds (a worker per task, the hand-over between them) is the rest of its gap.
void BM_SmallFiles_TransferCalls(benchmark::State& state) {
  const RFO_OPTIONS_T options = {10000, 3};
  for (auto _ : state) {
    for (int i = 0; i < kSmallFiles; ++i)
      if (rfo_download_to_file(ServerOf(state)->Url(SmallPath(i)).c_str(), Target(i).c_str(),
                               options, 0) != 0)
        std::fprintf(stderr, "transfer failed: %s\n", SmallPath(i).c_str());
    for (int i = 0; i < kSmallFiles; ++i) unlink(Target(i).c_str());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kSmallFiles * kSmallSize));
}

void BM_SmallFiles_TaskManager(benchmark::State& state) {
  std::vector<std::vector<DOWNLOAD_TASK_T>> batches;
  for (int i = 0; i < kSmallFiles; ++i) {
    if (i % kDownloadMaxTasks == 0) batches.emplace_back();
    batches.back().push_back(Task(ServerOf(state)->Url(SmallPath(i)), Target(i)));
  }
  for (auto _ : state)
    for (const auto& batch : batches) ManagerFetch(batch);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kSmallFiles * kSmallSize));
}

BENCHMARK(BM_LargeFile_BareCurl)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_LargeFile_TaskManager)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_SmallFiles_BareCurl)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_SmallFiles_BareCurlReused)->Arg(1)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_SmallFiles_TransferCalls)->Arg(1)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_SmallFiles_TaskManager)->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Keeps each run's throughput for the ratios printed at the end.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      auto it = run.counters.find("bytes_per_second");
      std::string name = run.benchmark_name();
      // The name up to its options ("/min_time:", "/real_time"), its arguments kept.
      const size_t options = name.find("/min_time");
      if (it != run.counters.end()) throughput_[name.substr(0, options)] = it->second.value;
    }
  }
  void PrintRatio(const char* what, const std::string& measured, const std::string& bare,
                  const char* who = "task manager") {
    double m = throughput_[measured], b = throughput_[bare];
    if (m <= 0 || b <= 0) return;
    std::printf("%s: %s %.1f MB/s, bare libcurl %.1f MB/s, ratio %.3f\n", what, who, m / 1e6,
                b / 1e6, m / b);
  }

 private:
  std::map<std::string, double> throughput_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  phonehost::UseMemoryStore();
  phonehost::SetLogLevel(phonehost::LogLevel::None);
  curl_global_init(CURL_GLOBAL_DEFAULT);
  char dir[] = "/tmp/download-bench-XXXXXX";
  if (mkdtemp(dir) == nullptr) return 1;
  g_dir = dir;
  g_server = new LoopbackHttp(false);
  g_keep_alive = new LoopbackHttp(true);
  CDownloadTaskManager::GetInstance()->SetTaskFinishedClearNotifyFunc(&OnWorkerEnd);

  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatio("one 50 MB file", "BM_LargeFile_TaskManager", "BM_LargeFile_BareCurl");
  reporter.PrintRatio("200 files of 10 KB, closing server, vs a handle per file",
                      "BM_SmallFiles_TaskManager/0", "BM_SmallFiles_BareCurl");
  reporter.PrintRatio("200 files of 10 KB, keep-alive server, vs one reused handle",
                      "BM_SmallFiles_TaskManager/1", "BM_SmallFiles_BareCurlReused/1");
  reporter.PrintRatio("200 files of 10 KB, keep-alive server, vs one reused handle",
                      "BM_SmallFiles_TransferCalls/1", "BM_SmallFiles_BareCurlReused/1",
                      "transfer calls alone");

  delete g_server;
  rmdir(dir);  // the keep-alive server's threads may still hold connections: left to the exit
  benchmark::Shutdown();
  return 0;
}
