// The host's pjlib subset, thread side: creation of pjlib threads and registration of others.
#include "platform/pjlib.h"

#ifndef PS_HAVE_PJPROJECT

#include <limits.h>
#include <pthread.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include <string>

#include "common/Text.h"
#include "host/journal.h"
#include "host/pjlib/pool_alloc.h"

struct pj_thread_t {
  char obj_name[PJ_MAX_OBJ_NAME];
  pthread_t thread;
  pj_thread_proc* proc;
  void* arg;
};

static_assert(sizeof(pj_thread_t) <= sizeof(pj_thread_desc),
              "a registered thread's record lives in its descriptor");

namespace {

// Callers ask for tiny stacks (8 KiB); a transfer through libcurl needs far more.
constexpr pj_size_t kSafeStack = 1024 * 1024;

thread_local pj_thread_t* t_current = nullptr;

void NameRecord(pj_thread_t* record, const char* name) {
  if (name != nullptr)
    ps::text::CopyBounded(record->obj_name, sizeof(record->obj_name), name, strlen(name));
  else
    snprintf(record->obj_name, sizeof(record->obj_name), "thr%p", static_cast<void*>(record));
}

void* ThreadMain(void* raw) {
  auto* record = static_cast<pj_thread_t*>(raw);
  record->thread = pthread_self();
  pj_thread_proc* proc = record->proc;
  void* arg = record->arg;
  t_current = record;
  proc(arg);
  // The record is not read again: the pool that holds it may be gone once proc has returned.
  t_current = nullptr;
  return nullptr;
}

pj_size_t StackSize(pj_size_t requested) {
  pj_size_t floor = kSafeStack;
#ifdef PTHREAD_STACK_MIN
  if (floor < static_cast<pj_size_t>(PTHREAD_STACK_MIN)) floor = PTHREAD_STACK_MIN;
#endif
  pj_size_t size = requested < floor ? floor : requested;
  long page = sysconf(_SC_PAGESIZE);
  pj_size_t page_size = page > 0 ? static_cast<pj_size_t>(page) : 4096;
  return (size + page_size - 1) / page_size * page_size;
}

}  // namespace

extern "C" {

pj_status_t pj_thread_create(pj_pool_t* pool, const char* thread_name, pj_thread_proc* proc,
                             void* arg, pj_size_t stack_size, unsigned flags,
                             pj_thread_t** thread) {
  if (phonehost::JournalOn())
    phonehost::JournalRecord("pj_thread_create",
                             {thread_name != nullptr ? thread_name : "",
                              std::to_string(stack_size), std::to_string(flags)});
  if (pool == nullptr || proc == nullptr || thread == nullptr) return PJ_EINVAL;
  if ((flags & PJ_THREAD_SUSPENDED) != 0) return PJ_ENOTSUP;

  auto* record = static_cast<pj_thread_t*>(phonehost::PoolAlloc(pool, sizeof(pj_thread_t)));
  if (record == nullptr) return PJ_ENOMEM;
  NameRecord(record, thread_name);
  record->proc = proc;
  record->arg = arg;

  pthread_attr_t attr;
  int rc = pthread_attr_init(&attr);
  if (rc != 0) return PJ_ERRNO_START_SYS + rc;
  // A stack size of 0 asks for the platform's default.
  if (stack_size != 0) rc = pthread_attr_setstacksize(&attr, StackSize(stack_size));
  pthread_t handle;
  if (rc == 0) rc = pthread_create(&handle, &attr, ThreadMain, record);
  pthread_attr_destroy(&attr);
  if (rc != 0) return PJ_ERRNO_START_SYS + rc;
  // The new thread fills in its own id: from here on the record may belong to it alone.
  *thread = record;
  return PJ_SUCCESS;
}

pj_bool_t pj_thread_is_registered(void) {
  if (phonehost::JournalOn()) phonehost::JournalRecord("pj_thread_is_registered", {});
  return t_current != nullptr ? PJ_TRUE : PJ_FALSE;
}

pj_status_t pj_thread_register(const char* thread_name, pj_thread_desc desc,
                               pj_thread_t** thread) {
  if (phonehost::JournalOn())
    phonehost::JournalRecord("pj_thread_register", {thread_name != nullptr ? thread_name : ""});
  if (desc == nullptr) return PJ_EINVAL;
  memset(desc, 0, sizeof(pj_thread_desc));
  auto* record = reinterpret_cast<pj_thread_t*>(desc);
  NameRecord(record, thread_name);
  record->thread = pthread_self();
  t_current = record;
  if (thread != nullptr) *thread = record;
  return PJ_SUCCESS;
}

}  // extern "C"

#endif  // PS_HAVE_PJPROJECT
