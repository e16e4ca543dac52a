// A fast correct routine for the tests that must pass: aligned 8-byte reads never cross into another
// page, so it passes the guard-page tests as well.
#pragma once

#include <cstdint>
#include <cstring>

#include "candidates/strlen_function.h"

namespace strlenbv::testing_support {

// Its word reads go past the terminator within the aligned word by design: exempt from the sanitizers,
// as the assembly candidates are, and read through a may_alias type rather than a memcpy call.
using AliasingWord = uint64_t __attribute__((may_alias));

__attribute__((no_sanitize("address", "undefined"))) inline uint32_t WordLength(const char* s) {
  const char* p = s;
  while (reinterpret_cast<uintptr_t>(p) & 7) {
    if (*p == 0) return static_cast<uint32_t>(p - s);
    ++p;
  }
  constexpr uint64_t kOnes = 0x0101010101010101ull;
  constexpr uint64_t kHighs = 0x8080808080808080ull;
  for (;;) {
    const uint64_t word = *reinterpret_cast<const AliasingWord*>(p);
    const uint64_t zeros = (word - kOnes) & ~word & kHighs;
    if (zeros != 0) return static_cast<uint32_t>(p - s) + static_cast<uint32_t>(__builtin_ctzll(zeros) / 8);
    p += 8;
  }
}

inline uint32_t STRLENBV_CANDIDATE_CC WordStrLen(const char* s) {
  return WordLength(s);
}

}  // namespace strlenbv::testing_support
