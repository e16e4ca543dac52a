// Sweeps: the string at each point, exact times per call from a fake counter, and failures.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "benchmark/sub_benchmark.h"
#include "benchmark/sweep.h"
#include "candidates/call_convention.h"
#include "tests/benchmark/fake_counter.h"
#include "tests/fixtures/broken_candidates.h"

namespace strlenbv {
namespace {

using testing_support::FakeCounter;

struct Seen {
  const char* string;
  size_t length;
  char after;  // the byte behind the terminator
};
std::vector<Seen> g_seen;
uint32_t STRLENBV_CANDIDATE_CC RecordingStrLen(const char* s) {
  const size_t n = std::strlen(s);
  g_seen.push_back({s, n, s[n + 1]});
  return static_cast<uint32_t>(n);
}

uint32_t g_calls = 0;
uint32_t STRLENBV_CANDIDATE_CC CountsItsCalls(const char*) {
  ++g_calls;
  return 0;
}

// Right up to length 2, one too many from length 3 on.
uint32_t STRLENBV_CANDIDATE_CC WrongFromLength3(const char* s) {
  const size_t n = std::strlen(s);
  return static_cast<uint32_t>(n >= 3 ? n + 1 : n);
}

SweepSettings Small(int lastLength, int lastOffset, uint32_t calls = 4, int repetitions = 3) {
  SweepSettings s;
  s.lengthLast = lastLength;
  s.offsetLast = lastOffset;
  s.calls = calls;
  s.repetitions = repetitions;
  return s;
}

TEST(Sweep, EveryCallOfAPointGetsItsStringAndThePointsComeLengthsFirst) {
  g_seen.clear();
  FakeCounter counter;
  SweepSettings settings = Small(3, 3, 2, 2);
  settings.lengthFirst = 1;
  settings.offsetFirst = 1;
  const CandidateSweep sweep = SweepCandidate(RecordingStrLen, settings, counter, 1'000'000);
  ASSERT_FALSE(sweep.failed) << sweep.failure.message;
  ASSERT_EQ(sweep.points.size(), 9u);
  // Per point an untimed batch of the 2 calls (fewer than kWarmUpCalls), then 2 repetitions of 2.
  constexpr size_t kPerPoint = 2 + 2 * 2;
  ASSERT_EQ(g_seen.size(), 9u * kPerPoint);
  for (size_t i = 0; i < sweep.points.size(); ++i) {
    EXPECT_EQ(sweep.points[i].length, 1 + static_cast<int>(i / 3));
    EXPECT_EQ(sweep.points[i].offset, 1 + static_cast<int>(i % 3));
    for (size_t call = 0; call < kPerPoint; ++call) {
      const Seen& seen = g_seen[i * kPerPoint + call];
      // One pointer for every call of every repetition of a point, at the point's offset in a line.
      EXPECT_EQ(seen.string, g_seen[i * kPerPoint].string) << "point " << i << ", call " << call;
      EXPECT_EQ(reinterpret_cast<uintptr_t>(seen.string) % 64,
                static_cast<uintptr_t>(sweep.points[i].offset));
      EXPECT_EQ(seen.length, static_cast<size_t>(sweep.points[i].length));
      EXPECT_NE(seen.after, 0) << "the bytes behind the terminator are not zero";
    }
  }
}

TEST(Sweep, TimePerCallIsTheFastestRepetitionOverItsCalls) {
  const struct {
    std::vector<int64_t> ticks;  // of each repetition of the one point
    int64_t frequency;
    uint32_t calls;
    double ns;
  } cases[] = {
      {{2500}, 1'000'000'000, 1000, 2.5},  {{9000, 7000, 8000}, 1'000'000'000, 1000, 7.0},
      {{7, 9, 7}, 1'000'000, 4, 1750.0},  // microsecond ticks
      {{0, 5, 5}, 1'000'000'000, 10, 0.0}, {{3, 2, 1}, 3, 2, 1e9 / 6},
  };
  for (const auto& c : cases) {
    FakeCounter counter(c.ticks, c.frequency);
    const CandidateSweep sweep = SweepCandidate(RecordingStrLen, Small(0, 0, c.calls), counter, c.frequency);
    ASSERT_EQ(sweep.points.size(), 1u);
    EXPECT_DOUBLE_EQ(sweep.points[0].nsPerCall, c.ns) << c.ticks.front() << " ticks at " << c.frequency;
  }
}

template <class F>
TStrLenFunction AsCandidate(F* routine) {
  return reinterpret_cast<TStrLenFunction>(reinterpret_cast<void (*)()>(routine));
}

// Lengths 0 to 5 at offsets 0 and 1: each breaker fails at the first point where it breaks the contract.
TEST(Sweep, AFailureEndsTheCandidateAtItsPointAndKeepsThePointsBefore) {
  constexpr const char* kRegister = "Candidate changed a register it must preserve";
  constexpr const char* kStack = "Candidate returned with an unbalanced stack";
  constexpr const char* kFlag = "Candidate left the direction or alignment-check flag set";
  const struct {
    const char* name;
    TStrLenFunction candidate;
    bool cConvention;
    int length, offset;
    size_t points;
    const char* message;
  } cases[] = {
      {"Ud2", StrLen_Broken_Ud2, false, 0, 0, 0, "illegal instruction"},
      {"ZeroesStackPointer", StrLen_Broken_ZeroesStackPointer, false, 0, 0, 0, ""},
      {"WrongFromLength3", WrongFromLength3, false, 3, 0, 6, "returned 4 for a string of length 3"},
      {"PopsTooMuch", StrLen_Broken_PopsTooMuch, false, 0, 0, 0, kStack},
      {"ReturnsStackMoved", StrLen_Broken_ReturnsStackMoved, false, 0, 0, 0, kStack},
      // Counts in EBX, the register that counts the fixed batch's calls.
      {"ClobbersCalleeSaved", StrLen_Broken_ClobbersCalleeSaved, false, 0, 0, 0, kRegister},
      // Zeroes the count from "AAAA" on: the batch ends early, its call count tells.
      {"ZeroesCountIfFourEqual", StrLen_Broken_ZeroesCountIfFourEqual, false, 4, 0, 8, kRegister},
      {"SetsDirectionFlag", StrLen_Broken_SetsDirectionFlag, false, 0, 0, 0, kFlag},
      {"LeavesAlignmentCheck", StrLen_Broken_LeavesAlignmentCheck, false, 0, 0, 0, kFlag},
      // In the C convention (on i386 the batch's variant that passes the argument on the stack).
      {"CPopsArgument", AsCandidate(StrLen_BrokenC_PopsArgument), true, 0, 0, 0, kStack},
      {"CClobbersBx", AsCandidate(StrLen_BrokenC_ClobbersBx), true, 0, 0, 0, kRegister},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::optional<CConventionMark> mark;
    if (c.cConvention) mark.emplace(c.candidate);
    FakeCounter counter;
    const CandidateSweep sweep = SweepCandidate(c.candidate, Small(5, 1), counter, 1'000'000);
    EXPECT_TRUE(sweep.failed);
    EXPECT_EQ(sweep.failure.length, c.length);
    EXPECT_EQ(sweep.failure.offset, c.offset);
    EXPECT_EQ(sweep.points.size(), c.points);
    EXPECT_NE(sweep.failure.message.find(c.message), std::string::npos) << sweep.failure.message;
    // The guard is sound after each failure: a correct candidate sweeps on.
    EXPECT_FALSE(SweepCandidate(RecordingStrLen, Small(2, 1), counter, 1'000'000).failed);
  }
  // A correct routine in the C convention sweeps.
  const TStrLenFunction scan = AsCandidate(StrLen_FixtureC_ByteScan);
  const CConventionMark mark(scan);
  FakeCounter counter;
  const CandidateSweep sweep = SweepCandidate(scan, Small(5, 1), counter, 1'000'000);
  EXPECT_FALSE(sweep.failed) << sweep.failure.message;
  EXPECT_EQ(sweep.points.size(), 12u);
}

// The floating-point state the harness runs under after a batch, as the drawn batch leaves it: x87
// registers empty, no exception pending, the control word 0x1332 (FNSTCW sets reserved bit 6), MXCSR
// 0x1F80 (its sticky exception flags aside, which the harness's own arithmetic may set).
struct FloatingPointState {
  uint16_t control, status, tags;
  uint32_t mxcsr;
};

FloatingPointState ReadFloatingPointState() {
  uint16_t environment[14] = {};  // the 32-bit protected-mode layout: control, status, tags in words 0, 2, 4
  uint32_t mxcsr = 0;
  asm volatile("fnstenv %0\n\tfldenv %0\n\tstmxcsr %1" : "+m"(environment), "=m"(mxcsr));
  return {environment[0], environment[2], environment[4], mxcsr};
}

// The fixed batch resets the x87 unit only where the status or control word shows a change, and
// empties its registers otherwise: what every leaver leaves stays inside its batch. A pending unmasked
// exception must be found without raising it (EMMS would) at the batch's end.
TEST(Sweep, WhatALeaverLeavesStaysInItsBatch) {
  const struct {
    const char* name;
    TStrLenFunction leaver;
    uint32_t calls;
  } cases[] = {
      {"ChangesX87ControlWord", StrLen_Broken_ChangesX87ControlWord, 4},
      {"MmxNoEmms", StrLen_Broken_MmxNoEmms, 4},
      {"ChangesMxcsr", StrLen_Broken_ChangesMxcsr, 4},
      {"RoundsTowardZero", StrLen_Broken_RoundsTowardZero, 4},
      // One call per batch: a second call would raise the exception inside the routine itself.
      {"LeavesX87ExceptionPending", StrLen_Broken_LeavesX87ExceptionPending, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeCounter counter;
    const CandidateSweep sweep = SweepCandidate(c.leaver, Small(3, 1, c.calls, 2), counter, 1'000'000);
    EXPECT_FALSE(sweep.failed) << sweep.failure.message;
    const FloatingPointState state = ReadFloatingPointState();
    EXPECT_EQ(state.control & ~0x40, 0x1332);
    EXPECT_EQ(state.tags, 0xFFFF) << "x87 registers in use";
    EXPECT_EQ(state.status & 0x3880, 0) << "stack top moved or an exception pending: " << state.status;
    EXPECT_EQ(state.mxcsr & ~0x3Fu, 0x1F80u);
  }
}

// 2^31 - 1 calls run in full: the count the batches run down is signed, and 2^31 calls ended after one
// and read as a changed register.
TEST(Sweep, TheLargestCallCountRunsEveryCall) {
  FakeCounter counter;
  g_calls = 0;
  const CandidateSweep sweep =
      SweepCandidate(CountsItsCalls, Small(0, 0, kSweepMaxCalls, 1), counter, 1'000'000);
  EXPECT_FALSE(sweep.failed) << sweep.failure.message;
  EXPECT_EQ(g_calls, kWarmUpCalls + kSweepMaxCalls);
}

TEST(Sweep, ACounterFailureIsAFailureOfThePoint) {
  FakeCounter counter;
  counter.failAtRead = 7;  // inside the second point's repetitions
  const CandidateSweep sweep = SweepCandidate(RecordingStrLen, Small(3, 0), counter, 1'000'000);
  EXPECT_TRUE(sweep.failed);
  EXPECT_EQ(sweep.failure.length, 1);
  EXPECT_EQ(sweep.failure.message, "QueryPerformanceCounter failed");
}

TEST(Sweep, SettingsOutsideTheirRangesAreRefused) {
  const auto with = [](auto change) {
    SweepSettings s;
    change(s);
    return s;
  };
  const SweepSettings bad[] = {
      with([](SweepSettings& s) { s.lengthFirst = -1; }),
      with([](SweepSettings& s) { s.lengthFirst = 10, s.lengthLast = 9; }),
      with([](SweepSettings& s) { s.lengthLast = kSweepMaxLength + 1; }),
      with([](SweepSettings& s) { s.lengthStep = 0; }),
      with([](SweepSettings& s) { s.offsetLast = kSweepLineSize; }),
      with([](SweepSettings& s) { s.calls = 0; }),
      with([](SweepSettings& s) { s.calls = kSweepMaxCalls + 1; }),
      with([](SweepSettings& s) { s.calls = UINT32_MAX; }),
      with([](SweepSettings& s) { s.repetitions = 0; }),
  };
  for (const SweepSettings& s : bad) EXPECT_THROW(CheckSweepSettings(s), std::invalid_argument);
  EXPECT_NO_THROW(CheckSweepSettings(SweepSettings{}));
  EXPECT_NO_THROW(CheckSweepSettings(with([](SweepSettings& s) { s.calls = kSweepMaxCalls; })));
  try {
    CheckSweepSettings(with([](SweepSettings& s) { s.calls = kSweepMaxCalls + 1; }));
  } catch (const std::invalid_argument& error) {
    EXPECT_STREQ(error.what(), "--calls: give N with 1 <= N <= 2147483647");
  }
  EXPECT_EQ(SweepSettings{}.PointCount(), 257 * 16);
}

}  // namespace
}  // namespace strlenbv
