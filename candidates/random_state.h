// The tool's pseudo-random generator: a 32-bit state, 0 at start and never seeded from the clock.
//
// RandomBelow(n) for n >= 1: the state becomes state * 134775813 + 1 (mod 2^32), and the result is
// the upper 32 bits of the 64-bit product of the new state and n, so 0 to n - 1. Validation and the
// sub-benchmarks draw from it; only the first sub-benchmark resets it.
//
// The state is per thread: the one worker that runs the tool's commands sees one program-wide
// sequence, and each worker of a parallel validation has its own.
#pragma once

#include <cstdint>

#include "candidates/random_multiplier.h"

namespace strlenbv {

constexpr uint32_t kRandomMultiplier = STRLENBV_RANDOM_MULTIPLIER;
// The assembly timed loop multiplies by the header's value; it must stay the workload's multiplier.
static_assert(kRandomMultiplier == 134775813u, "the generator's multiplier is 134775813 (0x08088405)");

extern thread_local uint32_t RandomState;

// One step of the generator on a state held by the caller (in a register for a timed batch).
inline uint32_t DrawBelow(uint32_t& state, uint32_t n) {
  state = state * kRandomMultiplier + 1;
  return static_cast<uint32_t>((static_cast<uint64_t>(state) * n) >> 32);
}

// The state after `draws` steps from `state`, in closed form: the step is x -> a x + 1, and n steps
// are x -> a^n x + (a^(n-1) + ... + a + 1), composed by squaring.
constexpr uint32_t AdvanceRandomState(uint32_t state, uint64_t draws) {
  uint32_t multiplier = kRandomMultiplier, increment = 1;  // one step, squared as `draws` is read
  uint32_t totalMultiplier = 1, totalIncrement = 0;        // the steps taken so far
  for (; draws != 0; draws >>= 1) {
    if (draws & 1) {
      totalMultiplier *= multiplier;
      totalIncrement = totalIncrement * multiplier + increment;
    }
    increment = increment * multiplier + increment;
    multiplier *= multiplier;
  }
  return totalMultiplier * state + totalIncrement;
}

inline uint32_t RandomBelow(uint32_t n) {
  return DrawBelow(RandomState, n);
}

}  // namespace strlenbv
