// A VFS shim over SQLite's default VFS that counts xSync calls, so SyncCount() is real, and
// that lets tests fail or kill at a chosen file operation.
#ifndef HOST_STORE_COUNTING_VFS_H
#define HOST_STORE_COUNTING_VFS_H

namespace phonehost {
namespace store {

// Registers the shim once (not as the default VFS) and returns its name, or null when the
// default VFS is missing.
const char* CountingVfsName();
// xSync calls made through the shim by this process, over every file it opened.
long CountedSyncs();
// File operations that answered an I/O error (a short read past the end aside), real or
// injected, in this process so far: a check that saw one did not read the whole file.
long IoErrors();

// I/O-error injection, as the store's own tests use it: the `nth` read, write or sync from
// now (counting every file of the store) fails with an I/O error instead of reaching the
// file, or, with `kill_process`, ends the process with SIGKILL before it does. 0 disarms.
// kSpace fails the nth growth of a shared-memory index as a full disk does.
enum class FaultKind { kRead = 0, kWrite = 1, kSync = 2, kSpace = 3 };
void InjectFault(FaultKind kind, long nth, bool kill_process = false);
void ClearFaults();
// Faults injected so far in this process.
long InjectedFaults();

}  // namespace store
}  // namespace phonehost

#endif
