// A stack of its own for a loop of candidate calls, ended by an inaccessible page at both ends: a
// candidate that moves the stack pointer a little on every call walks into a guard page and faults,
// instead of writing return addresses over the harness's frames.
#pragma once

#include <cstddef>

namespace strlenbv {

class GuardedStack {
 public:
  // `below` and `above` bytes of stack under and over Top(), each rounded up to whole pages. Throws
  // OsError when the system refuses the memory.
  GuardedStack(size_t below, size_t above);
  ~GuardedStack();
  GuardedStack(const GuardedStack&) = delete;
  GuardedStack& operator=(const GuardedStack&) = delete;

  // Page-aligned; the loop's frame grows down from here.
  char* Top() const { return top_; }

 private:
  char* memory_;
  size_t size_;
  char* top_;
};

}  // namespace strlenbv
