// The replayed draws against real passing runs of the tests that draw, and the tests that must not.
#include <gtest/gtest.h>

#include "candidates/random_state.h"
#include "tests/support/silent_reporter.h"
#include "tests/support/word_strlen.h"
#include "validation/draw_replay.h"
#include "validation/validation_tests.h"

namespace strlenbv {
namespace {

using testing_support::WordStrLen;

using testing_support::SilentReporter;

TEST(SkipDraws, EqualsDrawingOneByOne) {
  // 4498500 is test 5's count, the longest skip of a validation.
  for (uint32_t start : {0u, 1u, 0x9E3779B9u}) {
    for (uint64_t count : {0ull, 1ull, 2ull, 3ull, 1000ull, 65537ull, 4498500ull}) {
      uint32_t state = start;
      for (uint64_t i = 0; i < count; ++i) DrawBelow(state, 1);
      EXPECT_EQ(SkipDraws(start, count), state) << "start " << start << ", " << count << " draws";
    }
  }
}

// Tests 5, 6, 9 and 10 of a correct routine, from two states: after each, the replay must have
// predicted the generator exactly (9 and 10 draw their lengths, so the replay follows the draws).
TEST(DrawReplay, PredictsTheStateAfterEachTestThatDraws) {
  SilentReporter reporter;
  ValidationTests tests(WordStrLen, reporter);
  for (uint32_t start : {0u, 0x12345678u}) {
    RandomState = start;
    uint32_t predicted = start;
    for (int number : {5, 6, 9, 10}) {
      ASSERT_TRUE(tests.RunTest(number)) << "test " << number;
      predicted = StateAfterPassingTest(number, predicted);
      EXPECT_EQ(RandomState, predicted) << "after test " << number << " from " << start;
    }
    EXPECT_EQ(StateAfterPassingValidation(start), RandomState) << "from " << start;
  }
}

// A state that the replay leaves alone must really be left alone: test 11 is left out (it takes
// minutes), and its code draws nothing.
TEST(DrawReplay, TheOtherTestsDrawNothing) {
  SilentReporter reporter;
  ValidationTests tests(WordStrLen, reporter);
  constexpr uint32_t kStart = 0xCAFEF00Du;
  for (int number : {1, 2, 3, 4, 7, 8, 12, 13, 14, 15, 16, 17}) {
    RandomState = kStart;
    ASSERT_TRUE(tests.RunTest(number)) << "test " << number;
    EXPECT_EQ(RandomState, kStart) << "test " << number << " drew";
    EXPECT_EQ(StateAfterPassingTest(number, kStart), kStart) << "test " << number;
  }
}

}  // namespace
}  // namespace strlenbv
