/*
 * Loads a string's aligned blocks without examining their bytes, with one kernel per vector width.
 * SetPlacedLength must have run for the string first, because a kernel takes its end from
 * PlacedLength(), not from the data. The empty asm statements count as uses of the loaded vectors,
 * so the compiler cannot drop the loads.
 */
#include "benchmark/load_limit.h"

#include <immintrin.h>

#include "benchmark/placed_length.h"
#include "candidates/instruction_needs.h"

namespace strlenbv {
namespace {

// Keeps a loaded value alive without an instruction: the load stays, and nothing is computed from it.
#define STRLENBV_KEEP(value) asm volatile("" : : "x"(value))

// The blocks of type V (WIDTH bytes each, LOAD(address)) from the one that holds s to the one that holds
// s + length: four a pass, then the rest one by one.
#define STRLENBV_READ_BLOCKS(V, WIDTH, LOAD)                                                         \
  const uint32_t length = PlacedLength();                                                            \
  const uintptr_t end = ((reinterpret_cast<uintptr_t>(s) + length) & ~uintptr_t{WIDTH - 1}) + WIDTH; \
  uintptr_t p = reinterpret_cast<uintptr_t>(s) & ~uintptr_t{WIDTH - 1};                              \
  for (; end - p >= 4 * WIDTH; p += 4 * WIDTH) {                                                     \
    const V a = LOAD(p), b = LOAD(p + WIDTH), c = LOAD(p + 2 * WIDTH), d = LOAD(p + 3 * WIDTH);      \
    STRLENBV_KEEP(a);                                                                                \
    STRLENBV_KEEP(b);                                                                                \
    STRLENBV_KEEP(c);                                                                                \
    STRLENBV_KEEP(d);                                                                                \
  }                                                                                                  \
  for (; p != end; p += WIDTH) {                                                                     \
    const V a = LOAD(p);                                                                             \
    STRLENBV_KEEP(a);                                                                                \
  }

// These loads fault on an address that is not a multiple of their width, hence the rounding down
// of p.
#define STRLENBV_LOAD128(p) _mm_load_si128(reinterpret_cast<const __m128i*>(p))
#define STRLENBV_LOAD256(p) _mm256_load_si256(reinterpret_cast<const __m256i*>(p))
#define STRLENBV_LOAD512(p) _mm512_load_si512(reinterpret_cast<const void*>(p))

uint32_t STRLENBV_CANDIDATE_CC LoadSse2(const char* s) {
  // With s at 0x1008 and length 24, p starts at 0x1000 and end is 0x1030: 48 bytes, too few for a
  // pass of four, so three single loads.
  STRLENBV_READ_BLOCKS(__m128i, 16, STRLENBV_LOAD128)
  return length;
}

__attribute__((target("avx"))) uint32_t STRLENBV_CANDIDATE_CC LoadAvx(const char* s) {
  STRLENBV_READ_BLOCKS(__m256i, 32, STRLENBV_LOAD256)
  _mm256_zeroupper();
  // The upper register halves are cleared by now; left dirty, they could slow later SSE code.
  return length;
}

__attribute__((target("avx512f"))) uint32_t STRLENBV_CANDIDATE_CC LoadAvx512(const char* s) {
  STRLENBV_READ_BLOCKS(__m512i, 64, STRLENBV_LOAD512)
  _mm256_zeroupper();
  return length;
}

}  // namespace

TStrLenFunction LoadLimitKernel() {
  // Widest first, as a processor with AVX-512F also has AVX.
  if (HasInstructionSet("AVX-512F")) return LoadAvx512;
  if (HasInstructionSet("AVX")) return LoadAvx;
  return LoadSse2;
}

const char* LoadLimitWidth() {
  // Must test the same sets in the same order as LoadLimitKernel, or the text names another width.
  if (HasInstructionSet("AVX-512F")) return "AVX-512 (64 bytes)";
  if (HasInstructionSet("AVX")) return "AVX (32 bytes)";
  return "SSE2 (16 bytes)";
}

}  // namespace strlenbv
