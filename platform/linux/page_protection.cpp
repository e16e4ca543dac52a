#include "platform/page_protection.h"

#include <sys/mman.h>

#include <cerrno>

namespace strlenbv {

int SetPageAccess(void* begin, size_t bytes, PageAccess access) {
  int protection = PROT_READ | PROT_WRITE;
  if (access == PageAccess::kNone) protection = PROT_NONE;
  if (access == PageAccess::kRead) protection = PROT_READ;
  return mprotect(begin, bytes, protection) == 0 ? 0 : errno;
}

}  // namespace strlenbv
