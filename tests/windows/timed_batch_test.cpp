// The Windows timed batch: its draws and calls are the generator's, its state goes back once, and a
// candidate that faults or unbalances its stack ends the batch while the harness goes on.
#include "benchmark/timed_batch.h"

#include <gtest/gtest.h>

#include <string>

#include "candidates/random_state.h"
#include "candidates/registry.h"
#include "platform/fault_guard.h"

extern "C" {
uint32_t STRLENBV_CANDIDATE_CC StrLen_WinBroken_PopsTooMuch(const char*);
uint32_t STRLENBV_CANDIDATE_CC StrLen_WinBroken_Ud2(const char*);
uint32_t STRLENBV_CANDIDATE_CC StrLen_WinBroken_ChangesDi(const char*);
}

namespace strlenbv {
namespace {

constexpr uint32_t kBound = 200;
constexpr uint32_t kLength = 250;  // a string of 250 characters: the start at offset o has 250 - o

// One batch of `calls` through StrLen_RTL; the last result tells the last draw.
uint32_t Batch(TStrLenFunction candidate, uint32_t calls, uint32_t& state) {
  static const std::string text(kLength, 'x');
  uint32_t last = 0;
  RunGuarded([&] { last = RunTimedBatch(candidate, text.c_str(), kBound, calls, state); });
  return last;
}

TEST(WindowsTimedBatch, DrawsAsTheGeneratorAndStoresTheStateBack) {
  for (uint32_t calls : {0u, 1u, 7u, 100000u}) {
    SCOPED_TRACE(calls);
    uint32_t state = 12345;
    const uint32_t last = Batch(StrLen_RTL, calls, state);
    uint32_t expected = 12345;
    uint32_t offset = 0;
    for (uint32_t i = 0; i < calls; ++i) offset = DrawBelow(expected, kBound);
    EXPECT_EQ(state, expected);
    EXPECT_EQ(last, calls == 0 ? 0u : kLength - offset);
    EXPECT_FALSE(LastBatchUnbalanced());
  }
}

TEST(WindowsTimedBatch, BrokenCandidatesEndTheBatchAndTheHarnessGoesOn) {
  for (int round = 0; round < 2; ++round) {
    uint32_t state = 0;
    Batch(StrLen_WinBroken_PopsTooMuch, 50, state);
    EXPECT_TRUE(LastBatchUnbalanced());

    state = 0;
    EXPECT_THROW(Batch(StrLen_WinBroken_Ud2, 50, state), CandidateFault);

#ifdef _WIN64
    // Changes RDI, which the Microsoft convention preserves and the batch does not use: the harness
    // gets its own back. (On i686 EDI is the batch's count: such a candidate never ends its batch.)
    state = 0;
    Batch(StrLen_WinBroken_ChangesDi, 50, state);
#endif

    state = 1;
    uint32_t expected = 1;
    uint32_t offset = 0;
    for (int i = 0; i < 9; ++i) offset = DrawBelow(expected, kBound);
    EXPECT_EQ(Batch(StrLen_RTL, 9, state), kLength - offset);
    EXPECT_EQ(state, expected);
    EXPECT_FALSE(LastBatchUnbalanced());
  }
}

}  // namespace
}  // namespace strlenbv
