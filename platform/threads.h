// Threads bound to one processor, the processors this process may run on and those the system has
// online.
#pragma once

#include <pthread.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <vector>

namespace strlenbv {

// The processors the calling thread may run on (its affinity mask, which a cpuset or taskset
// narrows), in ascending order. Raises OsError when the system refuses the query.
std::vector<int> AllowedProcessors();

// The number of processors the system has online, whatever this process's mask allows. Raises
// OsError when the system cannot tell.
uint32_t OnlineProcessorCount();

// How threads are started: pthread_create, unless a test puts in a starter that fails.
using ThreadStarter = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
// Sets the starter of every later PinnedThread and returns the one before; nullptr restores
// pthread_create.
ThreadStarter SetThreadStarter(ThreadStarter starter);
namespace detail {
ThreadStarter CurrentThreadStarter();
}  // namespace detail

// A thread that runs `body` on processor `processor` only: it is bound before its first
// instruction. The body owns everything it touches, so a thread that outlives its PinnedThread
// (after a wait that timed out) still works on valid memory; the body must not throw.
class PinnedThread {
 public:
  // Raises OsError when the thread cannot be created or bound.
  PinnedThread(int processor, std::function<void()> body);
  // A thread that has not been joined is detached: it ends on its own.
  ~PinnedThread();
  PinnedThread(PinnedThread&& other) noexcept;
  PinnedThread& operator=(PinnedThread&&) = delete;
  PinnedThread(const PinnedThread&) = delete;
  PinnedThread& operator=(const PinnedThread&) = delete;

  // Waits until the thread has ended, but not past `deadline`; true when it has ended.
  bool JoinBefore(std::chrono::steady_clock::time_point deadline);

 private:
  pthread_t handle_{};
  bool joinable_ = false;
};

}  // namespace strlenbv
