// The host's pjlib subset, memory side: pj_init, the caching pool factory and growing pools.
#include "platform/pjlib.h"

#ifndef PS_HAVE_PJPROJECT

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <cstddef>
#include <mutex>
#include <string>

#include "common/Text.h"
#include "host/journal.h"
#include "host/pjlib.h"
#include "host/pjlib/pool_alloc.h"

namespace {

constexpr pj_size_t kAlign = alignof(std::max_align_t);

// The mask works because an alignment is a power of two: with kAlign 16, a size of 20 becomes (20
// + 15) & ~15 = 32, while 32 stays 32 and 0 stays 0.
constexpr pj_size_t AlignUp(pj_size_t size) { return (size + kAlign - 1) & ~(kAlign - 1); }

// One memory block of a pool; its usable bytes follow the header.
struct Block {
  Block* next;
  pj_size_t size;  // whole block, header included
  pj_size_t used;  // bytes handed out after the header
};
// The header size is rounded up so that the first byte handed out is as well aligned as the block
// itself.
constexpr pj_size_t kBlockHeader = AlignUp(sizeof(Block));

// Counters of the caching pools, shared by every thread that makes or releases pools.
std::mutex& CounterMutex() {
  // Allocated once and never deleted, so pools can still be released while static objects are
  // being destroyed at exit.
  static std::mutex* mutex = new std::mutex();
  return *mutex;
}

// Pools alive over every caching pool, for the host's LivePools.
long g_live_pools = 0;

void* DefaultBlockAlloc(pj_pool_factory*, pj_size_t size) { return malloc(size); }
void DefaultBlockFree(pj_pool_factory*, void* mem, pj_size_t) { free(mem); }
// Does nothing, so with the default policy a failed allocation shows only as the null that
// PoolAlloc returns.
void DefaultCallback(pj_pool_t*, pj_size_t) {}

}  // namespace

// The pool record is an allocation of its own, separate from the blocks chained from it, so the
// blocks can be freed while the record is still readable.
struct pj_pool_t {
  char obj_name[PJ_MAX_OBJ_NAME];
  pj_pool_factory* factory;
  // The block functions this pool was made with, so that a later re-initialisation of its
  // factory with another policy still frees the blocks the way they were allocated.
  pj_pool_factory_policy policy;
  // Sum of the whole sizes of the chained blocks, headers included; this record itself is not
  // counted.
  pj_size_t capacity;
  // 0 means that the pool never grows past its first block.
  pj_size_t increment_size;
  pj_pool_callback* callback;
  Block* blocks;  // newest first
};

extern "C" {
pj_pool_factory_policy pj_pool_factory_default_policy = {DefaultBlockAlloc, DefaultBlockFree,
                                                         DefaultCallback, 0};
}

namespace {

// Puts a new block at the head of the pool's chain. With a 32-byte header and 16-byte alignment,
// 100 usable bytes give a block of 32 + 112 = 144. On failure the pool is left unchanged.
Block* NewBlock(pj_pool_t* pool, pj_size_t usable) {
  pj_size_t size = kBlockHeader + AlignUp(usable);
  auto* block = static_cast<Block*>(pool->policy.block_alloc(pool->factory, size));
  if (block == nullptr) return nullptr;
  block->next = pool->blocks;
  block->size = size;
  block->used = 0;
  pool->blocks = block;
  pool->capacity += size;
  return block;
}

void FreePool(pj_pool_t* pool) {
  // Copied out first, since the pool record that holds them is itself freed by the last call.
  pj_pool_factory_policy policy = pool->policy;
  pj_pool_factory* factory = pool->factory;
  for (Block* block = pool->blocks; block != nullptr;) {
    Block* next = block->next;
    policy.block_free(factory, block, block->size);
    block = next;
  }
  policy.block_free(factory, pool, sizeof(pj_pool_t));
}

pj_caching_pool* CachingPoolOf(pj_pool_factory* factory) {
  // The factory is the caching pool's first member.
  return reinterpret_cast<pj_caching_pool*>(factory);
}

pj_pool_t* CachingCreatePool(pj_pool_factory* factory, const char* name, pj_size_t initial_size,
                             pj_size_t increment_size, pj_pool_callback* callback) {
  auto* pool = static_cast<pj_pool_t*>(factory->policy.block_alloc(factory, sizeof(pj_pool_t)));
  if (pool == nullptr) return nullptr;
  // NewBlock links to the old head and adds to the capacity, so both must start at zero.
  memset(pool, 0, sizeof(*pool));
  if (name != nullptr)
    ps::text::CopyBounded(pool->obj_name, sizeof(pool->obj_name), name, strlen(name));
  else
    snprintf(pool->obj_name, sizeof(pool->obj_name), "pool%p", static_cast<void*>(pool));
  pool->factory = factory;
  // Must be set before NewBlock, which allocates through the pool's own copy of the policy.
  pool->policy = factory->policy;
  pool->increment_size = increment_size;
  pool->callback = callback != nullptr ? callback : factory->policy.callback;
  if (NewBlock(pool, initial_size) == nullptr) {
    // No block was linked, so the record is all there is to give back; the counters have not been
    // touched yet.
    pool->policy.block_free(factory, pool, sizeof(pj_pool_t));
    return nullptr;
  }
  pj_caching_pool* cp = CachingPoolOf(factory);
  std::lock_guard<std::mutex> lock(CounterMutex());
  cp->used_count++;
  g_live_pools++;
  cp->used_size += pool->capacity;
  if (cp->used_size > cp->peak_used_size) cp->peak_used_size = cp->used_size;
  return pool;
}

void CachingReleasePool(pj_pool_factory* factory, pj_pool_t* pool) {
  pj_caching_pool* cp = CachingPoolOf(factory);
  {
    // A re-initialised caching pool has forgotten the pools made before: never count below 0.
    std::lock_guard<std::mutex> lock(CounterMutex());
    if (cp->used_count > 0) cp->used_count--;
    // Not guarded like used_count, because re-initialising a caching pool leaves this process-wide
    // count alone.
    g_live_pools--;
    // The sizes are unsigned: taking 700 from 500 would wrap to a huge number, so the result stops
    // at 0.
    cp->used_size = cp->used_size > pool->capacity ? cp->used_size - pool->capacity : 0;
  }
  // Comes last because the capacity is read from the pool above, and runs outside the lock so that
  // the policy's free function is not called with the mutex held.
  FreePool(pool);
}

void CachingDumpStatus(pj_pool_factory*, pj_bool_t) {}
pj_bool_t CachingOnBlockAlloc(pj_pool_factory*, pj_size_t) { return PJ_TRUE; }
void CachingOnBlockFree(pj_pool_factory*, pj_size_t) {}

}  // namespace

namespace phonehost {

long LivePools() {
  std::lock_guard<std::mutex> lock(CounterMutex());
  return g_live_pools;
}

// Hands out bytes from the newest block by advancing its used count; space left in older blocks is
// not tried again. No lock is taken, so callers must not allocate from one pool on two threads at
// once.
void* PoolAlloc(pj_pool_t* pool, pj_size_t size) {
  if (pool == nullptr) return nullptr;
  // A request for 0 bytes still takes one alignment unit, so it gets an address of its own.
  pj_size_t wanted = AlignUp(size == 0 ? 1 : size);
  Block* block = pool->blocks;
  if (block == nullptr || block->size - kBlockHeader - block->used < wanted) {
    if (pool->increment_size == 0) {
      if (pool->callback != nullptr) pool->callback(pool, size);
      return nullptr;
    }
    // A request larger than the increment gets a block of its own size: with an increment of 1000,
    // a wanted 4096 makes a block with 4096 usable bytes.
    pj_size_t usable = pool->increment_size > wanted ? pool->increment_size : wanted;
    block = NewBlock(pool, usable);
    if (block == nullptr) {
      if (pool->callback != nullptr) pool->callback(pool, size);
      return nullptr;
    }
  }
  unsigned char* memory = reinterpret_cast<unsigned char*>(block) + kBlockHeader + block->used;
  block->used += wanted;
  // The default block function is malloc, which leaves memory uninitialised, so the promised
  // zeroing happens here.
  memset(memory, 0, wanted);
  return memory;
}

}  // namespace phonehost

extern "C" {

pj_status_t pj_init(void) { return PJ_SUCCESS; }

void pj_caching_pool_init(pj_caching_pool* cp, const pj_pool_factory_policy* policy,
                          pj_size_t max_capacity) {
  if (phonehost::JournalOn())
    phonehost::JournalRecord("pj_caching_pool_init", {std::to_string(max_capacity)});
  if (cp == nullptr) return;
  std::lock_guard<std::mutex> lock(CounterMutex());
  // Also resets this caching pool's counters, forgetting pools still alive; those keep their own
  // policy copy for freeing.
  memset(cp, 0, sizeof(*cp));
  cp->factory.policy = policy != nullptr ? *policy : pj_pool_factory_default_policy;
  // A policy may leave out its block functions; a missing callback stays null, which PoolAlloc
  // checks for.
  if (cp->factory.policy.block_alloc == nullptr) cp->factory.policy.block_alloc = DefaultBlockAlloc;
  if (cp->factory.policy.block_free == nullptr) cp->factory.policy.block_free = DefaultBlockFree;
  cp->factory.create_pool = CachingCreatePool;
  cp->factory.release_pool = CachingReleasePool;
  cp->factory.dump_status = CachingDumpStatus;
  cp->factory.on_block_alloc = CachingOnBlockAlloc;
  cp->factory.on_block_free = CachingOnBlockFree;
  cp->max_capacity = max_capacity;
}

pj_pool_t* pj_pool_create(pj_pool_factory* factory, const char* name, pj_size_t initial_size,
                          pj_size_t increment_size, pj_pool_callback* callback) {
  if (phonehost::JournalOn())
    phonehost::JournalRecord("pj_pool_create", {name != nullptr ? name : "",
                                                std::to_string(initial_size),
                                                std::to_string(increment_size)});
  if (factory == nullptr || factory->create_pool == nullptr) return nullptr;
  return factory->create_pool(factory, name, initial_size, increment_size, callback);
}

void pj_pool_release(pj_pool_t* pool) {
  if (phonehost::JournalOn()) phonehost::JournalRecord("pj_pool_release", {});
  if (pool == nullptr) return;
  // The pool remembers its factory, so the factory must still exist when its pools are released.
  pool->factory->release_pool(pool->factory, pool);
}

}  // extern "C"

#else  // PS_HAVE_PJPROJECT

#include "host/pjlib.h"

namespace phonehost {
long LivePools() { return -1; }
}  // namespace phonehost

#endif  // PS_HAVE_PJPROJECT
