// Allocation from a pool of the host's pjlib subset, for the subset's own records.
#ifndef HOST_PJLIB_POOL_ALLOC_H
#define HOST_PJLIB_POOL_ALLOC_H

#include "platform/pjlib.h"

#ifndef PS_HAVE_PJPROJECT
namespace phonehost {

// `size` bytes from `pool`, suitably aligned and zeroed; null when the pool cannot grow.
void* PoolAlloc(pj_pool_t* pool, pj_size_t size);

}  // namespace phonehost
#endif

#endif
