#include "platform/guarded_stack.h"

#include <windows.h>

#include "platform/os_error.h"
#include "platform/page_protection.h"

namespace strlenbv {
GuardedStack::GuardedStack(size_t below, size_t above) {
  below = WholePages(below);
  above = WholePages(above);
  size_ = kPageSize + below + above + kPageSize;
  // Reserved whole, committed between the two guard pages only: the ends stay PAGE_NOACCESS.
  void* const memory = VirtualAlloc(nullptr, size_, MEM_RESERVE, PAGE_NOACCESS);
  if (memory == nullptr) RaiseOsError(static_cast<int>(GetLastError()));
  memory_ = static_cast<char*>(memory);
  if (VirtualAlloc(memory_ + kPageSize, below + above, MEM_COMMIT, PAGE_READWRITE) == nullptr) {
    const int code = static_cast<int>(GetLastError());
    VirtualFree(memory_, 0, MEM_RELEASE);
    RaiseOsError(code);
  }
  top_ = memory_ + kPageSize + below;
}

GuardedStack::~GuardedStack() {
  VirtualFree(memory_, 0, MEM_RELEASE);
}

}  // namespace strlenbv
