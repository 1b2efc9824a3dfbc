// Lets a test choose what ipc_broadcast and cfg_reset_to_factory answer, to show that an
// operation hands on the platform's own result. The calls still reach the host (and its
// journal); include this header in exactly one file of a test binary that links the
// library's objects.
#ifndef TESTS_UNIT_NETWORK_FORCEDRESULTS_H
#define TESTS_UNIT_NETWORK_FORCEDRESULTS_H

#include <dlfcn.h>

namespace forced {

// When `active`, the call answers `value` instead of the host's result.
struct Result {
  bool active = false;
  int value = 0;
};
inline Result g_broadcast;
inline Result g_reset;

// Sets a forced result for the lifetime of the object.
class Force {
 public:
  Force(Result& result, int value) : result_(result) { result_ = Result{true, value}; }
  ~Force() { result_ = Result{}; }

 private:
  Result& result_;
};

template <class Fn>
Fn Next(const char* name) {
  return reinterpret_cast<Fn>(dlsym(RTLD_NEXT, name));
}

}  // namespace forced

extern "C" int ipc_broadcast(unsigned int message, unsigned int param1, unsigned int param2,
                             void* data, int length) {
  using Fn = int (*)(unsigned int, unsigned int, unsigned int, void*, int);
  static const Fn next = forced::Next<Fn>("ipc_broadcast");
  const int result = next(message, param1, param2, data, length);
  return forced::g_broadcast.active ? forced::g_broadcast.value : result;
}

extern "C" int cfg_reset_to_factory(void) {
  using Fn = int (*)();
  static const Fn next = forced::Next<Fn>("cfg_reset_to_factory");
  const int result = next();
  return forced::g_reset.active ? forced::g_reset.value : result;
}

#endif
