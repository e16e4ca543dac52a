#include "platform/code_pages.h"

#include <sys/mman.h>

namespace strlenbv {

void* MapCodePagesAt(uintptr_t address, size_t length) {
  // Without MAP_FIXED_NOREPLACE the address is a hint only, and a kernel that ignores the flag treats
  // it so: the result is checked either way.
  void* pages = mmap(reinterpret_cast<void*>(address), length, PROT_READ | PROT_WRITE,
                     MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE, -1, 0);
  if (pages == MAP_FAILED) return nullptr;
  if (reinterpret_cast<uintptr_t>(pages) != address) {
    munmap(pages, length);
    return nullptr;
  }
  return pages;
}

bool MakeCodePagesExecutable(void* pages, size_t length) {
  return mprotect(pages, length, PROT_READ | PROT_EXEC) == 0;
}

void UnmapCodePages(void* pages, size_t length) {
  munmap(pages, length);
}

}  // namespace strlenbv
