// The HNX unit's members written without assembly. Each body is written once and expanded four
// times, one copy per entry offset (copies placed by STRLENBV_PLACED_PAS).
#include <cstdint>

#include "candidates/placed_pas.h"

namespace {

// A 32-bit word read from the bytes of a string: may alias the characters it is read from.
using AliasedWord = uint32_t __attribute__((may_alias));

constexpr uint32_t kOnes = 0x01010101;
constexpr uint32_t kHighBits = 0x80808080;

}  // namespace

// StrLen_HNX_PAS_1: a pointer that starts at S and advances while the character under it is not
// zero; the loop is entered at its test.
#define HNX_PAS_1_BODY      \
  {                         \
    const char* p = s;      \
    while (*p != 0) {       \
      ++p;                  \
    }                       \
    return uint32_t(p - s); \
  }

// StrLen_HNX_PAS_3: characters 0 to 3 one by one, then aligned words from the one after S's word,
// each tested with (X - ONES) AND NOT X against the high bits. N itself is not masked, so its bits
// are tested one byte at a time from the lowest: the first set one marks the first zero (a borrow can
// set bits of later bytes). Every word read lies after S and within the terminator's aligned word.
#define HNX_PAS_3_BODY                                               \
  {                                                                  \
    if (s[0] == 0) return 0;                                         \
    if (s[1] == 0) return 1;                                         \
    if (s[2] == 0) return 2;                                         \
    if (s[3] == 0) return 3;                                         \
    uintptr_t a = reinterpret_cast<uintptr_t>(s) & ~uintptr_t{3};    \
    uint32_t n;                                                      \
    do {                                                             \
      a += 4;                                                        \
      const uint32_t x = *reinterpret_cast<const AliasedWord*>(a);   \
      n = (x - kOnes) & ~x;                                          \
    } while ((n & kHighBits) == 0);                                  \
    const uint32_t r = uint32_t(a - reinterpret_cast<uintptr_t>(s)); \
    if (n & 0x00000080) return r;                                    \
    if (n & 0x00008000) return r + 1;                                \
    if (n & 0x00800000) return r + 2;                                \
    return r + 3;                                                    \
  }

// clang-format off
STRLENBV_PLACED_PAS(StrLen_HNX_PAS_1_a, 0) HNX_PAS_1_BODY
STRLENBV_PLACED_PAS(StrLen_HNX_PAS_1_b, 4) HNX_PAS_1_BODY
STRLENBV_PLACED_PAS(StrLen_HNX_PAS_1_c, 8) HNX_PAS_1_BODY
STRLENBV_PLACED_PAS(StrLen_HNX_PAS_1_d, 12) HNX_PAS_1_BODY

STRLENBV_PLACED_PAS(StrLen_HNX_PAS_3_a, 12) HNX_PAS_3_BODY
STRLENBV_PLACED_PAS(StrLen_HNX_PAS_3_b, 0) HNX_PAS_3_BODY
STRLENBV_PLACED_PAS(StrLen_HNX_PAS_3_c, 4) HNX_PAS_3_BODY
STRLENBV_PLACED_PAS(StrLen_HNX_PAS_3_d, 8) HNX_PAS_3_BODY
    // clang-format on
