// pjlib as the library uses it: pools and worker threads. The real headers when the build found
// pjproject; otherwise the declarations of the host's own subset, with pjlib's names and types.
// The subset is implemented by host/pjlib/.
#ifndef PLATFORM_PJLIB_H
#define PLATFORM_PJLIB_H

#ifdef PS_HAVE_PJPROJECT

#include <pjlib.h>

#else

#include "platform/types.h"

#ifdef __cplusplus
extern "C" {
#endif

// pjlib's status, boolean and size types.
typedef int pj_status_t;
typedef int pj_bool_t;
typedef size_t pj_size_t;

// pjlib's success status and boolean values.
#define PJ_SUCCESS 0
#define PJ_TRUE 1
#define PJ_FALSE 0

// Status codes, numbered as pjlib numbers them.
#define PJ_ERRNO_START_STATUS 70000
#define PJ_ERRNO_START_SYS 120000
#define PJ_EINVAL (PJ_ERRNO_START_STATUS + 4)
#define PJ_ENOMEM (PJ_ERRNO_START_STATUS + 7)
#define PJ_ENOTSUP (PJ_ERRNO_START_STATUS + 12)

// Longest object (pool, thread) name pjlib keeps, with its terminator.
#define PJ_MAX_OBJ_NAME 32

// Room for the record of a thread that pjlib did not create (pj_thread_register).
#define PJ_THREAD_DESC_SIZE 64
typedef long pj_thread_desc[PJ_THREAD_DESC_SIZE];

// Thread creation flag: start suspended (not supported by this subset).
#define PJ_THREAD_SUSPENDED 1

// Opaque pjlib objects: a memory pool, a thread, a pool factory (defined below).
typedef struct pj_pool_t pj_pool_t;
typedef struct pj_thread_t pj_thread_t;
typedef struct pj_pool_factory pj_pool_factory;

// Called when a pool cannot grow any more.
typedef void pj_pool_callback(pj_pool_t* pool, pj_size_t size);
// A thread's entry point; its result ends the thread.
typedef int pj_thread_proc(void* arg);

// How a pool factory gets and gives back memory blocks.
typedef struct pj_pool_factory_policy {
  void* (*block_alloc)(pj_pool_factory* factory, pj_size_t size);
  void (*block_free)(pj_pool_factory* factory, void* mem, pj_size_t size);
  pj_pool_callback* callback;
  unsigned flags;
} pj_pool_factory_policy;

// Makes and releases pools under its policy; pj_caching_pool is the one the library uses.
struct pj_pool_factory {
  pj_pool_factory_policy policy;
  pj_pool_t* (*create_pool)(pj_pool_factory* factory, const char* name, pj_size_t initial_size,
                            pj_size_t increment_size, pj_pool_callback* callback);
  void (*release_pool)(pj_pool_factory* factory, pj_pool_t* pool);
  void (*dump_status)(pj_pool_factory* factory, pj_bool_t detail);
  pj_bool_t (*on_block_alloc)(pj_pool_factory* factory, pj_size_t size);
  void (*on_block_free)(pj_pool_factory* factory, pj_size_t size);
};

// A pool factory that keeps count of the pools made from it. This subset caches no released
// pool, whatever `max_capacity` allows: a released pool's memory goes back at once.
typedef struct pj_caching_pool {
  pj_pool_factory factory;
  pj_size_t capacity;
  pj_size_t max_capacity;
  pj_size_t used_count;
  pj_size_t used_size;
  pj_size_t peak_used_size;
} pj_caching_pool;

// Blocks from malloc and free.
extern pj_pool_factory_policy pj_pool_factory_default_policy;

// Initialises pjlib for the process; PJ_SUCCESS, also when it already was.
pj_status_t pj_init(void);

// (Re)initialises a caching pool. Pools made before a re-initialisation stay valid and may
// still be released.
void pj_caching_pool_init(pj_caching_pool* cp, const pj_pool_factory_policy* policy,
                          pj_size_t max_capacity);

// A pool from `factory` whose first block holds `initial_size` bytes, growing by
// `increment_size` (0: never grows). Null on failure.
pj_pool_t* pj_pool_create(pj_pool_factory* factory, const char* name, pj_size_t initial_size,
                          pj_size_t increment_size, pj_pool_callback* callback);
// Gives the pool and everything allocated from it back to its factory.
void pj_pool_release(pj_pool_t* pool);

// Starts proc(arg) on a new thread whose record is allocated from `pool`; the record must
// outlive the thread. A stack below the safe minimum is raised to it.
pj_status_t pj_thread_create(pj_pool_t* pool, const char* thread_name, pj_thread_proc* proc,
                             void* arg, pj_size_t stack_size, unsigned flags,
                             pj_thread_t** thread);
// PJ_TRUE when the calling thread was created or registered through pjlib.
pj_bool_t pj_thread_is_registered(void);
// Makes a thread that pjlib did not create known to it; `desc` holds its record and must stay
// valid for as long as the thread lives.
pj_status_t pj_thread_register(const char* thread_name, pj_thread_desc desc,
                               pj_thread_t** thread);

#ifdef __cplusplus
}
#endif

#endif  // PS_HAVE_PJPROJECT

#ifdef __cplusplus
extern "C" {
#endif

// The host's entry that initialises pjlib for the process; 0 on success. Safe to call again.
int pjlib_init(void);

#ifdef __cplusplus
}
#endif

#endif
