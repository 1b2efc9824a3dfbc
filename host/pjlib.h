// The host's pjlib API (the service behind platform/pjlib.h): how many pools are alive.
#ifndef HOST_PJLIB_H
#define HOST_PJLIB_H

namespace phonehost {

// Pools made through the host's pjlib and not yet released, over every caching pool; -1 when
// the build uses the real pjproject, which keeps no such count.
long LivePools();

}  // namespace phonehost

#endif
