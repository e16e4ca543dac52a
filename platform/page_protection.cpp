#include "platform/page_protection.h"

#include <sys/mman.h>

#include <cerrno>
#include <cstdint>

#include "platform/os_error.h"

namespace strlenbv {

PageProtection::PageProtection(void* anyByteOfPage)
    : page_(
          reinterpret_cast<void*>(reinterpret_cast<uintptr_t>(anyByteOfPage) & ~(uintptr_t{kPageSize} - 1))) {
  if (mprotect(page_, kPageSize, PROT_NONE) != 0) RaiseOsError(errno);
}

PageProtection::~PageProtection() {
  mprotect(page_, kPageSize, PROT_READ | PROT_WRITE);
}

}  // namespace strlenbv
