// Reads the current boot's identifier from the kernel.
#include "host/store/boot_id.h"

#include <fstream>

namespace phonehost {
namespace store {

std::string CurrentBootId() {
  std::string line;
  {
    std::ifstream file("/proc/sys/kernel/random/boot_id");
    if (file && std::getline(file, line) && !line.empty()) return line;
  }
  // Without the identifier the boot time still changes with every boot.
  std::ifstream stat("/proc/stat");
  while (stat && std::getline(stat, line))
    if (line.compare(0, 6, "btime ") == 0) return line;
  return "unknown";
}

}  // namespace store
}  // namespace phonehost
