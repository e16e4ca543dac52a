#include "platform/code_pages.h"

#include <windows.h>

namespace strlenbv {

// Only a free region that holds the whole copy is taken: VirtualQuery says so before VirtualAlloc is
// asked, which would otherwise round the address down to its granule.
void* MapCodePagesAt(uintptr_t address, size_t length) {
  MEMORY_BASIC_INFORMATION region{};
  if (VirtualQuery(reinterpret_cast<const void*>(address), &region, sizeof region) == 0) return nullptr;
  const auto regionEnd = reinterpret_cast<uintptr_t>(region.BaseAddress) + region.RegionSize;
  if (region.State != MEM_FREE || regionEnd - address < length) return nullptr;
  void* pages =
      VirtualAlloc(reinterpret_cast<void*>(address), length, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
  if (pages == nullptr) return nullptr;
  if (reinterpret_cast<uintptr_t>(pages) != address) {
    VirtualFree(pages, 0, MEM_RELEASE);
    return nullptr;
  }
  return pages;
}

bool MakeCodePagesExecutable(void* pages, size_t length) {
  DWORD old = 0;
  if (!VirtualProtect(pages, length, PAGE_EXECUTE_READ, &old)) return false;
  return FlushInstructionCache(GetCurrentProcess(), pages, length) != 0;
}

void UnmapCodePages(void* pages, size_t length) {
  (void)length;
  VirtualFree(pages, 0, MEM_RELEASE);
}

}  // namespace strlenbv
