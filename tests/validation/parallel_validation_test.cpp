// The parallel runner against a one-thread run of the same tests: the same outcomes in list order,
// each candidate starting from the generator state the one-thread run hands it.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <optional>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

#include "candidates/random_state.h"
#include "candidates/registry.h"
#include "platform/threads.h"
#include "platform/x87.h"
#include "tests/fixtures/broken_candidates.h"
#include "tests/support/silent_reporter.h"
#include "tests/support/word_strlen.h"
#include "validation/parallel_validation.h"
#include "validation/validation_tests.h"

namespace strlenbv {
namespace {

using testing_support::SilentReporter;

// What the one-thread run does with each candidate in turn, on this thread's generator.
std::vector<ValidationOutcome> ValidateInTurn(const std::vector<TStrLenFunction>& candidates,
                                              std::span<const int> tests) {
  std::vector<ValidationOutcome> outcomes;
  for (TStrLenFunction candidate : candidates) {
    SilentReporter reporter;
    ValidationTests validation(candidate, reporter);
    ValidationOutcome outcome = ValidationOutcome::Passed;
    try {
      for (int number : tests) {
        if (!validation.RunTest(number)) {
          outcome = ValidationOutcome::Failed;
          break;
        }
      }
    } catch (...) {
      outcome = ValidationOutcome::FailedByException;
    }
    ResetFloatingPointState();
    outcomes.push_back(outcome);
  }
  return outcomes;
}

std::vector<ValidationOutcome> ValidateOnWorkers(const std::vector<TStrLenFunction>& candidates,
                                                 uint32_t start, int workers, std::span<const int> tests) {
  ParallelValidation validation(candidates, start, workers, tests);
  std::vector<ValidationOutcome> outcomes;
  for (size_t i = 0; i < candidates.size(); ++i) outcomes.push_back(validation.Outcome(i));
  return outcomes;
}

// Spies: correct routines that note the generator state at their first call (test 1, before any draw).
constexpr size_t kSpyCount = 6;
std::array<std::optional<uint32_t>, kSpyCount> g_firstState;

template <size_t K>
uint32_t STRLENBV_CANDIDATE_CC Spy(const char* s) {
  if (!g_firstState[K]) g_firstState[K] = RandomState;
  return testing_support::WordLength(s);
}

template <size_t... K>
std::vector<TStrLenFunction> Spies(std::index_sequence<K...>) {
  return {&Spy<K>...};
}

TEST(ParallelValidation, EachCandidateStartsWhereTheOneThreadRunHandsItOn) {
  const std::vector<TStrLenFunction> spies = Spies(std::make_index_sequence<kSpyCount>());
  // Tests 9 and 10 draw their lengths and then fill them: quick, and the hardest to replay.
  const std::array<int, 3> tests = {1, 9, 10};
  constexpr uint32_t kStart = 0x2468ACE1u;

  g_firstState.fill(std::nullopt);
  RandomState = kStart;
  ASSERT_EQ(ValidateInTurn(spies, tests),
            std::vector<ValidationOutcome>(kSpyCount, ValidationOutcome::Passed));
  const auto inTurn = g_firstState;
  const uint32_t endInTurn = RandomState;

  g_firstState.fill(std::nullopt);
  RandomState = 0;  // the workers' states must not come from this thread's
  ParallelValidation validation(spies, kStart, 3, tests);
  for (size_t i = 0; i < kSpyCount; ++i) EXPECT_EQ(validation.Outcome(i), ValidationOutcome::Passed) << i;
  EXPECT_EQ(g_firstState, inTurn);
  EXPECT_EQ(validation.StartState(kSpyCount), endInTurn);
  for (size_t i = 1; i < kSpyCount; ++i) EXPECT_NE(inTurn[i], inTurn[i - 1]) << "the tests drew nothing";
}

// A dozen built-in candidates of every family and technique, with the broken fixtures between them.
std::vector<TStrLenFunction> MixedCandidates() {
  std::vector<TStrLenFunction> candidates;
  const TStrLenFunction broken[] = {StrLen_Broken_PlusOne,
                                    StrLen_Broken_Aligned4Only,
                                    StrLen_Broken_Reads16,
                                    StrLen_Broken_SecondCallDiffers,
                                    StrLen_Broken_ClobbersCalleeSaved,
                                    StrLen_Broken_MmxNoEmms,
                                    StrLen_Broken_PopsTooMuch,
                                    StrLen_Broken_Ud2,
                                    StrLen_Broken_ZeroesStackPointer,
                                    StrLen_Broken_RecursesForever,
                                    StrLen_Broken_AlignmentCheck};
  const int rows[] = {0, 1, 7, 30, 46, 50, 60, 66, 70, 90, 95, 114, 119, 131};
  size_t b = 0;
  for (int row : rows) {
    candidates.push_back(Registry().at(static_cast<size_t>(row)).entry);
    if (b < std::size(broken)) candidates.push_back(broken[b++]);
  }
  return candidates;
}

TEST(ParallelValidation, FourWorkersGiveTheOutcomesOfTheOneThreadRun) {
  // Every test that is quick for a slow correct routine (5, 6, 11 and 17 scan billions of bytes).
  const std::array<int, 13> tests = {1, 2, 3, 4, 7, 8, 9, 10, 12, 13, 14, 15, 16};
  const std::vector<TStrLenFunction> candidates = MixedCandidates();
  RandomState = 0;
  const std::vector<ValidationOutcome> inTurn = ValidateInTurn(candidates, tests);
  const std::vector<ValidationOutcome> onWorkers = ValidateOnWorkers(candidates, 0, 4, tests);
  EXPECT_EQ(onWorkers, inTurn);
  // Built-in rows and fixtures alternate: the rows pass, every fixture fails.
  for (size_t i = 0; i < inTurn.size(); ++i) {
    EXPECT_EQ(inTurn[i] == ValidationOutcome::Passed, i % 2 == 0 || i >= 22) << "candidate " << i;
  }
}

TEST(ParallelValidation, MoreWorkersThanCandidatesAndNoCandidates) {
  const std::array<int, 2> tests = {1, 2};
  EXPECT_EQ(ValidateOnWorkers({StrLen_RTL, StrLen_Broken_PlusOne}, 0, 8, tests),
            (std::vector<ValidationOutcome>{ValidationOutcome::Passed, ValidationOutcome::Failed}));
  ParallelValidation none({}, 7, 4, tests);
  EXPECT_EQ(none.StartState(0), 7u);
}

// A candidate that runs alone may end the process: it starts only after the reader has taken every
// outcome before it, however slowly the reader writes their lines.
TEST(ParallelValidation, ACandidateAloneStartsOnlyOnceTheOutcomesBeforeItAreTaken) {
  const std::array<int, 1> tests = {1};
  std::atomic<int> written{0};
  std::vector<int> writtenAtStart(4, -1);
  CandidateValidation validate = [&](size_t k, TStrLenFunction, ValidationReporter&, CandidateNotes&) {
    writtenAtStart[k] = written.load();
    return true;
  };
  // Two built-in candidates on workers, then two that run alone.
  ParallelValidation validation({StrLen_RTL, StrLen_RTL, StrLen_RTL, StrLen_RTL}, 0, 2, tests, validate,
                                {false, false, true, true});
  for (size_t k = 0; k < 4; ++k) {
    EXPECT_EQ(validation.Outcome(k), ValidationOutcome::Passed);
    // The line of candidate k takes its time.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    written = static_cast<int>(k) + 1;
  }
  EXPECT_EQ(writtenAtStart[2], 2);
  EXPECT_EQ(writtenAtStart[3], 3);
}

// A reader that waits for a suspect while a candidate alone waits for the reader: neither waits for ever.
TEST(ParallelValidation, AReaderThatStopsEarlyLeavesNoWorkerWaiting) {
  const std::array<int, 1> tests = {1};
  ParallelValidation validation({StrLen_RTL, StrLen_RTL, StrLen_RTL}, 0, 2, tests, {}, {false, true, true});
  EXPECT_EQ(validation.Outcome(0), ValidationOutcome::Passed);
  // The destructor stops the workers; the one waiting to run candidate 2 must not block it.
}

TEST(WorkerCount, ZeroMeansEveryAllowedProcessorAndNeverMoreThanTheCandidates) {
  const int processors = static_cast<int>(AllowedProcessors().size());
  EXPECT_EQ(WorkerCount(0, 1000), processors);
  EXPECT_EQ(WorkerCount(0, 1), 1);
  EXPECT_EQ(WorkerCount(4, 2), 2);
  EXPECT_EQ(WorkerCount(4, kRegistrySize), 4);
  EXPECT_EQ(WorkerCount(3, 0), 1);
  EXPECT_THROW(WorkerCount(-1, 10), std::invalid_argument);
}

}  // namespace
}  // namespace strlenbv
