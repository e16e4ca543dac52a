// Sweeps: the string at each point, exact times per call from a fake counter, and failures.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "benchmark/sweep.h"
#include "tests/benchmark/fake_counter.h"
#include "tests/fixtures/broken_candidates.h"

namespace strlenbv {
namespace {

using testing_support::FakeCounter;

// Runs SweepCandidate over small grids of string lengths and offsets and checks the points, times
// and failures it returns. A FakeCounter supplies the ticks, which makes the times exact, and the
// candidate is a helper from here or a broken fixture. RecordingStrLen logs its strings in g_seen,
// which the tests share, so a test that reads the log has to clear it first. Failures are expected
// inside the returned CandidateSweep, while settings out of range throw from CheckSweepSettings.
struct Seen {
  uintptr_t lineOffset;
  size_t length;
  char after;  // the byte behind the terminator
};
std::vector<Seen> g_seen;
// Appends in call order, so a log index leads back to its point. Reading s[n + 1] needs a buffer
// that goes on past the terminator.
uint32_t STRLENBV_CANDIDATE_CC RecordingStrLen(const char* s) {
  const size_t n = std::strlen(s);
  g_seen.push_back({reinterpret_cast<uintptr_t>(s) % 64, n, s[n + 1]});
  return static_cast<uint32_t>(n);
}

// Right up to length 2, one too many from length 3 on.
uint32_t STRLENBV_CANDIDATE_CC WrongFromLength3(const char* s) {
  const size_t n = std::strlen(s);
  return static_cast<uint32_t>(n >= 3 ? n + 1 : n);
}

// Both last values are inclusive, and the first values keep their defaults: Small(5, 1) gives
// lengths 0 to 5 at offsets 0 and 1, 12 points.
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
  ASSERT_EQ(g_seen.size(), 9u * 2 * 2);  // calls times repetitions
  // Offsets vary fastest, and a point owns 2 calls times 2 repetitions in the log: point 5 has
  // length 2 and offset 3 and owns entries 20 to 23.
  for (size_t i = 0; i < sweep.points.size(); ++i) {
    EXPECT_EQ(sweep.points[i].length, 1 + static_cast<int>(i / 3));
    EXPECT_EQ(sweep.points[i].offset, 1 + static_cast<int>(i % 3));
    for (size_t call = 0; call < 4; ++call) {
      const Seen& seen = g_seen[i * 4 + call];
      EXPECT_EQ(seen.lineOffset, static_cast<uintptr_t>(sweep.points[i].offset));
      EXPECT_EQ(seen.length, static_cast<size_t>(sweep.points[i].length));
      EXPECT_NE(seen.after, 0) << "the bytes behind the terminator are not zero";
    }
  }
}

TEST(Sweep, TimePerCallIsTheFastestRepetitionOverItsCalls) {
  const struct {
    // A list shorter than the repetitions repeats its last value, so {2500} is 2500 ticks three
    // times. {3, 2, 1} at 3 ticks per second has its minimum last: 1/3 s over 2 calls, 1e9 / 6 ns.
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

TEST(Sweep, AFailureEndsTheCandidateAtItsPointAndKeepsThePointsBefore) {
  const struct {
    TStrLenFunction candidate;
    int length, offset;
    // Points finished before the failing one: lengths 0, 1 and 2 at two offsets make 6 before
    // length 3 fails at offset 0.
    size_t points;
    const char* message;
  } cases[] = {
      {StrLen_Broken_Ud2, 0, 0, 0, "illegal instruction"},
      {WrongFromLength3, 3, 0, 6, "returned 4 for a string of length 3"},
      {StrLen_Broken_PopsTooMuch, 0, 0, 0, "unbalanced stack"},
  };
  for (const auto& c : cases) {
    FakeCounter counter;
    const CandidateSweep sweep = SweepCandidate(c.candidate, Small(5, 1), counter, 1'000'000);
    EXPECT_TRUE(sweep.failed);
    EXPECT_EQ(sweep.failure.length, c.length);
    EXPECT_EQ(sweep.failure.offset, c.offset);
    EXPECT_EQ(sweep.points.size(), c.points);
    EXPECT_NE(sweep.failure.message.find(c.message), std::string::npos) << sweep.failure.message;
  }
  // The guard is sound after the failures: a correct candidate sweeps on.
  FakeCounter counter;
  EXPECT_FALSE(SweepCandidate(RecordingStrLen, Small(2, 1), counter, 1'000'000).failed);
}

TEST(Sweep, ACounterFailureIsAFailureOfThePoint) {
  FakeCounter counter;
  // Reads count from 0 and a point takes 6, two for each of its 3 repetitions, so read 7 ends the
  // first repetition at length 1.
  counter.failAtRead = 7;  // inside the second point's repetitions
  const CandidateSweep sweep = SweepCandidate(RecordingStrLen, Small(3, 0), counter, 1'000'000);
  EXPECT_TRUE(sweep.failed);
  EXPECT_EQ(sweep.failure.length, 1);
  EXPECT_EQ(sweep.failure.message, "QueryPerformanceCounter failed");
}

TEST(Sweep, SettingsOutsideTheirRangesAreRefused) {
  // Starts from the defaults, which are accepted below, so the change alone is what gets the
  // settings refused.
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
      with([](SweepSettings& s) { s.repetitions = 0; }),
  };
  for (const SweepSettings& s : bad) EXPECT_THROW(CheckSweepSettings(s), std::invalid_argument);
  EXPECT_NO_THROW(CheckSweepSettings(SweepSettings{}));
  EXPECT_EQ(SweepSettings{}.PointCount(), 257 * 16);
}

}  // namespace
}  // namespace strlenbv
