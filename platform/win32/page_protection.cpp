#include "platform/page_protection.h"

#include <windows.h>

#include <cstdint>

#include "platform/os_error.h"

namespace strlenbv {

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
