/*
 * Maps a stack area between two inaccessible pages, so that running over either end faults instead
 * of touching other memory. Both sizes are rounded to whole pages.
 */
#include "platform/guarded_stack.h"

#include <sys/mman.h>

#include <cerrno>

#include "platform/os_error.h"
#include "platform/page_protection.h"

namespace strlenbv {
GuardedStack::GuardedStack(size_t below, size_t above) {
  below = WholePages(below);
  above = WholePages(above);
  size_ = kPageSize + below + above + kPageSize;
  void* const memory = mmap(nullptr, size_, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (memory == MAP_FAILED) RaiseOsError(errno);
  memory_ = static_cast<char*>(memory);
  if (mprotect(memory_ + kPageSize, below + above, PROT_READ | PROT_WRITE) != 0) {
    // munmap may overwrite errno, so it is saved first.
    const int code = errno;
    munmap(memory_, size_);
    RaiseOsError(code);
  }
  // With one page on each side, the top lies two pages into the four.
  top_ = memory_ + kPageSize + below;
}

GuardedStack::~GuardedStack() {
  munmap(memory_, size_);
}

}  // namespace strlenbv
