// The store put in place when the chosen one cannot be opened: nothing pretends to work. Reads
// answer "failed" (the callers fall back to defaults), writes and saves -1; every call is
// noted as a failure, the first logged.
#include <atomic>

#include "host/runtime/internal.h"
#include "host/store/backend.h"
#include "host/store/failures.h"
#include "platform/runtime.h"

namespace phonehost {
namespace {

class FailedBackend : public StoreBackend {
 public:
  explicit FailedBackend(std::string reason) : reason_(std::move(reason)) {}

  int Lookup(int, int, std::string*) override { return Refuse(); }
  // The buffer becomes an empty string, so a caller that ignores the result finds terminated text;
  // a null or zero-sized buffer is left alone. Refuse()'s -1 is dropped because reads have their
  // own code, kReadFailed.
  long Read(int, int, char* buffer, size_t size) override {
    if (buffer != nullptr && size > 0) buffer[0] = '\0';
    Refuse();
    return kReadFailed;
  }
  // The output int is left untouched, so it means nothing after this call.
  int ReadInt(int, int, int*) override {
    Refuse();
    return static_cast<int>(kReadFailed);
  }
  int Set(int, int, std::string_view) override { return Refuse(); }
  int Save(int) override { return Refuse(); }
  int Clear() override { return Refuse(); }
  int PowerCycle() override { return Refuse(); }
  int ListInto(int, StoreEntries* entries) override {
    // Emptied first, so that rows left from an earlier call can't pass for a result.
    entries->clear();
    return Refuse();
  }
  int ListSavedInto(int, StoreEntries* entries) override {
    entries->clear();
    return Refuse();
  }
  int Remove(int, int) override { return Refuse(); }
  int RecordsInto(const std::string&, RecordRows* rows) override {
    rows->clear();
    return Refuse();
  }
  int RecordKindsInto(std::vector<std::string>* kinds) override {
    kinds->clear();
    return Refuse();
  }
  int PutRecord(const std::string&, int, const std::string&) override { return Refuse(); }
  int DeleteRecord(const std::string&, int) override { return Refuse(); }
  int Import(const StoreEntries&, const std::vector<RecordWrite>&, const ImportDrops&) override {
    return Refuse();
  }
  void Close() override { closed_ = true; }

 private:
  // Before Close(), three calls add three to the failure count but log at most one line; after it,
  // calls still get -1 but leave no trace.
  int Refuse() {
    if (closed_) return -1;
    // exchange() runs first, so just one of several racing threads can log, and the first call
    // uses up that chance even when the caller reports the failure itself.
    if (!logged_.exchange(true) && !store::OpenFailureReportedByCaller())
      phonehost::HostLogError("store: %s", reason_.c_str());
    store::NoteFailure(reason_);
    return -1;
  }

  const std::string reason_;
  std::atomic<bool> logged_{false};
  std::atomic<bool> closed_{false};
};

}  // namespace

std::unique_ptr<StoreBackend> MakeFailedBackend(const std::string& reason) {
  return std::make_unique<FailedBackend>(reason);
}

}  // namespace phonehost
