// The identifier of the machine's current boot, which tags the live area of a durable store.
#ifndef HOST_STORE_BOOT_ID_H
#define HOST_STORE_BOOT_ID_H

#include <string>

namespace phonehost {
namespace store {

// The kernel's boot identifier; else the boot time from /proc/stat; else "unknown".
std::string CurrentBootId();

}  // namespace store
}  // namespace phonehost

#endif
