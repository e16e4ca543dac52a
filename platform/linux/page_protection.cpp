#include "platform/page_protection.h"

#include <sys/mman.h>

#include <cerrno>
#include <cstdint>

#include "platform/os_error.h"

namespace strlenbv {

ReadOnlyPages::ReadOnlyPages(void* first, size_t bytes)
    : begin_(PageUp(first)), end_(PageDown(static_cast<char*>(first) + bytes)) {
  if (end_ <= begin_) {
    end_ = begin_;
    return;
  }
  if (mprotect(begin_, static_cast<size_t>(end_ - begin_), PROT_READ) != 0) RaiseOsError(errno);
}

ReadOnlyPages::~ReadOnlyPages() {
  if (end_ > begin_) mprotect(begin_, static_cast<size_t>(end_ - begin_), PROT_READ | PROT_WRITE);
}

PageProtection::PageProtection(void* anyByteOfPage)
    : page_(
          reinterpret_cast<void*>(reinterpret_cast<uintptr_t>(anyByteOfPage) & ~(uintptr_t{kPageSize} - 1))) {
  if (mprotect(page_, kPageSize, PROT_NONE) != 0) RaiseOsError(errno);
}

PageProtection::~PageProtection() {
  mprotect(page_, kPageSize, PROT_READ | PROT_WRITE);
}

}  // namespace strlenbv
