// One object per thread, made at the thread's first use and destroyed when the thread ends.
//
// This is what a thread_local with a destructor does, without one: the Windows build's thread-locals
// are emulated, and the emulation frees a thread's copies before the C++ runtime runs their
// destructors, which then read freed memory and free whatever another thread has put there since. A
// thread key keeps the object's address outside that storage and hands it to its destructor.
#pragma once

#include <pthread.h>

#include <memory>
#include <system_error>
#include <utility>

namespace strlenbv {

template <class T>
class ThreadOwned {
 public:
  ThreadOwned() {
    const int error = pthread_key_create(&key_, [](void* object) { delete static_cast<T*>(object); });
    if (error != 0) throw std::system_error(error, std::generic_category(), "pthread_key_create");
  }
  // The key stays: threads that still own an object at the program's end keep their destructor.
  ~ThreadOwned() = default;
  ThreadOwned(const ThreadOwned&) = delete;
  ThreadOwned& operator=(const ThreadOwned&) = delete;

  // The calling thread's object, made from `arguments` when the thread has none yet.
  template <class... Arguments>
  T& Get(Arguments&&... arguments) {
    if (void* const object = pthread_getspecific(key_)) return *static_cast<T*>(object);
    auto made = std::make_unique<T>(std::forward<Arguments>(arguments)...);
    const int error = pthread_setspecific(key_, made.get());
    if (error != 0) throw std::system_error(error, std::generic_category(), "pthread_setspecific");
    return *made.release();
  }

 private:
  pthread_key_t key_{};
};

}  // namespace strlenbv
