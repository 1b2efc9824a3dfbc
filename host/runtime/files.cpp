// File checks: existence and size of a path.
#include <sys/stat.h>

#include <climits>
#include <string>

#include "host/journal.h"
#include "platform/runtime.h"

extern "C" {

int rl_file_exists(const char* path) {
  if (phonehost::JournalOn())
    phonehost::JournalRecord("rl_file_exists", {path != nullptr ? path : ""});
  if (path == nullptr) return 0;
  struct stat info {};
  return stat(path, &info) == 0 ? 1 : 0;
}

int rl_file_size(const char* path) {
  if (phonehost::JournalOn())
    phonehost::JournalRecord("rl_file_size", {path != nullptr ? path : ""});
  if (path == nullptr) return 0;
  struct stat info {};
  if (stat(path, &info) != 0) return 0;
  // The interface answers in an int; larger files report the largest int.
  return info.st_size > INT_MAX ? INT_MAX : static_cast<int>(info.st_size);
}

}  // extern "C"
