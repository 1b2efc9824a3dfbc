// A VFS shim over SQLite's default VFS that counts xSync calls, so SyncCount() is real.
#ifndef HOST_STORE_COUNTING_VFS_H
#define HOST_STORE_COUNTING_VFS_H

namespace phonehost {
namespace store {

// Registers the shim once (not as the default VFS) and returns its name, or null when the
// default VFS is missing.
const char* CountingVfsName();
// xSync calls made through the shim by this process, over every file it opened.
long CountedSyncs();

}  // namespace store
}  // namespace phonehost

#endif
