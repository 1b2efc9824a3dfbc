// phonesetting with one I/O fault armed in its store's VFS: PS_FAULT="read|write|sync|space N"
// fails the Nth such file operation of the run, counting from the start (the store's open
// included). When the tool is done, the number of faults that struck is written to the file
// PS_FAULT_REPORT. Otherwise the tool's own launcher: the verbs' module is loaded only now,
// so the store opens (and meets the fault) as it does in a real run.
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "host/store/counting_vfs.h"

namespace {

void WriteReport() {
  const char* report = getenv("PS_FAULT_REPORT");
  if (report == nullptr) return;
  if (FILE* file = fopen(report, "w")) {
    fprintf(file, "%ld\n", phonehost::store::InjectedFaults());
    fclose(file);
  }
}

}  // namespace

int main(int argc, char** argv) {
  using phonehost::store::FaultKind;
  const char* fault = getenv("PS_FAULT");
  char kind[16] = "";
  long nth = 0;
  if (fault == nullptr || sscanf(fault, "%15s %ld", kind, &nth) != 2 || nth <= 0) {
    fprintf(stderr, "fault launcher: PS_FAULT must be \"read|write|sync|space N\"\n");
    return 2;
  }
  const struct {
    const char* name;
    FaultKind kind;
  } kinds[] = {{"read", FaultKind::kRead},
               {"write", FaultKind::kWrite},
               {"sync", FaultKind::kSync},
               {"space", FaultKind::kSpace}};
  bool armed = false;
  for (const auto& known : kinds) {
    if (strcmp(known.name, kind) != 0) continue;
    phonehost::store::InjectFault(known.kind, nth);
    armed = true;
  }
  if (!armed) {
    fprintf(stderr, "fault launcher: unknown fault kind \"%s\"\n", kind);
    return 2;
  }
  atexit(WriteReport);
  setenv("PHONESETTING_OPEN_ERRORS", "caller", 1);
  void* module = dlopen(PS_TOOL_MODULE_PATH, RTLD_LAZY | RTLD_GLOBAL);
  if (module == nullptr) {
    fprintf(stderr, "fault launcher: %s\n", dlerror());
    return 1;
  }
  using Entry = int (*)(int, char**);
  Entry entry = reinterpret_cast<Entry>(dlsym(module, "phonesetting_main"));
  if (entry == nullptr) return 1;
  return entry(argc, argv);
}
