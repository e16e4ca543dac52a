/*
 * Asks the dynamic loader what it has mapped, to judge or describe an address of code. One query
 * walks the program headers of the loaded objects; the other two rest on dladdr, which finds the
 * object that holds an address.
 */
#include "platform/code_address.h"

#include <dlfcn.h>
#include <link.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace strlenbv {

bool InExecutableSegment(const void* address) {
  struct Search {
    uintptr_t address;
    bool found;
  } search{reinterpret_cast<uintptr_t>(address), false};
  dl_iterate_phdr(
      [](dl_phdr_info* object, size_t, void* data) {
        auto& s = *static_cast<Search*>(data);
        for (int i = 0; i < object->dlpi_phnum; ++i) {
          const auto& segment = object->dlpi_phdr[i];
          if (segment.p_type != PT_LOAD || (segment.p_flags & PF_X) == 0) continue;
          const uintptr_t start = object->dlpi_addr + segment.p_vaddr;
          // The first test keeps the subtraction from wrapping, and comparing the distance avoids
          // a sum that could overflow. With start 0x1000 and size 0x200, 0x11ff is inside and
          // 0x1200 is not.
          if (s.address >= start && s.address - start < segment.p_memsz) s.found = true;
        }
        // A nonzero result ends the walk over the objects.
        return s.found ? 1 : 0;
      },
      &search);
  return search.found;
}

bool InSameLoadedObject(const void* first, const void* second) {
  Dl_info a{}, b{};
  if (dladdr(first, &a) == 0 || dladdr(second, &b) == 0) return false;
  return a.dli_fbase != nullptr && a.dli_fbase == b.dli_fbase;
}

std::string CodePlace(uintptr_t address) {
  Dl_info object{};
  if (address == 0 || dladdr(reinterpret_cast<const void*>(address), &object) == 0 ||
      object.dli_fbase == nullptr || object.dli_fname == nullptr || object.dli_fname[0] == 0)
    return "";
  const char* slash = std::strrchr(object.dli_fname, '/');
  char offset[32];
  // Counting from the load base keeps the text the same wherever the object is loaded.
  std::snprintf(offset, sizeof offset, "+0x%llx",
                static_cast<unsigned long long>(address - reinterpret_cast<uintptr_t>(object.dli_fbase)));
  return std::string(slash != nullptr ? slash + 1 : object.dli_fname) + offset;
}

}  // namespace strlenbv
