#include "sysinfo/cpuid_query.h"

#include <cpuid.h>

#include <mutex>

#include "platform/x87.h"

namespace strlenbv {
namespace {

// The installed replacement. A probe thread that outlives a test holds its own reference, so the
// function it runs stays alive until it has answered.
struct Replacement {
  std::mutex mutex;
  std::shared_ptr<const CpuidFunction> function;
};

Replacement& CurrentReplacement() {
  static Replacement replacement;
  return replacement;
}

std::shared_ptr<const CpuidFunction> Swap(std::shared_ptr<const CpuidFunction> function) {
  Replacement& current = CurrentReplacement();
  std::lock_guard lock(current.mutex);
  current.function.swap(function);
  return function;
}

std::shared_ptr<const CpuidFunction> Installed() {
  Replacement& current = CurrentReplacement();
  std::lock_guard lock(current.mutex);
  return current.function;
}

constexpr uint16_t kFpuStatusPreset = 0x5A5A;
constexpr uint16_t kControlWordMask = 0x103F;
constexpr uint16_t kResetControlBits = 0x003F;

}  // namespace

TCpuidRegisters ExecuteCpuid(uint32_t leaf) {
  TCpuidRegisters r;
  __cpuid_count(leaf, 0, r.eax, r.ebx, r.ecx, r.edx);
  return r;
}

TCpuidRegisters QueryCpuid(uint32_t leaf) {
  if (const auto replacement = Installed()) return (*replacement)(leaf);
  return ExecuteCpuid(leaf);
}

bool CpuidSupported() {
#ifdef __x86_64__
  return true;
#else
  constexpr uint32_t kEflagsId = 0x200000;
  uint32_t before;
  uint32_t after;
  // Flip the ID flag and read it back; a processor without CPUID keeps it fixed. The flag is not
  // restored.
  asm volatile(
      "pushfl\n\t"
      "popl %0\n\t"
      "movl %0, %1\n\t"
      "xorl %2, %1\n\t"
      "pushl %1\n\t"
      "popfl\n\t"
      "pushfl\n\t"
      "popl %1"
      : "=&r"(before), "=&r"(after)
      : "i"(kEflagsId)
      : "cc");
  return before != after;
#endif
}

bool FpuPresent() {
  const uint16_t saved = ReadX87ControlWord();
  uint16_t status = kFpuStatusPreset;
  asm volatile("fninit\n\tfnstsw %0"
               : "+m"(status)
               :
               : "st", "st(1)", "st(2)", "st(3)", "st(4)", "st(5)", "st(6)", "st(7)");
  if (status != 0) return false;
  uint16_t control = 0;
  asm volatile("fnstcw %0" : "=m"(control));
  LoadX87ControlWord(saved);
  return (control & kControlWordMask) == kResetControlBits;
}

std::string VendorString(const TCpuidRegisters& leaf0) {
  std::string vendor;
  for (uint32_t reg : {leaf0.ebx, leaf0.edx, leaf0.ecx}) {
    for (int i = 0; i < 4; ++i) vendor += static_cast<char>((reg >> (8 * i)) & 0xFF);
  }
  return vendor;
}

uint32_t DisplayModel(uint32_t signature) {
  const uint32_t family = signature >> 8 & 0xF;
  const uint32_t model = signature >> 4 & 0xF;
  return family == 6 || family == 15 ? model + (signature >> 16 & 0xF) * 16 : model;
}

ScopedCpuid::ScopedCpuid(CpuidFunction replacement)
    : previous_(Swap(std::make_shared<const CpuidFunction>(std::move(replacement)))) {}

ScopedCpuid::~ScopedCpuid() {
  Swap(std::move(previous_));
}

}  // namespace strlenbv
