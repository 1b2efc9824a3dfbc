// Apply with confirm: a save that puts the section's previous saved state back by itself unless
// it is confirmed in time, also across a crash or a power cycle (the pending apply is a file
// of the data directory, and a store opened after the deadline rolls back first).
#ifndef HOST_CONFIRMED_APPLY_H
#define HOST_CONFIRMED_APPLY_H

#include <string>
#include <vector>

namespace phonehost {

struct PendingApply {
  long long deadline = 0;     // seconds since the epoch (wall clock: it outlives a boot)
  std::vector<int> sections;  // ascending
};

// Saves `section` after keeping what its save replaces. Unless ConfirmApply() comes before
// `seconds` (and at most one more) have passed, RollbackIfDue() puts the kept state back. An apply
// already pending takes the section in (its first kept state stays) and the new deadline. Needs a
// store on disk. 0 done; -1 with *error set.
int ApplyWithConfirm(int section, int seconds, std::string* error);
// The first half of ApplyWithConfirm: keeps the saved state of `section` and sets the deadline,
// for a caller whose own save follows (a library setter saves its section itself).
int KeepForConfirm(int section, int seconds, std::string* error);
// Keeps what the pending apply saved. 1 confirmed, 0 none was pending, -1 with *error set.
int ConfirmApply(std::string* error);
// Puts back, now, every section of the pending apply as it was saved before it. 1 rolled
// back, 0 none was pending, -1 with *error set (the apply stays pending, and is tried again).
int RollbackApply(std::string* error);
// The pending apply: 1 into *pending, 0 none, -1 it cannot be read (*error set).
int ReadPendingApply(PendingApply* pending, std::string* error);
// RollbackApply once the deadline has passed: 1 rolled back, 0 nothing due, -1 failed.
// The store calls it when it opens.
int RollbackIfDue();
// Now, as the deadlines count it.
long long ApplyClockNow();

// Tests only: `hook` runs at each step that follows a durable write of an apply, a confirm
// or a rollback (a test kills the process there); null for none.
enum class ApplyStep { kKept, kApplied, kSectionRestored, kRolledBack, kConfirmed };
void SetApplyStepHookForTest(void (*hook)(ApplyStep step));
// Tests only: the deadlines' clock runs `seconds` ahead of the wall clock.
void SetApplyClockOffsetForTest(long long seconds);

}  // namespace phonehost

#endif
