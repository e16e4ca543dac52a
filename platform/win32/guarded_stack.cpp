#include "platform/guarded_stack.h"

#include <windows.h>

#include "platform/os_error.h"
#include "platform/page_protection.h"

namespace strlenbv {
namespace {

// Windows dispatches an exception on the faulting thread's own stack: a routine whose stack pointer
// reached an inaccessible page would leave no room for it, and the process would end. So the low end
// is a guard page (PAGE_GUARD) with this much committed stack under it: the first touch of the guard
// page raises STATUS_GUARD_PAGE_VIOLATION while the reserve below still holds the dispatch and the
// fault guard's handler. The inaccessible page under the reserve stays as the last stop.
constexpr size_t kDispatchReserve = 64 * 1024;

}  // namespace

GuardedStack::GuardedStack(size_t below, size_t above) {
  below = WholePages(below);
  above = WholePages(above);
  const size_t committed = kDispatchReserve + kPageSize + below + above;
  size_ = kPageSize + committed + kPageSize;
  // Reserved whole, committed between the two inaccessible end pages only.
  void* const memory = VirtualAlloc(nullptr, size_, MEM_RESERVE, PAGE_NOACCESS);
  if (memory == nullptr) RaiseOsError(static_cast<int>(GetLastError()));
  memory_ = static_cast<char*>(memory);
  char* const guard = memory_ + kPageSize + kDispatchReserve;
  DWORD previous = 0;
  if (VirtualAlloc(memory_ + kPageSize, committed, MEM_COMMIT, PAGE_READWRITE) == nullptr ||
      !VirtualProtect(guard, kPageSize, PAGE_READWRITE | PAGE_GUARD, &previous)) {
    const int code = static_cast<int>(GetLastError());
    VirtualFree(memory_, 0, MEM_RELEASE);
    RaiseOsError(code);
  }
  top_ = guard + kPageSize + below;
}

GuardedStack::~GuardedStack() {
  VirtualFree(memory_, 0, MEM_RELEASE);
}

}  // namespace strlenbv
