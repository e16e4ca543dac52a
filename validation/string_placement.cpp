#include "validation/string_placement.h"

#include <cstdint>
#include <cstring>

#include "platform/fault_guard.h"
#include "platform/page_protection.h"

namespace strlenbv {

std::string StringPlacement(const char* s) {
  const std::string offset = " at page offset " + std::to_string(reinterpret_cast<uintptr_t>(s) % kPageSize);
  size_t length = 0;
  try {
    RunGuarded([&] { length = std::strlen(s); });
  } catch (const CandidateFault&) {
    return "length unknown" + offset;
  }
  return "length " + std::to_string(length) + offset;
}

}  // namespace strlenbv
