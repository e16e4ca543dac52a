#include "platform/page_protection.h"

#include <windows.h>

#include <cstdint>

#include "platform/os_error.h"

namespace strlenbv {

ReadOnlyPages::ReadOnlyPages(void* first, size_t bytes)
    : begin_(PageUp(first)), end_(PageDown(static_cast<char*>(first) + bytes)) {
  if (end_ <= begin_) {
    end_ = begin_;
    return;
  }
  DWORD previous = 0;
  if (!VirtualProtect(begin_, static_cast<size_t>(end_ - begin_), PAGE_READONLY, &previous))
    RaiseOsError(static_cast<int>(GetLastError()));
}

ReadOnlyPages::~ReadOnlyPages() {
  DWORD previous = 0;
  if (end_ > begin_) VirtualProtect(begin_, static_cast<size_t>(end_ - begin_), PAGE_READWRITE, &previous);
}

PageProtection::PageProtection(void* anyByteOfPage)
    : page_(
          reinterpret_cast<void*>(reinterpret_cast<uintptr_t>(anyByteOfPage) & ~(uintptr_t{kPageSize} - 1))) {
  DWORD previous = 0;
  if (!VirtualProtect(page_, kPageSize, PAGE_NOACCESS, &previous))
    RaiseOsError(static_cast<int>(GetLastError()));
}

PageProtection::~PageProtection() {
  DWORD previous = 0;
  VirtualProtect(page_, kPageSize, PAGE_READWRITE, &previous);
}

}  // namespace strlenbv
