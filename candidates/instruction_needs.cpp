#include "candidates/instruction_needs.h"

#include <cpuid.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <stdexcept>

namespace strlenbv {
namespace {

enum class Register { kEcx1, kEdx1, kEbx7 };
enum class State { kXmm, kYmm, kZmm };

struct InstructionSet {
  std::string_view name;
  Register where;
  uint32_t bit;
  State state;
};

// Leaf 1 and leaf 7 (sub-leaf 0) bits.
constexpr std::array<InstructionSet, 13> kSets{{
    {"SSE2", Register::kEdx1, 1u << 26, State::kXmm},
    {"SSE3", Register::kEcx1, 1u << 0, State::kXmm},
    {"SSSE3", Register::kEcx1, 1u << 9, State::kXmm},
    {"SSE4.1", Register::kEcx1, 1u << 19, State::kXmm},
    {"SSE4.2", Register::kEcx1, 1u << 20, State::kXmm},
    {"POPCNT", Register::kEcx1, 1u << 23, State::kXmm},
    {"AVX", Register::kEcx1, 1u << 28, State::kYmm},
    {"BMI1", Register::kEbx7, 1u << 3, State::kXmm},
    {"AVX2", Register::kEbx7, 1u << 5, State::kYmm},
    {"BMI2", Register::kEbx7, 1u << 8, State::kXmm},
    {"AVX-512F", Register::kEbx7, 1u << 16, State::kZmm},
    {"AVX-512BW", Register::kEbx7, 1u << 30, State::kZmm},
    {"AVX-512VL", Register::kEbx7, 1u << 31, State::kZmm},
}};

const InstructionSet* Find(std::string_view name) {
  for (const InstructionSet& set : kSets)
    if (set.name == name) return &set;
  return nullptr;
}

// The register state the system saves and restores (XCR0), when it lets programs read it.
uint64_t EnabledState() {
  unsigned a = 0, b = 0, c = 0, d = 0;
  if (!__get_cpuid(1, &a, &b, &c, &d) || (c & bit_OSXSAVE) == 0) return 0x3;  // x87 and SSE
  uint32_t lo = 0, hi = 0;
  asm volatile("xgetbv" : "=a"(lo), "=d"(hi) : "c"(0));
  return (static_cast<uint64_t>(hi) << 32) | lo;
}

bool StateEnabled(State state) {
  const uint64_t xcr0 = EnabledState();
  switch (state) {
    case State::kXmm:
      return true;
    case State::kYmm:
      return (xcr0 & 0x6) == 0x6;
    case State::kZmm:
      return (xcr0 & 0xE6) == 0xE6;  // XMM, YMM, the mask registers and both ZMM halves
  }
  return false;
}

}  // namespace

bool KnownInstructionSet(std::string_view name) {
  return Find(name) != nullptr;
}

bool HasInstructionSet(std::string_view name) {
  const InstructionSet* set = Find(name);
  if (set == nullptr) return false;
  unsigned a = 0, b = 0, c = 0, d = 0;
  uint32_t value = 0;
  if (set->where == Register::kEcx1 || set->where == Register::kEdx1) {
    if (!__get_cpuid(1, &a, &b, &c, &d)) return false;
    value = set->where == Register::kEcx1 ? c : d;
  } else {
    if (__get_cpuid_max(0, nullptr) < 7) return false;
    __cpuid_count(7, 0, a, b, c, d);
    value = b;
  }
  return (value & set->bit) != 0 && StateEnabled(set->state);
}

std::string MissingInstructionSets(std::string_view needs) {
  std::string missing;
  size_t at = 0;
  while (at < needs.size()) {
    if (needs[at] == ' ') {
      ++at;
      continue;
    }
    const size_t end = std::min(needs.find(' ', at), needs.size());
    const std::string_view name = needs.substr(at, end - at);
    if (!KnownInstructionSet(name))
      throw std::invalid_argument("unknown instruction set '" + std::string(name) + "'");
    if (!HasInstructionSet(name)) missing += (missing.empty() ? "" : " ") + std::string(name);
    at = end;
  }
  return missing;
}

}  // namespace strlenbv
