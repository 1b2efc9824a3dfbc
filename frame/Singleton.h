// The GetInstance / ReleaseInstance pattern every settings class shares, as free helpers so
// that no class gains a base class from it.
#ifndef FRAME_SINGLETON_H
#define FRAME_SINGLETON_H

namespace ps {

// Returns `instance`, making the object first when there is none. No lock: the load-time
// objects exist before any caller runs, and a throwing constructor leaves `instance` null.
template <class T>
T* SingletonGet(T*& instance) {
  if (instance == nullptr) instance = new T();
  return instance;
}

// Destroys the object (through its virtual destructor where it has one) and forgets it.
template <class T>
void SingletonRelease(T*& instance) {
  if (instance == nullptr) return;
  delete instance;
  instance = nullptr;
}

}  // namespace ps

#endif
