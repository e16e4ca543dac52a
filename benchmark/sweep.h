// Length-by-offset sweeps: one candidate timed on one fixed string per (length, start offset) point.
#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "benchmark/statistics.h"
#include "candidates/strlen_function.h"
#include "platform/counter.h"
#include "platform/mirrored_pages.h"
#include "validation/read_only_strings.h"

namespace strlenbv {

constexpr int kSweepLineSize = 64;        // start offsets are taken within one 64-byte line
constexpr int kSweepMaxLength = 1 << 20;  // keeps the string buffer small
constexpr int kSweepMaxPoints = 1 << 20;  // lengths times offsets: keeps the results' memory small
constexpr uint32_t kSweepDefaultCalls = 1000;
// The timed batch counts its calls down as a signed 32-bit number.
constexpr uint32_t kSweepMaxCalls = 0x7FFF'FFFF;
constexpr int kSweepDefaultRepetitions = 2;
constexpr int kSweepMaxRepetitions = 1000;
// Six rounds are the fewest whose median has a 95 % order-statistic interval.
constexpr int kSweepDefaultRounds = 6;
constexpr int kSweepMaxRounds = 1000;
// Points times rounds: each measurement keeps its time, 8 bytes per candidate.
constexpr long long kSweepMaxMeasurements = 1 << 24;

struct SweepSettings {
  int lengthFirst = 0, lengthLast = 256, lengthStep = 1;
  int offsetFirst = 0, offsetLast = 15;
  uint32_t calls = kSweepDefaultCalls;         // candidate calls per timed repetition
  int repetitions = kSweepDefaultRepetitions;  // per round and point, the fastest repetition is kept
  int rounds = kSweepDefaultRounds;            // every point of every candidate once per round
  uint32_t seed = 0;                           // the rounds' orders
  std::string baseline;  // the display name the other candidates' ratios are taken to; empty for none

  std::vector<int> Lengths() const;
  std::vector<int> Offsets() const;
  int PointCount() const { return static_cast<int>(Lengths().size() * Offsets().size()); }
};

// Raises std::invalid_argument naming the option and its limits for what is out of range: empty ranges,
// a step below 1, lengths above kSweepMaxLength, offsets outside the line, more than kSweepMaxPoints
// points, calls, repetitions or rounds outside 1..their maximum, more than kSweepMaxMeasurements points
// times rounds.
void CheckSweepSettings(const SweepSettings& settings);

struct SweepPoint {
  int length = 0;
  int offset = 0;
  double nsPerCall = 0;  // the median over the rounds of each round's fastest repetition per call
  // The 95 % interval of that median (MedianEstimate); NaN when the point's rounds are not known.
  double low = kUnknown, high = kUnknown;
  std::vector<double> roundTimes{};  // ns per call of each round, in round order; empty when not known
  std::optional<Estimate> ratio{};   // to the baseline's same point, paired by round (RatioEstimate)

  static constexpr double kUnknown = std::numeric_limits<double>::quiet_NaN();
  bool HasInterval() const { return !std::isnan(low) && !std::isnan(high); }
};

struct SweepFailure {
  int length = 0, offset = 0;  // the point that failed
  std::string message;

  // "failed at length 32, offset 1: MESSAGE": the reason that stderr and the document give.
  std::string Reason() const;
};

struct CandidateSweep {
  std::string name;
  char digit = '0';
  std::vector<SweepPoint> points;  // lengths outer, offsets inner; the points measured before a failure
  bool failed = false;
  SweepFailure failure;
};

// The strings: "A" bytes with one zero byte, page-aligned so that every run places them alike; the
// bytes behind the terminator stay non-zero up to the end of the terminator's page and beyond. Each
// string placed sets the placed length (benchmark/placed_length.h).
class SweepStrings {
 public:
  explicit SweepStrings(const SweepSettings& settings);
  // The string of `length` bytes starting `offset` bytes into the buffer's first line, where the
  // candidate can only read it; it stays valid until the next call.
  const char* Place(int length, int offset);

 private:
  MirroredPages pages_;
  ReadOnlyStrings named_;
  char* terminator_ = nullptr;
};

// What the caller of a sweep learns while it runs, outside the timed stretches.
struct SweepHooks {
  // Runs each measurement of candidate `c` (`measure`), e.g. under that candidate's time limit.
  std::function<void(int c, const std::function<void()>& measure)> around;
  std::function<void(int c, int length, int offset)> measured;     // after each measurement
  std::function<void(int c, const SweepFailure& failure)> failed;  // when candidate `c` fails
};

// Times every candidate at every point of `settings` through the benchmark's guard and the fixed batch
// (every call gets the point's string, no draws), in `settings.rounds` rounds. Each round visits the points
// in a new order (RoundOrder of the seed) and measures every candidate still in the sweep at each point, one
// after the other in an order of their own, so that a point's candidates are measured close in time; a
// measurement is the fastest of `repetitions` repetitions. A fault, a broken contract, a counter failure, a
// wrong length or a change to the signal protection (put back before the first measurement and after each)
// ends that candidate's sweep with a failure, and the later rounds skip it; nothing escapes. The results'
// points come lengths outer, offsets inner, each with its round times, median and interval; a failed
// candidate keeps the points measured in some round before its failure.
std::vector<CandidateSweep> SweepCandidates(std::span<const TStrLenFunction> candidates,
                                            const SweepSettings& settings, HighResolutionCounter& counter,
                                            int64_t frequency, const SweepHooks& hooks = {});

// One candidate's sweep.
CandidateSweep SweepCandidate(TStrLenFunction candidate, const SweepSettings& settings,
                              HighResolutionCounter& counter, int64_t frequency);

}  // namespace strlenbv
