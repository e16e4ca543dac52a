// A fast correct routine for the tests that must pass: aligned 8-byte reads never cross into another
// page, so it passes the guard-page tests as well.
#pragma once

#include <cstdint>
#include <cstring>

#include "candidates/strlen_function.h"

namespace strlenbv::testing_support {

inline uint32_t WordLength(const char* s) {
  const char* p = s;
  while (reinterpret_cast<uintptr_t>(p) & 7) {
    if (*p == 0) return static_cast<uint32_t>(p - s);
    ++p;
  }
  constexpr uint64_t kOnes = 0x0101010101010101ull;
  constexpr uint64_t kHighs = 0x8080808080808080ull;
  for (;;) {
    uint64_t word;
    std::memcpy(&word, p, 8);
    const uint64_t zeros = (word - kOnes) & ~word & kHighs;
    if (zeros != 0) return static_cast<uint32_t>(p - s) + static_cast<uint32_t>(__builtin_ctzll(zeros) / 8);
    p += 8;
  }
}

inline uint32_t STRLENBV_CANDIDATE_CC WordStrLen(const char* s) {
  return WordLength(s);
}

}  // namespace strlenbv::testing_support
