// phonesetting's executable: settles --home, then loads the verbs and runs them.
//
// The library builds its singletons, and so opens and reads the store, while it loads. The
// store directory must therefore be in the environment before the library is in the process
// at all: this launcher links neither the library nor the host, sets PHONESETTING_HOME from
// --home, and only then loads the module that holds every verb (and, with it, the library).
#include <dlfcn.h>
#include <limits.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#ifndef PS_TOOL_MODULE
#define PS_TOOL_MODULE "libphonesetting-verbs.so"
#endif

namespace {

const int kFailed = 1;
const int kBadUsage = 2;

// The directory of this executable, "" when it cannot be found.
std::string OwnDirectory() {
  char path[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
  if (length <= 0) return "";
  path[length] = '\0';
  const char* slash = std::strrchr(path, '/');
  return slash == nullptr ? "" : std::string(path, static_cast<size_t>(slash - path));
}

// The verbs' module: beside the executable in a build tree, in lib/phonesetting when installed.
void* LoadVerbs(std::string* error) {
  const std::string directory = OwnDirectory();
  if (directory.empty()) {
    *error = "cannot find the directory of the executable";
    return nullptr;
  }
  for (const std::string& candidate :
       {directory + "/" PS_TOOL_MODULE, directory + "/../lib/phonesetting/" PS_TOOL_MODULE}) {
    if (access(candidate.c_str(), R_OK) != 0) continue;
    // Functions are bound as they are first called: a command calls few of the thousands that
    // the verbs, the library and the host import, and binding them all slows every start.
    void* module = dlopen(candidate.c_str(), RTLD_LAZY | RTLD_GLOBAL);
    if (module == nullptr) {
      const char* why = dlerror();
      *error = why != nullptr ? why : "cannot load " + candidate;
    }
    return module;
  }
  *error = "cannot find " PS_TOOL_MODULE " beside " + directory;
  return nullptr;
}

// Help, describe, completion, version and the bare tool read no setting: they run on an
// in-memory store, so that they answer on a home that cannot be used and create nothing in a
// fresh one.
bool NeedsNoStore(int argc, char** argv) {
  const char* verb = nullptr;
  for (int i = 1; i < argc; ++i) {
    const char* word = argv[i];
    if (std::strcmp(word, "--help") == 0 || std::strcmp(word, "-h") == 0 ||
        std::strcmp(word, "--version") == 0 || std::strcmp(word, "--man") == 0)
      return true;
    if (std::strcmp(word, "--home") == 0 || std::strcmp(word, "--at") == 0) {
      ++i;
      continue;
    }
    if (word[0] == '-') continue;
    if (verb == nullptr) verb = word;
  }
  if (verb == nullptr) return true;
  for (const char* reader : {"help", "describe", "completion", "version"})
    if (std::strcmp(verb, reader) == 0) return true;
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  const char* home = nullptr;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--home") != 0) continue;
    if (i + 1 >= argc || argv[i + 1][0] == '\0') {
      std::fprintf(stderr, "phonesetting: --home needs a directory\n");
      return kBadUsage;
    }
    if (home != nullptr) {
      std::fprintf(stderr,
                   "phonesetting: --home is given twice (\"%s\" and \"%s\"); the store lives in "
                   "one directory, give --home once\n",
                   home, argv[i + 1]);
      return kBadUsage;
    }
    home = argv[++i];
  }
  if (home != nullptr && setenv("PHONESETTING_HOME", home, 1) != 0) {
    std::fprintf(stderr, "phonesetting: cannot set the store directory to %s\n", home);
    return kFailed;
  }
  if (NeedsNoStore(argc, argv) && setenv("PHONESETTING_STORE", "memory", 1) != 0) {
    std::fprintf(stderr, "phonesetting: cannot set up the store\n");
    return kFailed;
  }
  // The store opens while the library loads; a failure is the tool's to report, in one line.
  setenv("PHONESETTING_OPEN_ERRORS", "caller", 1);
  std::string error;
  void* module = LoadVerbs(&error);
  if (module == nullptr) {
    std::fprintf(stderr, "phonesetting: %s\n", error.c_str());
    return kFailed;
  }
  using Entry = int (*)(int, char**);
  Entry entry = reinterpret_cast<Entry>(dlsym(module, "phonesetting_main"));
  if (entry == nullptr) {
    std::fprintf(stderr, "phonesetting: %s has no entry point\n", PS_TOOL_MODULE);
    return kFailed;
  }
  return entry(argc, argv);
}
