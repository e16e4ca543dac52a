// Loaded routines are timed from a copy of the batch next to them, on the footing of a built-in
// candidate: the copy lies within reach of the routine, at the page offset of the program's batch, is
// made once, and times exactly what the program's batch times.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "app/user_candidates.h"
#include "benchmark/batch_placement.h"
#include "benchmark/sub_benchmark.h"
#include "candidates/call_convention.h"
#include "candidates/random_state.h"
#include "tests/benchmark/fake_counter.h"

namespace strlenbv {
namespace {

const std::string kRoutines = STRLENBV_USERCAND_ROUTINES;
// A routine that takes the length, and one that returns at once, in that library.
#ifndef STRLENBV_LENGTH_ROUTINE
#define STRLENBV_LENGTH_ROUTINE "usercand_strlen"
#define STRLENBV_QUICK_ROUTINE "usercand_quick"
#endif

uintptr_t Address(const void* p) {
  return reinterpret_cast<uintptr_t>(p);
}

BatchPlacement PlacementOf(TStrLenFunction routine) {
  return TimedBatchFor(routine, ConventionOf(routine));
}

struct Timed {
  uint32_t last, state;
};

Timed TimeOnShortWorkload(TStrLenFunction routine) {
  testing_support::FakeCounter counter({1000});
  std::array<int64_t, 3> times{};
  Workload workload = Workload2();
  workload.calls = 5000;
  uint32_t state = 0;
  const uint32_t last = RunSubBenchmark(routine, workload, counter, 1'000'000, times, state).lastResult;
  return {last, state};
}

class BatchPlacementOfLoadedRoutines : public testing::Test {
 protected:
  BatchPlacementOfLoadedRoutines() : candidates_({{0, "StrLen_RTL", StrLen_RTL}}) {
    // The tests' own library, loaded without the trial in a child process (which has tests of its own;
    // on Windows the child is the program started anew, which a test program is not made to serve).
    candidates_.Load({kRoutines + ":" STRLENBV_LENGTH_ROUTINE, kRoutines + ":" STRLENBV_QUICK_ROUTINE},
                     LoadTrial::kNone);
  }
  TStrLenFunction Loaded(int row) const { return candidates_.Rows()[row].entry; }

  UserCandidates candidates_;
};

TEST_F(BatchPlacementOfLoadedRoutines, ACopyNearTheRoutineAtTheProgramBatchsPageOffsetMadeOnce) {
  const BatchPlacement own = PlacementOf(StrLen_RTL);
  EXPECT_FALSE(own.copied);
  for (int row : {1, 2}) {
    const TStrLenFunction routine = Loaded(row);
    const BatchPlacement placed = PlacementOf(routine);
    ASSERT_TRUE(placed.copied) << row;
    const uintptr_t batch = Address(reinterpret_cast<const void*>(placed.batch));
    const uintptr_t entry = Address(reinterpret_cast<const void*>(routine));
    EXPECT_LT(batch > entry ? batch - entry : entry - batch, uint64_t{1} << 31) << row;
    // On i386 a loaded routine's batch is the C-convention variant, placed like the program's own.
    const uintptr_t program =
        Address(reinterpret_cast<const void*>(TimedBatchFor(StrLen_RTL, ConventionOf(routine)).batch));
    EXPECT_EQ(batch % 4096, program % 4096) << row;
    EXPECT_EQ(PlacementOf(routine).batch, placed.batch) << row;
  }
}

TEST_F(BatchPlacementOfLoadedRoutines, TheCopyTimesWhatTheProgramsBatchTimes) {
  const Timed reference = TimeOnShortWorkload(StrLen_RTL);
  const Timed loaded = TimeOnShortWorkload(Loaded(1));
  EXPECT_EQ(loaded.last, reference.last);
  EXPECT_EQ(loaded.state, reference.state);
  EXPECT_EQ(loaded.state, AdvanceRandomState(0, 3 * 5000));
  EXPECT_GE(loaded.last, 26u);
}

// A sweep's fixed batch gets a copy of its own beside the routine, placed as the drawn one's is.
TEST_F(BatchPlacementOfLoadedRoutines, TheFixedBatchIsCopiedBesideTheRoutineToo) {
  const TStrLenFunction routine = Loaded(1);
  const BatchPlacement fixed = TimedBatchFor(routine, ConventionOf(routine), BatchKind::kFixed);
  ASSERT_TRUE(fixed.copied);
  EXPECT_NE(fixed.batch, PlacementOf(routine).batch);
  const uintptr_t program = Address(reinterpret_cast<const void*>(
      TimedBatchFor(StrLen_RTL, ConventionOf(routine), BatchKind::kFixed).batch));
  EXPECT_EQ(Address(reinterpret_cast<const void*>(fixed.batch)) % 4096, program % 4096);
  testing_support::FakeCounter counter;
  std::array<int64_t, 3> times{};
  const std::string text(77, 'x');
  EXPECT_EQ(RunFixedStringBatches(routine, text.c_str(), 500, counter, 1'000'000, times), 77u);
}

}  // namespace
}  // namespace strlenbv
