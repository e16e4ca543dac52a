// CPUID: the one operation through which every processor query of the tool passes.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace strlenbv {

// The extended leaves the tool reads in more than one place: the highest extended leaf, and the brand
// string's three.
constexpr uint32_t kExtendedMaxLeaf = 0x80000000;
constexpr uint32_t kBrandFirstLeaf = 0x80000002;
constexpr uint32_t kBrandLastLeaf = 0x80000004;

struct TCpuidRegisters {
  uint32_t eax = 0;
  uint32_t ebx = 0;
  uint32_t ecx = 0;
  uint32_t edx = 0;
};

// CPUID with EAX = leaf and ECX = 0 (sub-leaf 0), or the replacement installed by ScopedCpuid.
TCpuidRegisters QueryCpuid(uint32_t leaf);

// The instruction itself.
TCpuidRegisters ExecuteCpuid(uint32_t leaf);

// True when the processor executes CPUID (the EFLAGS ID-bit test; always true in 64-bit code).
bool CpuidSupported();

// The x87 probe: FNINIT, FNSTSW must give 0, FNSTCW must give the reset control word. The calling
// thread's control word is put back afterwards.
bool FpuPresent();

// The 12-character vendor string of leaf 0: EBX, EDX, ECX, each register's bytes lowest first.
std::string VendorString(const TCpuidRegisters& leaf0);

// The model of a leaf-1 signature as the vendors number it: bits 4-7, with the extended model (bits
// 16-19) as the high digit when the family bits (8-11) are 6 or 15, so that 06_9E is model 0x9E and
// not the 0x0E of a far older design.
uint32_t DisplayModel(uint32_t signature);

using CpuidFunction = std::function<TCpuidRegisters(uint32_t leaf)>;

// While alive, every QueryCpuid of every thread answers from `replacement` (a table of fake
// processors in tests). Install it only while no other thread is starting a query series.
class ScopedCpuid {
 public:
  explicit ScopedCpuid(CpuidFunction replacement);
  ~ScopedCpuid();
  ScopedCpuid(const ScopedCpuid&) = delete;
  ScopedCpuid& operator=(const ScopedCpuid&) = delete;

 private:
  std::shared_ptr<const CpuidFunction> previous_;
};

}  // namespace strlenbv
