// Sweeps: the string at each point, exact times per call from a fake counter, and failures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <set>
#include <string>
#include <utility>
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
  int candidate;
  uintptr_t lineOffset;
  size_t length;
  char after;  // the byte behind the terminator
};
std::vector<Seen> g_seen;
template <int kId>
uint32_t STRLENBV_CANDIDATE_CC RecordingStrLen(const char* s) {
  const size_t n = std::strlen(s);
  g_seen.push_back({kId, reinterpret_cast<uintptr_t>(s) % 64, n, s[n + 1]});
  return static_cast<uint32_t>(n);
}
constexpr TStrLenFunction kRecording = RecordingStrLen<0>;

// Right up to length 2, one too many from length 3 on.
uint32_t STRLENBV_CANDIDATE_CC WrongFromLength3(const char* s) {
  const size_t n = std::strlen(s);
  return static_cast<uint32_t>(n >= 3 ? n + 1 : n);
}

SweepSettings Small(int lastLength, int lastOffset, uint32_t calls = 4, int repetitions = 3, int rounds = 1) {
  SweepSettings s;
  s.lengthLast = lastLength;
  s.offsetLast = lastOffset;
  s.calls = calls;
  s.repetitions = repetitions;
  s.rounds = rounds;
  s.seed = 11;
  return s;
}

// The (length, offset) of grid point p, lengths outer.
std::pair<int, int> GridPoint(const SweepSettings& s, int p) {
  const int offsets = s.offsetLast - s.offsetFirst + 1;
  return {s.lengthFirst + p / offsets * s.lengthStep, s.offsetFirst + p % offsets};
}

TEST(Sweep, EachRoundVisitsEveryPointInItsOwnOrderAndEveryCallGetsThePointsString) {
  g_seen.clear();
  FakeCounter counter;
  SweepSettings settings = Small(3, 3, 2, 2, 3);
  settings.lengthFirst = 1;
  settings.offsetFirst = 1;
  const CandidateSweep sweep = SweepCandidate(kRecording, settings, counter, 1'000'000);
  ASSERT_FALSE(sweep.failed) << sweep.failure.message;
  const size_t perMeasurement = 2 + 2 * 2;  // the untimed warm-up's calls, then calls times repetitions
  ASSERT_EQ(g_seen.size(), 3u * 9 * perMeasurement);
  for (int round = 0; round < 3; ++round) {
    const std::vector<int> order = RoundOrder(9, settings.seed, round);
    for (size_t k = 0; k < order.size(); ++k) {
      const auto [length, offset] = GridPoint(settings, order[k]);
      for (size_t call = 0; call < perMeasurement; ++call) {
        const Seen& seen = g_seen[(static_cast<size_t>(round) * 9 + k) * perMeasurement + call];
        EXPECT_EQ(seen.lineOffset, static_cast<uintptr_t>(offset));
        EXPECT_EQ(seen.length, static_cast<size_t>(length));
        EXPECT_NE(seen.after, 0) << "the bytes behind the terminator are not zero";
      }
    }
  }
  EXPECT_NE(RoundOrder(9, settings.seed, 0), RoundOrder(9, settings.seed, 1));
  // The results come lengths outer, offsets inner, each with a time per round.
  ASSERT_EQ(sweep.points.size(), 9u);
  for (size_t i = 0; i < sweep.points.size(); ++i) {
    EXPECT_EQ(std::make_pair(sweep.points[i].length, sweep.points[i].offset),
              GridPoint(settings, static_cast<int>(i)));
    EXPECT_EQ(sweep.points[i].roundTimes.size(), 3u);
  }
}

TEST(Sweep, APointsCandidatesAreMeasuredOneAfterTheOtherInShuffledTurns) {
  g_seen.clear();
  FakeCounter counter;
  const SweepSettings settings = Small(7, 3, 1, 1, 2);
  const TStrLenFunction candidates[] = {RecordingStrLen<0>, RecordingStrLen<1>, RecordingStrLen<2>};
  const std::vector<CandidateSweep> sweeps = SweepCandidates(candidates, settings, counter, 1'000'000);
  ASSERT_EQ(sweeps.size(), 3u);
  // Each measurement is one warm-up call and one timed call of its candidate.
  ASSERT_EQ(g_seen.size(), 2u * 32 * 3 * 2);
  std::set<std::vector<int>> turns;
  for (size_t m = 0; m < g_seen.size(); m += 6) {
    std::vector<int> turn;
    for (size_t k = m; k < m + 6; ++k) {
      EXPECT_EQ(g_seen[k].length, g_seen[m].length);
      EXPECT_EQ(g_seen[k].lineOffset, g_seen[m].lineOffset);
      if ((k - m) % 2 == 1) {
        EXPECT_EQ(g_seen[k].candidate, g_seen[k - 1].candidate);
      } else {
        turn.push_back(g_seen[k].candidate);
      }
    }
    EXPECT_TRUE(std::is_permutation(turn.begin(), turn.end(), std::vector<int>{0, 1, 2}.begin()));
    turns.insert(turn);
  }
  EXPECT_GT(turns.size(), 3u) << "the candidates' turns change from point to point";
  for (const CandidateSweep& s : sweeps) EXPECT_EQ(s.points.size(), 32u);
}

TEST(Sweep, APointsTimeIsTheMedianOfItsRoundsFastestRepetitions) {
  const struct {
    std::vector<int64_t> ticks;  // of each repetition, round after round
    int64_t frequency;
    uint32_t calls;
    int repetitions, rounds;
    double ns, low, high;
  } cases[] = {
      {{2500}, 1'000'000'000, 1000, 1, 1, 2.5, 2.5, 2.5},
      {{9000, 7000, 8000}, 1'000'000'000, 1000, 3, 1, 7.0, 7.0, 7.0},
      {{7, 9, 7}, 1'000'000, 4, 3, 1, 1750.0, 1750.0, 1750.0},  // microsecond ticks
      {{0, 5, 5}, 1'000'000'000, 10, 3, 1, 0.0, 0.0, 0.0},
      {{3, 2, 1}, 3, 2, 3, 1, 1e9 / 6, 1e9 / 6, 1e9 / 6},
      // Rounds' fastest 7, 5, 8: the median 7 in the range of three rounds.
      {{9, 7, 5, 6, 8, 8}, 1'000'000'000, 1, 2, 3, 7.0, 5.0, 8.0},
      // Six rounds of one repetition: the median of 1..6 with the 95 % interval from the extremes.
      {{4, 1, 6, 2, 5, 3}, 1'000'000'000, 1, 1, 6, 3.5, 1.0, 6.0},
  };
  for (const auto& c : cases) {
    FakeCounter counter(c.ticks, c.frequency);
    const CandidateSweep sweep =
        SweepCandidate(kRecording, Small(0, 0, c.calls, c.repetitions, c.rounds), counter, c.frequency);
    ASSERT_EQ(sweep.points.size(), 1u);
    const SweepPoint& p = sweep.points[0];
    EXPECT_DOUBLE_EQ(p.nsPerCall, c.ns) << c.ticks.front() << " ticks at " << c.frequency;
    EXPECT_DOUBLE_EQ(p.low, c.low) << c.ticks.front();
    EXPECT_DOUBLE_EQ(p.high, c.high) << c.ticks.front();
    EXPECT_EQ(p.roundTimes.size(), static_cast<size_t>(c.rounds));
  }
}

TEST(Sweep, AFailureEndsOnlyThatCandidatesSweepAndItsLaterRounds) {
  const struct {
    TStrLenFunction candidate;
    const char* message;
  } cases[] = {
      {StrLen_Broken_Ud2, "illegal instruction"},
      {WrongFromLength3, "returned "},
      {StrLen_Broken_PopsTooMuch, "unbalanced stack"},
  };
  const SweepSettings settings = Small(5, 1, 4, 2, 3);
  for (const auto& c : cases) {
    FakeCounter counter;
    int failures = 0;
    SweepHooks hooks;
    hooks.failed = [&](int candidate, const SweepFailure&) {
      EXPECT_EQ(candidate, 1);
      ++failures;
    };
    const TStrLenFunction candidates[] = {kRecording, c.candidate};
    const std::vector<CandidateSweep> sweeps =
        SweepCandidates(candidates, settings, counter, 1'000'000, hooks);
    EXPECT_EQ(failures, 1);
    EXPECT_FALSE(sweeps[0].failed) << sweeps[0].failure.message;
    ASSERT_EQ(sweeps[0].points.size(), 12u);
    for (const SweepPoint& p : sweeps[0].points) EXPECT_EQ(p.roundTimes.size(), 3u);
    const CandidateSweep& broken = sweeps[1];
    EXPECT_TRUE(broken.failed);
    EXPECT_NE(broken.failure.message.find(c.message), std::string::npos) << broken.failure.message;
    if (c.candidate == WrongFromLength3) {
      // The first point from length 3 on in round 1 fails; those measured before it are kept, once.
      const std::vector<int> order = RoundOrder(12, settings.seed, 0);
      size_t before = 0;
      while (GridPoint(settings, order[before]).first < 3) ++before;
      EXPECT_EQ(std::make_pair(broken.failure.length, broken.failure.offset),
                GridPoint(settings, order[before]));
      EXPECT_EQ(broken.points.size(), before);
      for (const SweepPoint& p : broken.points) {
        EXPECT_LT(p.length, 3);
        EXPECT_EQ(p.roundTimes.size(), 1u);
      }
    } else {
      EXPECT_EQ(std::make_pair(broken.failure.length, broken.failure.offset),
                GridPoint(settings, RoundOrder(12, settings.seed, 0)[0]));
      EXPECT_TRUE(broken.points.empty());
    }
  }
}

template <class F>
TStrLenFunction AsCandidate(F* routine) {
  return reinterpret_cast<TStrLenFunction>(reinterpret_cast<void (*)()>(routine));
}

uint32_t g_calls = 0;
uint32_t STRLENBV_CANDIDATE_CC CountsItsCalls(const char*) {
  ++g_calls;
  return 0;
}

// What the drawn batch caught, the fixed batch catches too, in both calling conventions.
TEST(Sweep, TheFixedBatchCatchesEveryBreaker) {
  constexpr const char* kRegister = "changed a register it must preserve (";
  constexpr const char* kStack = "returned with an unbalanced stack (";
  constexpr const char* kFlag = "left the direction or alignment-check flag set (";
  const struct {
    const char* name;
    TStrLenFunction candidate;
    bool cConvention;
    int firstFailingLength;
    const char* message;
  } cases[] = {
      {"Ud2", StrLen_Broken_Ud2, false, 0, "illegal instruction"},
      {"ZeroesStackPointer", StrLen_Broken_ZeroesStackPointer, false, 0, ""},
      {"WrongFromLength3", WrongFromLength3, false, 3, "returned "},
      {"PopsTooMuch", StrLen_Broken_PopsTooMuch, false, 0, kStack},
      {"ReturnsStackMoved", StrLen_Broken_ReturnsStackMoved, false, 0, kStack},
      // Counts in EBX, the register that counts the fixed batch's calls.
      {"ClobbersCalleeSaved", StrLen_Broken_ClobbersCalleeSaved, false, 0, kRegister},
      // Zeroes the count from "AAAA" on: the batch ends early, its call count tells.
      {"ZeroesCountIfFourEqual", StrLen_Broken_ZeroesCountIfFourEqual, false, 4, kRegister},
      {"SetsDirectionFlag", StrLen_Broken_SetsDirectionFlag, false, 0, kFlag},
      {"LeavesAlignmentCheck", StrLen_Broken_LeavesAlignmentCheck, false, 0, kFlag},
      // In the C convention (on i386 the batch's variant that passes the argument on the stack).
      {"CPopsArgument", AsCandidate(StrLen_BrokenC_PopsArgument), true, 0, kStack},
      {"CClobbersBx", AsCandidate(StrLen_BrokenC_ClobbersBx), true, 0, kRegister},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::optional<CConventionMark> mark;
    if (c.cConvention) mark.emplace(c.candidate);
    FakeCounter counter;
    const CandidateSweep sweep = SweepCandidate(c.candidate, Small(5, 1), counter, 1'000'000);
    EXPECT_TRUE(sweep.failed);
    if (c.firstFailingLength == 0) {
      EXPECT_TRUE(sweep.points.empty());
    }
    EXPECT_GE(sweep.failure.length, c.firstFailingLength);
    EXPECT_NE(sweep.failure.message.find(c.message), std::string::npos) << sweep.failure.message;
    // The guard is sound after each failure: a correct candidate sweeps on.
    EXPECT_FALSE(SweepCandidate(kRecording, Small(2, 1), counter, 1'000'000).failed);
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
// empties its registers otherwise: every leaver fails, and what it leaves stays inside its batch. A
// pending unmasked exception must be found without raising it (EMMS and FXAM would) at the batch's end.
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
    EXPECT_TRUE(sweep.failed);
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
      SweepCandidate(CountsItsCalls, Small(0, 0, kSweepMaxCalls, 1, 1), counter, 1'000'000);
  EXPECT_FALSE(sweep.failed) << sweep.failure.message;
  EXPECT_EQ(g_calls, kWarmUpCalls + kSweepMaxCalls);
}

TEST(Sweep, ACounterFailureIsAFailureOfThePoint) {
  FakeCounter counter;
  counter.failAtRead = 7;  // inside the second measurement's repetitions
  const SweepSettings settings = Small(3, 0);
  const CandidateSweep sweep = SweepCandidate(kRecording, settings, counter, 1'000'000);
  EXPECT_TRUE(sweep.failed);
  EXPECT_EQ(sweep.failure.length, GridPoint(settings, RoundOrder(4, settings.seed, 0)[1]).first);
  EXPECT_EQ(sweep.failure.message, "QueryPerformanceCounter failed");
  EXPECT_EQ(sweep.points.size(), 1u);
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
      with([](SweepSettings& s) { s.lengthLast = 1 << 14, s.offsetLast = 63; }),  // 2^20 + 64 points
      with([](SweepSettings& s) { s.calls = 0; }),
      with([](SweepSettings& s) { s.calls = kSweepMaxCalls + 1; }),
      with([](SweepSettings& s) { s.repetitions = 0; }),
      with([](SweepSettings& s) { s.repetitions = kSweepMaxRepetitions + 1; }),
      with([](SweepSettings& s) { s.rounds = 0; }),
      with([](SweepSettings& s) { s.rounds = kSweepMaxRounds + 1; }),
      with([](SweepSettings& s) {
        s.lengthLast = (1 << 16) - 1, s.rounds = 300;
      }),  // 300 rounds of 2^20 points
  };
  for (const SweepSettings& s : bad) EXPECT_THROW(CheckSweepSettings(s), std::invalid_argument);
  EXPECT_NO_THROW(CheckSweepSettings(SweepSettings{}));
  EXPECT_EQ(SweepSettings{}.PointCount(), 257 * 16);
}

}  // namespace
}  // namespace strlenbv
