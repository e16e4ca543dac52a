// The timed sub-benchmark: the workload buffers, the batch, the minimum, the score and the errors.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <stdexcept>
#include <string>

#include "benchmark/bench_strings.h"
#include "benchmark/score.h"
#include "benchmark/sub_benchmark.h"
#include "candidates/random_state.h"
#include "candidates/registry.h"
#include "platform/fault_guard.h"
#include "tests/benchmark/fake_counter.h"
#include "tests/fixtures/broken_candidates.h"
#include "tests/support/silent_reporter.h"
#include "validation/validation_tests.h"

namespace strlenbv {
namespace {

using testing_support::FakeCounter;

uint32_t STRLENBV_CANDIDATE_CC ReturnAtOnce(const char*) {
  return 0;
}

// Records every string it is passed, returning its true length.
std::vector<const char*> g_seen;
uint32_t STRLENBV_CANDIDATE_CC RecordingStrLen(const char* s) {
  g_seen.push_back(s);
  return static_cast<uint32_t>(std::strlen(s));
}

Workload Small(uint32_t calls = 3) {
  return {BenchString1, 24, calls, SubBench1Scale};
}

TEST(BenchStrings, FilledAndPinnedToTheirPageOffsetsSoTheTerminatorsSitAtOffsets0And13) {
  const struct {
    const char* string;
    size_t size;
    size_t pageOffset;
    uintptr_t terminator;  // offset within its 16-byte block
  } cases[] = {{BenchString1, BenchString1Size, 0x008, 0}, {BenchString2, BenchString2Size, 0x104, 13}};
  for (const auto& c : cases) {
    EXPECT_EQ(PageOffset(c.string), c.pageOffset);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(c.string + c.size - 1) % 16, c.terminator);
    EXPECT_EQ(std::strlen(c.string), c.size - 1);
    EXPECT_EQ(std::string(c.string, c.size - 1), std::string(c.size - 1, 'A'));
  }
  // One page holds both, so the bytes behind each terminator are readable to the page's end.
  EXPECT_EQ(BenchString2 - BenchString1, 0x104 - 0x008);
  EXPECT_EQ(Workload1().bound, 24u);
  EXPECT_EQ(Workload2().bound, 224u);
}

TEST(Score, FastestRepetitionIsTheFirstStrictMinimum) {
  const struct {
    std::vector<int64_t> ticks;
    int64_t fastest;
  } cases[] = {{{7}, 7}, {{3, 5, 9}, 3}, {{9, 5, 5, 7}, 5}, {{4, 4, 4}, 4}, {{0, 2}, 0}, {{8, 1}, 1}};
  for (const auto& c : cases) EXPECT_EQ(FastestRepetition(c.ticks), c.fastest);
}

TEST(SubBenchmark, ScoresTheFastestRepetitionWithTiesToEven) {
  // 557 ticks at 5560 per second are 278.5 points and 559 are 279.5; both round to the even neighbour.
  const struct {
    std::vector<int64_t> ticks;
    int64_t frequency;
    double scale, score;
  } cases[] = {
      {{557}, 5560, SubBench1Scale, 278},
      {{559}, 5560, SubBench1Scale, 280},
      {{557}, 6360, SubBench2Scale, 278},
      {{559}, 6360, SubBench2Scale, 280},
      {{559, 557, 600}, 5560, SubBench1Scale, 278},  // the first repetition counts like the others
      {{557, 700, 700}, 5560, SubBench1Scale, 278},
      {{0, 5, 5}, 5560, SubBench1Scale, 0},  // a difference of 0 is accepted
      {{1'000'000'000}, 1'000'000'000, SubBench1Scale, 2780},
  };
  for (const auto& c : cases) {
    FakeCounter counter(c.ticks, c.frequency);
    std::array<int64_t, RepeatCount> times{};
    uint32_t state = 0;
    Workload workload = Small();
    workload.scale = c.scale;
    const SubBenchmarkResult result =
        RunSubBenchmark(ReturnAtOnce, workload, counter, c.frequency, times, state);
    EXPECT_EQ(result.score, c.score) << c.ticks[0] << " ticks at " << c.frequency;
    EXPECT_EQ(counter.reads, 2 * RepeatCount) << "one counter read before and one after each batch";
    for (size_t r = 0; r < times.size(); ++r) {
      EXPECT_EQ(times[r], c.ticks[r < c.ticks.size() ? r : c.ticks.size() - 1]) << "repetition " << r + 1;
    }
  }
}

// The offsets a generator starting at `state` gives for `count` draws below `bound`.
std::vector<const char*> ExpectedStarts(const char* base, uint32_t bound, uint32_t state, size_t count) {
  std::vector<const char*> starts;
  for (size_t i = 0; i < count; ++i) starts.push_back(base + DrawBelow(state, bound));
  return starts;
}

TEST(SubBenchmark, CallsTheCandidateOnTheDrawnStartsAndKeepsTheLastResult) {
  FakeCounter counter;
  std::array<int64_t, RepeatCount> times{};
  uint32_t state = 12345;
  g_seen.clear();
  const Workload workload{BenchString2, 224, 5, SubBench2Scale};
  const SubBenchmarkResult result =
      RunSubBenchmark(RecordingStrLen, workload, counter, 1'000'000, times, state);
  const std::vector<const char*> expected = ExpectedStarts(BenchString2, 224, 12345, 5 * RepeatCount);
  EXPECT_EQ(g_seen, expected);
  EXPECT_EQ(result.lastResult, std::strlen(expected.back()));
  uint32_t after = 12345;
  for (size_t i = 0; i < expected.size(); ++i) DrawBelow(after, 224);
  EXPECT_EQ(state, after) << "the generator state is stored back after each batch";
}

TEST(SubBenchmark, NoCallsLeaveTheResult0) {
  FakeCounter counter;
  std::array<int64_t, RepeatCount> times{};
  uint32_t state = 7;
  EXPECT_EQ(RunSubBenchmark(RecordingStrLen, Small(0), counter, 1000, times, state).lastResult, 0u);
  EXPECT_EQ(state, 7u);
}

TEST(SubBenchmark, CounterErrorsStopTheRepetitions) {
  const struct {
    const char* what;
    std::vector<int64_t> ticks;
    int failAtRead;
    int completed;  // repetitions stored before the error
  } cases[] = {
      {"QueryPerformanceCounter failed", {10}, 0, 0},
      {"QueryPerformanceCounter failed", {10}, 9, 4},  // the end read of repetition 5
      {"QueryPerformanceCounter failed", {10}, 10, 5},
      {"Tick counter wrapped around", {10, 10, -1}, -1, 2},
  };
  for (const auto& c : cases) {
    FakeCounter counter(c.ticks);
    counter.failAtRead = c.failAtRead;
    std::array<int64_t, RepeatCount> times{};
    times.fill(-7);
    uint32_t state = 0;
    try {
      RunSubBenchmark(ReturnAtOnce, Small(), counter, 1000, times, state);
      ADD_FAILURE() << "no error, expected " << c.what;
    } catch (const std::runtime_error& error) {
      EXPECT_STREQ(error.what(), c.what);
    }
    for (int r = 0; r < RepeatCount; ++r) EXPECT_EQ(times[r], r < c.completed ? 10 : -7) << r;
  }
}

TEST(RandomState, AdvanceIsTheStepTakenThatManyTimes) {
  for (const uint32_t start : {0u, 1u, 0xDEADBEEFu}) {
    uint32_t stepped = start;
    for (uint64_t n = 0; n <= 1000; ++n) {
      ASSERT_EQ(AdvanceRandomState(start, n), stepped) << n << " draws from " << start;
      DrawBelow(stepped, 24);
    }
  }
  // Counts past the loop above: n draws then m draws are n + m draws.
  const uint64_t counts[] = {uint64_t{RepeatCount} * SubBench1Calls, 110'000'000, (uint64_t{1} << 32) + 5,
                             999};
  for (uint64_t n : counts) {
    for (uint64_t m : counts) {
      EXPECT_EQ(AdvanceRandomState(AdvanceRandomState(12345, n), m), AdvanceRandomState(12345, n + m))
          << n << "+" << m;
    }
  }
}

// A candidate that breaks the contract gets an error, never a score, and a correct candidate measured
// right afterwards sees the strings it sees alone: the harness's registers and stack survived.
TEST(SubBenchmark, ContractBreakersEndItWithAnErrorAndTheHarnessGoesOn) {
#ifdef __x86_64__
#define SP_NAME "RSP"
#define STATE_NAME "RBX"
#define COUNT_NAME "R15"
#else
#define SP_NAME "ESP"
#define STATE_NAME "EBX"
#define COUNT_NAME "EDI"
#endif
  constexpr const char* kFault = "(fault)";
  const struct {
    const char* name;
    TStrLenFunction candidate;
    const char* error;
  } cases[] = {
      {"Ud2", StrLen_Broken_Ud2, kFault},
      {"ZeroesStackPointer", StrLen_Broken_ZeroesStackPointer, kFault},
      {"RecursesForever", StrLen_Broken_RecursesForever, kFault},
      {"PopsTooMuch", StrLen_Broken_PopsTooMuch, "returned with an unbalanced stack (" SP_NAME ")"},
      {"ReturnsStackMoved", StrLen_Broken_ReturnsStackMoved,
       "returned with an unbalanced stack (" SP_NAME ")"},
      // Overwrites the batch's generator state (EBX) or its count (R15, EDI) now and then; one call
      // on the workload's first string names the register as the validation tests name it.
      {"ClobbersCalleeSaved", StrLen_Broken_ClobbersCalleeSaved,
       "changed a register it must preserve (" STATE_NAME ")"},
      {"ZeroesCountIfFourEqual", StrLen_Broken_ZeroesCountIfFourEqual,
       "changed a register it must preserve (" COUNT_NAME ")"},
      {"SetsDirectionFlag", StrLen_Broken_SetsDirectionFlag,
       "left the direction or alignment-check flag set (DF)"},
      {"LeavesAlignmentCheck", StrLen_Broken_LeavesAlignmentCheck,
       "left the direction or alignment-check flag set (AC)"},
  };
#undef SP_NAME
#undef STATE_NAME
#undef COUNT_NAME
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeCounter counter;
    std::array<int64_t, RepeatCount> times{};
    uint32_t state = 0;
    std::string error = "(scored)";
    try {
      RunSubBenchmark(c.candidate, Small(100), counter, 1000, times, state);
    } catch (const CandidateFault&) {
      error = kFault;
    } catch (const std::runtime_error& e) {
      error = e.what();
    }
    EXPECT_EQ(error, c.error);
    g_seen.clear();
    state = 0;
    EXPECT_EQ(RunSubBenchmark(RecordingStrLen, Small(), counter, 1000, times, state).lastResult,
              std::strlen(ExpectedStarts(BenchString1, 24, 0, 3 * RepeatCount).back()));
    EXPECT_EQ(g_seen, ExpectedStarts(BenchString1, 24, 0, 3 * RepeatCount));
  }
}

// A candidate that leaves the floating-point unit, MXCSR or AC changed changes neither the reference's
// verdict nor its score: 559 ticks at 5560 per second are 279.5 points, 280 only under rounding to
// nearest, and the inexact division raises SIGFPE under unmasked exceptions.
TEST(SubBenchmark, WhatALeaverLeavesReachesNeitherTheNextVerdictNorTheNextScore) {
  const auto referenceScore = [] {
    FakeCounter counter({559}, 5560);
    std::array<int64_t, RepeatCount> times{};
    uint32_t state = 0;
    return RunSubBenchmark(StrLen_RTL, Small(), counter, 5560, times, state).score;
  };
  const double alone = referenceScore();
  ASSERT_EQ(alone, 280);
  const struct {
    const char* name;
    TStrLenFunction leaver;
  } cases[] = {
      {"ChangesMxcsr", StrLen_Broken_ChangesMxcsr},
      {"RoundsTowardZero", StrLen_Broken_RoundsTowardZero},
      {"ChangesX87ControlWord", StrLen_Broken_ChangesX87ControlWord},
      {"MmxNoEmms", StrLen_Broken_MmxNoEmms},
      {"LeavesAlignmentCheck", StrLen_Broken_LeavesAlignmentCheck},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeCounter counter({559}, 5560);
    std::array<int64_t, RepeatCount> times{};
    uint32_t state = 0;
    try {
      RunSubBenchmark(c.leaver, Small(), counter, 5560, times, state);
    } catch (const std::runtime_error&) {
      // A flag left set fails the leaver itself; the point is what follows.
    }
    testing_support::SilentReporter reporter;
    EXPECT_TRUE(ValidationTests(StrLen_RTL, reporter).Validate7());
    EXPECT_EQ(referenceScore(), alone);
  }
}

// A fault on the 1000th call leaves the generator where the 1000 draws before it took it: batches of
// 300 calls fault in the fourth, at its 100th call.
TEST(SubBenchmark, AFaultLeavesTheStateOfTheDrawsMadeBeforeIt) {
  FakeCounter counter;
  std::array<int64_t, RepeatCount> times{};
  for (const uint32_t start : {0u, 77u}) {
    StrLenBV_FixtureCalls = 0;
    uint32_t state = start;
    EXPECT_THROW(RunSubBenchmark(StrLen_Broken_FaultsOnCall1000, Small(300), counter, 1000, times, state),
                 CandidateFault);
    EXPECT_EQ(state, AdvanceRandomState(start, 1000)) << "from " << start;
  }
}

TEST(SubBenchmark, WithoutAFrequencyThereIsNoScore) {
  FakeCounter counter;
  std::array<int64_t, RepeatCount> times{};
  uint32_t state = 0;
  EXPECT_THROW(RunSubBenchmark(ReturnAtOnce, Small(), counter, 0, times, state), std::runtime_error);
}

}  // namespace
}  // namespace strlenbv
