// The generator state after the tests of a passing candidate, computed without running them.
//
// Tests 5, 6, 9 and 10 draw from RandomBelow; the other tests do not. A candidate that passes them
// makes them draw a fixed pattern: the fills of tests 5 and 6, and in tests 9 and 10 one length per
// trial followed by that length's fill. Replaying the pattern gives the state the next candidate of
// a sequential run starts from, so parallel workers can each start where the sequential run would.
#pragma once

#include <cstdint>
#include <span>

namespace strlenbv {

// The state after `count` draws from `state` (the draws' results do not matter, only their number).
uint32_t SkipDraws(uint32_t state, uint64_t count);

// The state after test `number` (1 to 17) passed, started from `state`.
uint32_t StateAfterPassingTest(int number, uint32_t state);

// The state after the tests `numbers`, in that order, all passed.
uint32_t StateAfterPassingTests(std::span<const int> numbers, uint32_t state);

// The state after all seventeen tests passed.
uint32_t StateAfterPassingValidation(uint32_t state);

}  // namespace strlenbv
