// Putting the whole host back to its start state between tests.
#ifndef HOST_RESET_H
#define HOST_RESET_H

namespace phonehost {

// Resets everything a test may have changed: fresh in-memory store (no factory defaults),
// no fixed time or uptime, relays undriven, listeners gone, journal off and empty.
void ResetForTest();

}  // namespace phonehost

#endif
