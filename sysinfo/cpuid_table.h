// A fake processor: a table of leaf to registers that QueryCpuid answers from while installed.
//
//   CpuidTable cpu;
//   cpu.SetVendor(1, "GenuineIntel");
//   cpu.Set(1, {Signature(0, 6, 13, 0), 0, 0, kSse2});
//   ScopedCpuid fake(cpu);
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "sysinfo/cpuid_query.h"

namespace strlenbv {

class CpuidTable {
 public:
  // A leaf that is not in the table answers with four zeros.
  TCpuidRegisters operator()(uint32_t leaf) const;

  CpuidTable& Set(uint32_t leaf, TCpuidRegisters registers);
  // Leaf 0: the maximum standard leaf and the 12-character vendor string.
  CpuidTable& SetVendor(uint32_t maxLeaf, const std::string& vendor);
  // Leaves 0x80000002 to 0x80000004 from up to 48 bytes (the rest zero), and leaf 0x80000000
  // raised to at least 0x80000004.
  CpuidTable& SetBrand(const std::string& brand);

  operator CpuidFunction() const {
    return [table = *this](uint32_t leaf) { return table(leaf); };
  }

 private:
  std::map<uint32_t, TCpuidRegisters> leaves_;
};

// EAX of leaf 1 from its fields.
constexpr uint32_t Signature(uint32_t type, uint32_t family, uint32_t model, uint32_t stepping,
                             uint32_t extendedFamily = 0, uint32_t extendedModel = 0) {
  return extendedFamily << 20 | extendedModel << 16 | type << 12 | family << 8 | model << 4 | stepping;
}

}  // namespace strlenbv
