#include "platform/page_protection.h"

#include <windows.h>

namespace strlenbv {

int SetPageAccess(void* begin, size_t bytes, PageAccess access) {
  DWORD protection = PAGE_READWRITE;
  if (access == PageAccess::kNone) protection = PAGE_NOACCESS;
  if (access == PageAccess::kRead) protection = PAGE_READONLY;
  DWORD previous = 0;
  return VirtualProtect(begin, bytes, protection, &previous) ? 0 : static_cast<int>(GetLastError());
}

}  // namespace strlenbv
