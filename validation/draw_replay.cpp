#include "validation/draw_replay.h"

#include <array>

#include "candidates/random_state.h"
#include "validation/test_sizes.h"

namespace strlenbv {
namespace {

using namespace test_sizes;

// A buffer of `length` bytes gets one draw for each byte before its last.
constexpr uint64_t FillDraws(uint64_t length) {
  return length - 1;
}

constexpr uint64_t Test5Draws() {
  uint64_t draws = 0;
  for (uint64_t length = 1; length <= kTest5MaxLength; ++length) draws += FillDraws(length);
  return draws;
}

constexpr uint64_t Test6Draws() {
  uint64_t draws = 0;
  for (uint64_t length = kTest6FirstLength; length < kTest6Bound; length += kTest6Step)
    draws += FillDraws(length);
  return draws;
}

// Trials that draw their length as `minimum + RandomBelow(bound - minimum)` and then fill it.
uint32_t LengthTrials(uint32_t state, int trials, uint32_t minimum, uint32_t bound) {
  for (int trial = 0; trial < trials; ++trial) {
    const uint64_t length = minimum + DrawBelow(state, bound - minimum);
    state = SkipDraws(state, FillDraws(length));
  }
  return state;
}

}  // namespace

// k steps of x -> a x + c compose to x -> A x + C; square the step and keep the bits of k (mod 2^32).
uint32_t SkipDraws(uint32_t state, uint64_t count) {
  uint32_t multiplier = 1, increment = 0;
  uint32_t stepMultiplier = kRandomMultiplier, stepIncrement = 1;
  for (; count > 0; count >>= 1) {
    if (count & 1) {
      multiplier *= stepMultiplier;
      increment = increment * stepMultiplier + stepIncrement;
    }
    stepIncrement = (stepMultiplier + 1) * stepIncrement;
    stepMultiplier *= stepMultiplier;
  }
  return multiplier * state + increment;
}

uint32_t StateAfterPassingTest(int number, uint32_t state) {
  switch (number) {
    case 5:
      return SkipDraws(state, Test5Draws());
    case 6:
      return SkipDraws(state, Test6Draws());
    case 9:
      return LengthTrials(state, kTest9Trials, kTest9MinLength, kTest9Bound);
    case 10:
      return LengthTrials(state, kTest10Trials, kTest10MinLength, kTest10Bound);
    default:
      return state;
  }
}

uint32_t StateAfterPassingTests(std::span<const int> numbers, uint32_t state) {
  for (int number : numbers) state = StateAfterPassingTest(number, state);
  return state;
}

uint32_t StateAfterPassingValidation(uint32_t state) {
  static constexpr std::array<int, 4> kDrawingTests = {5, 6, 9, 10};
  return StateAfterPassingTests(kDrawingTests, state);
}

}  // namespace strlenbv
